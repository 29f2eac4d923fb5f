// The call-history store's row decoding: a store whose rows hold values of
// any type in any column (or, for one input in four, a file of the fuzz
// bytes), read by the store and made into the platform's recent-call
// records, as the home screen reads a store the telephony daemon wrote.

#include <callhistory/CHManager.h>
#include <callhistory/CHRecentCall.h>
#include <callhistory/CallHistoryStore.h>
#include <foundation/NSArray.h>
#include <foundation/NSDate.h>
#include <foundation/NSString.h>
#include <runtime/MessageSend.h>

#include <filesystem>

#include "FuzzDevice.h"
#include "FuzzStore.h"

namespace {

const std::vector<std::string> callColumns = {"Z_PK", "Z_ENT", "Z_OPT", "ZANSWERED", "ZCALLTYPE",
    "ZDISCONNECTED_CAUSE", "ZFACE_TIME_DATA", "ZNUMBER_AVAILABILITY", "ZORIGINATED", "ZREAD", "ZDATE",
    "ZDURATION", "ZDEVICE_ID", "ZISO_COUNTRY_CODE", "ZLOCATION", "ZNAME", "ZUNIQUE_ID", "ZADDRESS"};

void readRecords()
{
    auto manager = msgSend<RefPtr<CHManager>>(
        msgSend<RefPtr<CHManager>>(CHManager::classObject(), "alloc"_sel), "init"_sel);
    auto records = msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel);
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& device = fuzz::FuzzDevice::shared();
    auto file = device.real(callhistory::callHistoryPath);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(file.string() + suffix);
    FuzzedDataProvider provider(data, size);
    if (provider.ConsumeIntegralInRange(0, 3) == 0) {
        auto rest = provider.ConsumeRemainingBytes<uint8_t>();
        device.write(callhistory::callHistoryPath, rest);
    } else {
        std::filesystem::create_directories(file.parent_path());
        callhistory::CallHistoryStore::open();
        fuzz::insertFuzzedRows(file.string(), "ZCALLRECORD", callColumns, provider, 64);
    }
    if (auto store = callhistory::CallHistoryStore::open()) {
        store->calls();
        store->changeCount();
    }
    readRecords();
    return 0;
}
