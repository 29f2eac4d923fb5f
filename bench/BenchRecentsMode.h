#pragma once

// The plug-in's recent-calls mode on the bench device (BenchDevice.h): the
// demo history installed, the plug-in's hooks in place and enabled, and the
// mode controller made with its view loaded, as the Notification Center
// would make it. Kept apart from BenchDevice.h, which benchmarks without the
// plug-in or the home-screen classes include too.

#include <springboard/SBNotificationsModeViewController.h>

#include <TLVelmoraSettings.h>

#include "BenchDevice.h"
#include "DemoHistory.h"
#include "HookTable.h"

struct BenchRecentsMode {
    RefPtr<NSObject> mode;
    // The mode's bulletin view controller, which owns the list's table.
    RefPtr<NSObject> bulletins;
};

// With `favourites`, the favourites row is turned on before the mode is made.
inline BenchRecentsMode prepareRecentsMode(bool favourites = false)
{
    prepareBenchDevice();
    sim::installDemoHistory();
    // The home screen's classes, which the created mode controller derives from.
    SBNotificationsModeViewController::classObject();
    velmora::installHooks(velmora::velmoraHookTable(), velmora::velmoraCreatedClasses());
    auto settings = TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject());
    settings->setIsVelmoraEnabled(true);
    if (favourites)
        settings->setIsVelmoraFavoritesEnabled(true);
    BenchRecentsMode made;
    made.mode = msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(objc_getClass("SBNotificationsVelmoraViewController"), "alloc"_sel),
        "initWithObserverFeed:"_sel, NSUInteger(2));
    msgSend<RefPtr<NSObject>>(made.mode, "view"_sel);
    made.bulletins = msgSend<RefPtr<NSObject>>(made.mode, "bulletinViewController"_sel);
    return made;
}
