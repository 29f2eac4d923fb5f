// The call-history store's row decoding: a store whose rows hold values of
// any type in any column, as the telephony daemon (or a store copied from
// another device) leaves them, read by the platform's manager into
// recent-call records as the home screen reads them, then read again after
// the daemon replaced or added some rows, as the home screen reloads only
// what changed. That reload must hand out what a fresh manager's full read of
// the same store makes (CHManager.h), and the plug-in's merge must fold both
// into the same rows, also when it wrote into the records of the reading
// before (their copies carry none of it).
//
// The store, the harness's connection (standing in for the daemon, which
// replaces the rows for each input) and one registered manager last the whole
// run: opening and checking a store per input held the target to a few
// hundred executions a second, so only the comparison opens a fresh manager.
// So that no input depends on the one before,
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
#include <foundation/ObjectDescription.h>
#include <runtime/MessageSend.h>

#include <RecentCallsList.h>

#include <bit>
#include <cstdio>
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

RefPtr<NSArray> readRecords(CHManager& manager)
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
    return records;
}

bool same(const NSObject* a, const NSObject* b)
{
    return a == b || (a && b && a->isEqual(b));
}

std::string text(const NSObject* object)
{
    return object ? foundation::describe(object) : "nil";
}

// Everything a record answers, its occurrences and merge flag included; the
// first that differs, or nothing.
std::string difference(CHRecentCall& a, CHRecentCall& b)
{
    auto objects = [](const char* what, const NSObject* x, const NSObject* y) {
        return same(x, y) ? std::string() : std::string(what) + ": " + text(x) + " / " + text(y);
    };
    auto values = [](const char* what, auto x, auto y) {
        return x == y ? std::string()
                      : std::string(what) + ": " + std::to_string(x) + " / " + std::to_string(y);
    };
    auto bits = [](double value) { return std::bit_cast<uint64_t>(value); };
    for (auto found : {values("key", a.primaryKey(), b.primaryKey()),
             objects("unique id", a.uniqueId().get(), b.uniqueId().get()),
             objects("caller", a.callerId().get(), b.callerId().get()),
             objects("name", a.callerName().get(), b.callerName().get()),
             objects("label", a.callerIdLabel().get(), b.callerIdLabel().get()),
             objects("record id", a.addressBookRecordId().get(), b.addressBookRecordId().get()),
             objects("value id", a.addressBookCallerIDMultiValueId().get(),
                 b.addressBookCallerIDMultiValueId().get()),
             objects("location", a.callerIdLocation().get(), b.callerIdLocation().get()),
             objects("country", a.isoCountryCode().get(), b.isoCountryCode().get()),
             values("type", a.callType(), b.callType()), values("status", a.callStatus(), b.callStatus()),
             values("duration", bits(a.duration()), bits(b.duration())),
             values("date", bits(a.storedDate()), bits(b.storedDate())), values("read", a.read(), b.read()),
             objects("data usage", a.dataUsage().get(), b.dataUsage().get()),
             values("several calls", a.multiCall(), b.multiCall()),
             objects("occurrences", a.callOccurrences().get(), b.callOccurrences().get())}) {
        if (!found.empty())
            return found;
    }
    return {};
}

void expectSame(const NSArray* got, const NSArray* wanted, const char* what)
{
    size_t count = got ? got->count() : 0;
    size_t wantedCount = wanted ? wanted->count() : 0;
    if (count != wantedCount) {
        std::fprintf(stderr, "%s: %zu records, a full read has %zu\n", what, count, wantedCount);
        std::abort();
    }
    for (size_t i = 0; i < count; ++i) {
        auto a = got->objectAs<CHRecentCall>(i);
        auto b = wanted->objectAs<CHRecentCall>(i);
        std::string found = !a || !b ? std::string("not a record") : difference(*a, *b);
        if (!found.empty()) {
            std::fprintf(stderr, "%s: record %zu differs from a full read's, %s\n", what, i, found.c_str());
            std::abort();
        }
    }
}

// Records of the same stored calls, as a reading makes them.
RefPtr<NSArray> copies(const NSArray* records)
{
    NSArray::Objects made;
    for (NSUInteger i = 0; i < records->count(); ++i) {
        if (auto record = records->objectAs<CHRecentCall>(i))
            made.push_back(CHRecentCall::create(*record));
    }
    return NSArray::create(std::move(made));
}

// The plug-in's rows of a history: the all-calls list, then the missed one
// (the same objects).
struct Rows {
    RefPtr<NSMutableArray> all;
    RefPtr<NSMutableArray> missed;
};

Rows mergedRows(const NSArray* records)
{
    velmora::recents::loadLists(records);
    auto& lists = velmora::recents::state();
    Rows rows {lists.allCalls, lists.missedCalls};
    lists = {};
    return rows;
}

// The reload of the registered manager against a fresh manager's full read of
// the same store, record by record and merged into rows.
void reloadIsAFullRead(const NSArray* reloaded)
{
    auto fresh = msgSend<RefPtr<CHManager>>(
        msgSend<RefPtr<CHManager>>(CHManager::classObject(), "alloc"_sel), "init"_sel);
    auto read = msgSend<RefPtr<NSArray>>(fresh, "recentCalls"_sel);
    expectSame(reloaded, read.get(), "the reload");
    Rows ours = mergedRows(reloaded);
    Rows theirs = mergedRows(read.get());
    expectSame(ours.all.get(), theirs.all.get(), "the rows of the reload");
    expectSame(ours.missed.get(), theirs.missed.get(), "the missed rows of the reload");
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
    if (auto records = readRecords(manager); records && provider.remaining_bytes()) {
        // The plug-in writes into the records it loads; the reload's copies carry none of it.
        auto unwritten = copies(records.get());
        velmora::recents::loadLists(records.get());
        velmora::recents::state() = {};
        // Some rows changed, some added: only those are read.
        fillCalls(fuzz::FuzzStore::Rows::Add, provider, 16);
        auto reloaded = readRecords(manager);
        // Rows written as they were change nothing: the answer is the same
        // records, with what the plug-in wrote into them.
        reloadIsAFullRead(reloaded == records ? unwritten.get() : reloaded.get());
    }
    FuzzedDataProvider nothing(nullptr, 0);
    fillCalls(fuzz::FuzzStore::Rows::Replace, nothing, 0);
    device.write(bookPath, {});
    readRecords(manager);
    return 0;
}
