// The strings-table parser: system string tables in their text form (UTF-8
// or UTF-16) or as property lists. Every table it accepts holds string keys
// and string values only.

#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/StringsTable.h>

#include <cstdlib>

#include "FuzzDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzDevice::shared();
    auto table = foundation::parseStringsTable(std::span<const uint8_t>(data, size));
    if (!table)
        return 0;
    for (auto& [key, value] : *table) {
        if (!dynamic_cast<NSString*>(key.get()) || !dynamic_cast<NSString*>(value.get()))
            std::abort();
    }
    return 0;
}
