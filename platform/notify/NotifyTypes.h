#pragma once

// The CoreFoundation names under which the platform's notification centres
// are used: a centre is an opaque handle, a name a string, user info a
// dictionary.

class NSDictionary;
class NSString;

using CFStringRef = const NSString*;
using CFDictionaryRef = const NSDictionary*;

class CFNotificationCenter;
using CFNotificationCenterRef = CFNotificationCenter*;

using CFNotificationCallback = void (*)(CFNotificationCenterRef center, void* observer, CFStringRef name,
    const void* object, CFDictionaryRef userInfo);

// What a centre does with notifications for a suspended process. Nothing is
// suspended in the simulator, so every behaviour delivers; each observer's
// behaviour is kept so that it can be checked. A fixed underlying type keeps
// values outside the list (from callers passing plain numbers) well defined.
enum CFNotificationSuspensionBehavior : long {
    CFNotificationSuspensionBehaviorDrop = 1,
    CFNotificationSuspensionBehaviorCoalesce = 2,
    CFNotificationSuspensionBehaviorHold = 3,
    CFNotificationSuspensionBehaviorDeliverImmediately = 4,
};
