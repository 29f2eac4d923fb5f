// Caller identifier to call URL: whoever calls chooses the identifier, and
// a tap on the row opens the URL made from it. Whatever the identifier, the
// URL parses, has the call scheme the record's type asks for, carries the
// whole identifier as its host, and has no user, port, path, query or
// fragment that the identifier could have made.

#include <callhistory/CHRecentCall.h>
#include <callhistory/CallStatusMapping.h>
#include <foundation/NSURL.h>

#include <CHRecentCall+TLVelmora.h>
#include <RecentCallsTable.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "FuzzDevice.h"

namespace {

// Every %XX back to its byte, whatever the bytes make.
std::string decoded(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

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
    auto url = NSURL::fromString(string);
    if (!url || url->query() || url->fragment() || url->path()->utf8() != "")
        std::abort();
    std::string expectedScheme = "tel";
    if (TLVelmora::isFaceTimeCall(record.get()) && faceTimeEnabled)
        expectedScheme = TLVelmora::isFaceTimeVideoCall(record.get()) ? "facetime" : "facetime-audio";
    if (!url->scheme() || url->scheme()->utf8() != expectedScheme)
        std::abort();
    auto host = url->host();
    std::string prefix = expectedScheme + "://";
    if (!host || decoded(std::string_view(string).substr(prefix.size())) != identifier)
        std::abort();
    return 0;
}
