// A simulated device process for the settings tests that need real
// processes, driven by its arguments; it reports on standard output, one
// line per step, and exits 0 when every step could be taken.
//
//   velmora-settings-helper writes ROOT LIBRARIES
//       the Settings app with the pane open, flipping switches until killed
//       (so a kill, however late, lands among writes); one "." after each
//       change is on disk
//   velmora-settings-helper switch ROOT LIBRARIES LABEL on|off
//       the Settings app sets one switch of the pane as a user's tap does
//   velmora-settings-helper springboard ROOT LIBRARIES
//       the home screen with the plug-in taps the newest row of the
//       recent-calls screen, then, once tap-to-call changes, taps it again

#include <foundation/NSString.h>
#include <foundation/NSURL.h>
#include <foundation/RunLoop.h>
#include <runtime/MessageSend.h>
#include <uikit/NSIndexPath.h>
#include <uikit/UIApplication.h>
#include <uikit/UITableView.h>

#include <cstring>
#include <iostream>
#include <unistd.h>

#include <uikit/UIWindow.h>

#include "FingerGestures.h"
#include <foundation/Clock.h>

#include "Host.h"
#include "PreferencesApp.h"

namespace {

using namespace std::chrono_literals;

std::unique_ptr<sim::Host> boot(sim::HostKind kind, const char* root, const char* libraries)
{
    sim::HostOptions options;
    options.kind = kind;
    // The Settings app's clock is virtual, as in a scripted run: a finger's tap
    // holds for a tenth of a second of it, not of the machine's.
    if (kind == sim::HostKind::Preferences)
        options.virtualClockStart = foundation::now();
    options.deviceRoot = root;
    options.buildLibraryDirectory = libraries;
    std::string error;
    auto host = sim::Host::boot(options, &error);
    if (!host)
        std::cout << "boot failed: " << error << std::endl;
    return host;
}

RefPtr<NSObject> openPane()
{
    auto entries = sim::preferenceEntries();
    std::string error = "no settings pane";
    auto pane = entries.empty() ? nullptr : sim::openPreferencePane(entries.front(), &error);
    if (!pane)
        std::cout << "open failed: " << error << std::endl;
    else
        sim::showPane(pane.get());
    return pane;
}

int writesUntilKilled(const char* root, const char* libraries)
{
    auto host = boot(sim::HostKind::Preferences, root, libraries);
    auto pane = host ? openPane() : nullptr;
    if (!pane)
        return 1;
    const std::pair<const char*, const char*> switches[] = {{"Tap to Call", "VelmoraCallOnTapEnabled"},
        {"Show on Lock Screen", "VelmoraLockScreenEnabled"}, {"Favorites", "VelmoraFavoritesEnabled"}};
    for (size_t i = 0;; ++i) {
        auto [label, key] = switches[i % 3];
        bool on = false;
        for (auto& [shownKey, value] : sim::paneState(pane.get()).values)
            on = shownKey == key ? value : on;
        if (sim::setPaneSwitch(pane.get(), label, !on) != sim::SwitchSet::Set)
            return 1;
        // The parent kills at whatever point it likes after this much.
        if (write(STDOUT_FILENO, ".", 1) != 1)
            return 1;
    }
}

int setSwitch(const char* root, const char* libraries, const char* label, bool on)
{
    auto host = boot(sim::HostKind::Preferences, root, libraries);
    auto pane = host ? openPane() : nullptr;
    if (!pane || sim::setPaneSwitch(pane.get(), label, on) == sim::SwitchSet::NoSwitch) {
        std::cout << "no switch " << label << std::endl;
        return 1;
    }
    RunLoop::main().runUntilIdle();
    std::cout << sim::paneStateJSON(sim::paneState(pane.get())) << std::endl;
    return 0;
}

bool tapOnCall()
{
    auto settings = msgSend<RefPtr<NSObject>>(objc_getClass("TLVelmoraSettings"), "sharedSettings"_sel);
    return msgSend<BOOL>(settings, "isVelmoraTapOnCall"_sel);
}

// What a tap on the newest row did: the URL it opened, or "none".
std::string tapNewestRow(UITableView& table)
{
    auto application = UIApplication::sharedApplication();
    size_t opened = application->openedURLs().size();
    table.layoutIfNeeded();
    sim::gestures::tapView(
        table.cellForRowAtIndexPath(NSIndexPath::create(0, 0).get()).get(), "the newest row");
    RunLoop::main().runUntilIdle();
    auto urls = application->openedURLs();
    return urls.size() > opened ? urls.back()->absoluteString()->utf8() : "none";
}

int springBoard(const char* root, const char* libraries)
{
    auto host = boot(sim::HostKind::SpringBoard, root, libraries);
    Class modeClass = objc_getClass("SBNotificationsVelmoraViewController");
    if (!host || !modeClass) {
        std::cout << "the plug-in is not loaded" << std::endl;
        return 1;
    }
    auto mode = msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(modeClass, "alloc"_sel), "initWithObserverFeed:"_sel, NSUInteger(2));
    auto bulletins = msgSend<RefPtr<NSObject>>(mode, "bulletinViewController"_sel);
    msgSend<RefPtr<NSObject>>(mode, "view"_sel);
    auto table = dynamicDowncast<UITableView>(msgSend<RefPtr<NSObject>>(bulletins, "tableView"_sel));
    if (!table)
        return 1;
    // The page on the screen, below the status bar, where a finger reaches it.
    auto page = msgSend<RefPtr<UIView>>(mode, "view"_sel);
    page->setFrame(CGRectMake(0, 20, 320, 548));
    auto window = makeView<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->addSubview(page.get());
    msgSend(window, "makeKeyAndVisible"_sel);
    table->setFrame(CGRectMake(0, 0, 320, 548));
    RunLoop::main().runUntilIdle();
    table->reloadData();
    table->layoutIfNeeded();
    if (!table->numberOfSections() || !table->numberOfRowsInSection(0)) {
        std::cout << "no rows" << std::endl;
        return 1;
    }
    bool before = tapOnCall();
    std::cout << "tap-to-call " << (before ? "on" : "off") << ": " << tapNewestRow(*table) << std::endl;
    if (!RunLoop::main().runUntil([&] { return tapOnCall() != before; }, 30s)) {
        std::cout << "tap-to-call never changed" << std::endl;
        return 1;
    }
    std::cout << "tap-to-call " << (tapOnCall() ? "on" : "off") << ": " << tapNewestRow(*table) << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "writes" && argc == 4)
        return writesUntilKilled(argv[2], argv[3]);
    if (mode == "switch" && argc == 6)
        return setSwitch(argv[2], argv[3], argv[4], !std::strcmp(argv[5], "on"));
    if (mode == "springboard" && argc == 4)
        return springBoard(argv[2], argv[3]);
    std::cerr << "usage: velmora-settings-helper writes|switch|springboard ROOT LIBRARIES ...\n";
    return 2;
}
