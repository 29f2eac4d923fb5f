// The call-history store's row decoding: a store whose rows hold values of
// any type in any column, as the telephony daemon (or a store copied from
// another device) leaves them, read by the platform's manager into
// recent-call records as the home screen reads them, then read again after
// the daemon replaced or added some rows, as the home screen reloads only
// what changed.
//
// The store, the harness's connection (standing in for the daemon, which
// replaces the rows for each input) and one registered manager last the whole
// run: opening and checking a store per input held the target to a few
// hundred executions a second. So that no input depends on the one before,
// each ends with the store emptied and an address book put in place, which
// the manager reloads; the next input takes the book away again, and a
// manager whose book changed reads everything anew and forgets the callers it
// knew. Not covered: opening a store of fuzzed rows (the opening does not read
// the rows); for one input in four, a file of the fuzz bytes is opened as a
// store instead (beside the run's store, which it would otherwise replace).

#include <callhistory/CHManager.h>
#include <callhistory/CHRecentCall.h>
#include <callhistory/CallHistoryStore.h>
#include <foundation/NSArray.h>
#include <foundation/NSDate.h>
#include <foundation/NSString.h>
#include <runtime/MessageSend.h>

#include <cstdlib>
#include <filesystem>

#include "FuzzDevice.h"
#include "FuzzStore.h"

namespace {

constexpr const char* copiedStorePath = "/var/mobile/Library/CallHistoryDB/Copied.storedata";

const std::vector<std::string> callColumns = {"Z_PK", "Z_ENT", "Z_OPT", "ZANSWERED", "ZCALLTYPE",
    "ZDISCONNECTED_CAUSE", "ZFACE_TIME_DATA", "ZNUMBER_AVAILABILITY", "ZORIGINATED", "ZREAD", "ZDATE",
    "ZDURATION", "ZDEVICE_ID", "ZISO_COUNTRY_CODE", "ZLOCATION", "ZNAME", "ZUNIQUE_ID", "ZADDRESS"};

constexpr const char* bookPath = "/var/mobile/Library/AddressBook/AddressBook.sqlitedb";

struct Run {
    std::unique_ptr<fuzz::FuzzStore> daemon;
    RefPtr<CHManager> manager;
};

Run& run()
{
    static Run* run = [] {
        auto file = fuzz::FuzzDevice::shared().real(callhistory::callHistoryPath);
        fuzz::removeStoreFile(file.string());
        std::filesystem::create_directories(file.parent_path());
        if (!callhistory::CallHistoryStore::open()->isWritable())
            std::abort();
        auto* run = new Run;
        run->daemon = std::make_unique<fuzz::FuzzStore>(file.string());
        run->manager = msgSend<RefPtr<CHManager>>(
            msgSend<RefPtr<CHManager>>(CHManager::classObject(), "alloc"_sel), "init"_sel);
        if (!run->daemon->isOpen() || !run->manager)
            std::abort();
        msgSend(run->manager, "registerForNotifications"_sel);
        return run;
    }();
    return *run;
}

void readRecords(CHManager& manager)
{
    auto records = msgSend<RefPtr<NSArray>>(&manager, "recentCalls"_sel);
    for (NSUInteger i = 0; records && i < records->count(); ++i) {
        auto record = records->objectAs<CHRecentCall>(i);
        if (!record)
            continue;
        (void)record->date();
        (void)record->uniqueId();
        (void)record->callStatus();
        (void)record->duration();
        if (auto callerId = record->callerId())
            (void)callerId->utf8();
    }
}

void fillCalls(fuzz::FuzzStore::Rows rows, FuzzedDataProvider& provider, size_t maximumRows)
{
    auto& store = *run().daemon;
    store.begin();
    store.fillRows(rows, "ZCALLRECORD", callColumns, provider, maximumRows);
    store.commit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& device = fuzz::FuzzDevice::shared();
    auto& manager = *run().manager;
    FuzzedDataProvider provider(data, size);
    if (provider.ConsumeIntegralInRange(0, 3) == 0) {
        fuzz::removeStoreFile(device.real(copiedStorePath).string());
        device.write(copiedStorePath, provider.ConsumeRemainingBytes<uint8_t>());
        if (auto copied = callhistory::CallHistoryStore::open(copiedStorePath)) {
            copied->calls();
            copied->changeCount();
        }
        return 0;
    }
    fillCalls(fuzz::FuzzStore::Rows::Replace, provider, provider.ConsumeIntegralInRange<size_t>(0, 64));
    // The book the last input left goes: every row is read anew.
    std::filesystem::remove(device.real(bookPath));
    readRecords(manager);
    if (provider.remaining_bytes()) {
        // Some rows changed, some added: only those are read.
        fillCalls(fuzz::FuzzStore::Rows::Add, provider, 16);
        readRecords(manager);
    }
    FuzzedDataProvider nothing(nullptr, 0);
    fillCalls(fuzz::FuzzStore::Rows::Replace, nothing, 0);
    device.write(bookPath, {});
    readRecords(manager);
    return 0;
}
