#pragma once

// The one way files are written, so that a write never loses, cuts or
// misplaces data. The whole file goes to a temporary beside the target,
// created with O_CREAT|O_EXCL|O_NOFOLLOW (so never through anything already
// there), is written, synced and renamed over the target, and the rename is
// synced; when a step fails the temporary is removed and the target is as it
// was. A link at the target is replaced, not written through; a directory,
// FIFO, socket or device there is refused, and nothing ever waits on one.
// The folders of a path below a root are opened one at a time without
// following a link (and made when missing), so that nothing planted inside the
// root leads a write out of it. On failure errno, and `reason` when given,
// tell why.

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "FileContents.h"

namespace foundation {

struct WriteOptions {
    // False: a target that exists is left alone and the write fails (EEXIST).
    bool replace {true};
    // Missing folders below the root are made.
    bool makeFolders {true};
};

// `path` is relative to `root`, whose own folders are the caller's.
bool writeFileBelow(const std::string& root, std::string_view path, std::span<const uint8_t>,
    WriteOptions = {}, std::string* reason = nullptr);

// A host path: below the process's device root when it lies inside it,
// otherwise below its own folder; its folders must exist.
bool writeFileSafely(const std::string& hostPath, std::span<const uint8_t>, std::string* reason = nullptr);

// The folder `path` below `root`, opened as writeFileBelow opens it (made when
// missing if asked); invalid when it cannot be.
FileDescriptor openFolderBelow(const std::string& root, std::string_view path, bool create);

// The folder at a device path, opened below the device root in the same way.
FileDescriptor openDeviceFolder(std::string_view devicePath, bool create);

// A host path split into the device root and the rest when it lies inside
// the root, or into its folder and its name.
std::pair<std::string, std::string> splitAtRoot(const std::string& hostPath);

} // namespace foundation
