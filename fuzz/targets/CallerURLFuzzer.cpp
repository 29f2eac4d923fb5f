// Caller identifier to call URL: whoever calls chooses the identifier, and
// a tap on the row opens the URL made from it. Whatever the identifier, the
// URL has the call scheme the record's type asks for and carries the whole
// identifier as its host (an address with one "@" as its user and host),
// with no port, path, query or fragment that the identifier could have made
// (CallURLCheck.h); an empty identifier makes no URL.

#include <callhistory/CHRecentCall.h>
#include <callhistory/CallStatusMapping.h>

#include <CHRecentCall+TLVelmora.h>
#include <RecentCallsTable.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "CallURLCheck.h"
#include "FuzzDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzDevice::shared();
    FuzzedDataProvider provider(data, size);
    const uint32_t types[] = {callhistory::callTypePhone, callhistory::callTypeFaceTimeVideo,
        callhistory::callTypeFaceTimeAudio, provider.ConsumeIntegral<uint32_t>()};
    callhistory::StoredCall stored;
    stored.kind.callType = provider.PickValueInArray(types);
    stored.kind.callStatus = provider.ConsumeIntegral<uint32_t>();
    bool faceTimeEnabled = provider.ConsumeBool();
    stored.address = provider.ConsumeRemainingBytesAsString();
    stored.uniqueId = "fuzzed";
    auto record = CHRecentCall::create(stored, {});
    if (!record->callerId())
        return 0;
    std::string string = velmora::recents::callBackURLString(record.get(), faceTimeEnabled);
    std::string identifier = record->callerId()->utf8();
    // A record without a caller id opens nothing, not a scheme alone.
    if (identifier.empty()) {
        if (!string.empty())
            std::abort();
        return 0;
    }
    std::string expectedScheme = "tel";
    if (TLVelmora::isFaceTimeCall(record.get()) && faceTimeEnabled)
        expectedScheme = TLVelmora::isFaceTimeVideoCall(record.get()) ? "facetime" : "facetime-audio";
    if (!string.starts_with(expectedScheme + "://"))
        std::abort();
    fuzz::expectCallURL(string, expectedScheme, identifier);
    return 0;
}
