// A simulated device process for the fault tests, driven by its arguments.
// It reports on standard output; log lines go to standard error.
//
//   velmora-fault-helper add-calls ROOT COUNT PREFIX [LOCATION_BYTES]
//       records COUNT calls from "PREFIX-<n>" (n from 0), as the telephony
//       daemon does when calls end; one "." after each call is in the store,
//       one "x" and exit 1 at the first that cannot be recorded
//   velmora-fault-helper hold-lock ROOT [SECONDS]
//       takes the call history as another process's writer does (BEGIN
//       EXCLUSIVE), says "locked", then holds it until killed, or for SECONDS
//       and lets it go, saying "released"
//   velmora-fault-helper open-everything ROOT
//       reads and writes every file of the device that the system opens
//       (preferences, call history, address book, strings tables, bundles'
//       Info.plist, the device description, the installation list), one
//       line per step; exits 0 when it got to the end. A watchdog ends it
//       with SIGALRM if a step never returns (a FIFO waited on).

#include <addressbook/ABAddressBookStore.h>
#include <callhistory/CHManager.h>
#include <callhistory/CallHistoryStore.h>
#include <environment/ProcessEnvironment.h>
#include <foundation/DeviceRoot.h>
#include <foundation/NSArray.h>
#include <foundation/NSBundle.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>
#include <foundation/StringsTable.h>
#include <preferences/PreferenceDomain.h>
#include <runtime/MessageSend.h>
#include <sqlite/SQLiteDatabase.h>
#include <system/DeviceDescription.h>
#include <system/InstalledApplications.h>

#include <TLVelmoraSettings.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace {

ProcessEnvironment::Options options(const char* root)
{
    ProcessEnvironment::Options options;
    options.deviceRoot = root;
    options.processName = "FaultHelper";
    options.virtualClockStart = 500000000;
    return options;
}

int addCalls(const char* root, long count, const std::string& prefix, size_t locationBytes)
{
    ProcessEnvironment environment(options(root));
    auto store = callhistory::CallHistoryStore::open();
    for (long i = 0; i < count; ++i) {
        callhistory::NewCall call;
        call.address = prefix + "-" + std::to_string(i);
        call.date = 500000000 + double(i);
        call.duration = 30;
        call.location = std::string(locationBytes, 'L');
        bool added = !store->addCall(call).empty();
        // The parent kills at whatever point it likes after this much.
        if (write(STDOUT_FILENO, added ? "." : "x", 1) != 1 || !added)
            return 1;
    }
    return 0;
}

int holdLock(const char* root, const char* seconds)
{
    ProcessEnvironment environment(options(root));
    callhistory::CallHistoryStore::open();
    auto database = sqlite::Database::open(
        foundation::resolveDevicePath(callhistory::callHistoryPath), sqlite::Database::Mode::ReadWrite);
    if (!database || !database->executeScript("BEGIN EXCLUSIVE"))
        return 1;
    std::cout << "locked" << std::endl;
    if (!seconds) {
        for (;;)
            pause();
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(seconds)));
    database->executeScript("ROLLBACK");
    std::cout << "released" << std::endl;
    return 0;
}

template <typename Result> void report(const char* step, const Result& result)
{
    std::cout << step << (static_cast<bool>(result) ? " yes" : " no") << std::endl;
}

int openEverything(const char* root)
{
    alarm(120);
    ProcessEnvironment environment(options(root));
    device::reload();
    report("device", !device::current().model.empty());

    std::string preferences = TLVelmoraPreferencesPath()->utf8();
    report("preferences read", PropertyList::read(preferences));
    auto settings = msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(TLVelmoraSettings::classObject(), "alloc"_sel), "init"_sel);
    report("settings", settings);
    report("preferences write",
        preferences::writeValue("com.tovrel.velmora", "VelmoraEnabled", NSNumber::create(true).get()));

    {
        auto store = callhistory::CallHistoryStore::open();
        report("history read", !store->calls().empty());
        callhistory::NewCall call;
        call.address = "4155550199";
        call.date = 500000500;
        report("history write", !store->addCall(call).empty());
    }
    auto manager = msgSend<RefPtr<CHManager>>(
        msgSend<RefPtr<CHManager>>(CHManager::classObject(), "alloc"_sel), "init"_sel);
    auto records = msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel);
    report("recent calls", records && records->count());

    {
        auto book = addressbook::ABAddressBookStore::open();
        report("address book read", book && book->matchCaller("4155550100"));
        auto writable = addressbook::ABAddressBookStore::openForWriting();
        report("address book write", writable && writable->addPerson("Probe", "Person", ""));
    }

    report("strings table",
        foundation::readStringsTable("/Applications/MobilePhone.app/en.lproj/Recents.strings"));
    auto bundle = NSBundle::bundleWithPath(nullptr, NSString::create("/Applications/MobilePhone.app").get());
    report("bundle", bundle);
    report("applications", !device::installedApplications().empty());
    report("installation list", device::writeInstallationList());
    std::cout << "done" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && !std::strcmp(argv[1], "add-calls"))
        return addCalls(
            argv[2], std::atol(argv[3]), argv[4], argc >= 6 ? std::strtoul(argv[5], nullptr, 10) : 0);
    if ((argc == 3 || argc == 4) && !std::strcmp(argv[1], "hold-lock"))
        return holdLock(argv[2], argc == 4 ? argv[3] : nullptr);
    if (argc == 3 && !std::strcmp(argv[1], "open-everything"))
        return openEverything(argv[2]);
    std::cerr << "usage: velmora-fault-helper add-calls ROOT COUNT PREFIX [LOCATION_BYTES]\n"
                 "       velmora-fault-helper hold-lock ROOT [SECONDS]\n"
                 "       velmora-fault-helper open-everything ROOT\n";
    return 2;
}
