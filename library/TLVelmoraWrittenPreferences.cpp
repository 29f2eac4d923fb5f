/*
 * Keeps one process-wide slot holding the last preferences written, with their path and exact
 * bytes. Writing fills the slot only once the file write has succeeded. Taking empties it under
 * the lock, then reads the file and gives up the dictionary unless its bytes are identical.
 */
#include "TLVelmoraWrittenPreferences.h"

#include <foundation/FileContents.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>
#include <runtime/ProcessWide.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Written {
    std::mutex lock;
    std::string path;
    std::vector<uint8_t> bytes;
    RefPtr<NSDictionary> values;
};

Written& written()
{
    static constinit rt::ProcessWide<Written> kept;
    return kept.get();
}

} // namespace

bool TLVelmoraWritePreferences(const NSDictionary* preferences, NSString* path)
{
    if (!preferences || !path)
        return false;
    std::vector<uint8_t> bytes;
    if (!PropertyList::write(preferences, path->utf8(), PropertyList::Format::XML, true, &bytes))
        return false;
    auto& kept = written();
    std::lock_guard guard(kept.lock);
    kept.path = path->utf8();
    kept.bytes = std::move(bytes);
    kept.values = preferences->copy();
    return true;
}

RefPtr<NSDictionary> TLVelmoraTakeWrittenPreferences(NSString* path)
{
    auto& kept = written();
    std::string wanted = path ? path->utf8() : std::string();
    std::vector<uint8_t> bytes;
    RefPtr<NSDictionary> values;
    {
        std::lock_guard guard(kept.lock);
        // A request for another path leaves the slot untouched, so the kept copy still waits for a
        // reader of its own path.
        if (!kept.values || kept.path != wanted)
            return nullptr;
        kept.path.clear();
        bytes = std::exchange(kept.bytes, {});
        values = std::exchange(kept.values, nullptr);
    }
    // The file is read after the lock is released, so a slow read does not hold up a writer.
    auto contents = foundation::readFileContents(wanted);
    return contents && *contents == bytes ? values : nullptr;
}
