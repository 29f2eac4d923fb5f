#pragma once

// Everything of the platform's Foundation that Velmora has, for callers that
// want it all.

#include "Clock.h"
#include "DeviceRoot.h"
#include "FileContents.h"
#include "FoundationTypes.h"
#include "NSArray.h"
#include "NSBundle.h"
#include "NSData.h"
#include "NSDate.h"
#include "NSDictionary.h"
#include "NSError.h"
#include "NSFileManager.h"
#include "NSLog.h"
#include "NSNotification.h"
#include "NSNotificationCenter.h"
#include "NSNull.h"
#include "NSNumber.h"
#include "NSProcessInfo.h"
#include "NSString.h"
#include "ObjectDescription.h"
#include "PropertyList.h"
#include "StringFormat.h"
