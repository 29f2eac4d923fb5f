/*
 * Replaces whole files by filling a temporary in the target's folder and renaming it into place.
 * writeFileBelow splits the path, has openFolderBelow walk to the folder, and takes the later
 * steps relative to that descriptor, so swapping a folder on the path meanwhile cannot redirect
 * them. writeFileSafely and openDeviceFolder only work out a root and the rest of the path, then
 * hand over. Failures travel in errno, so cleanup has to preserve it.
 */
#include "SafeFileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "DeviceRoot.h"

namespace foundation {
namespace {

// Drops empty and "." parts but keeps ".." for the callers to refuse: "/a//./b/" gives "a" and
// "b". The views point into the caller's text, which must outlive them.
std::vector<std::string_view> componentsOf(std::string_view path)
{
    std::vector<std::string_view> components;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view component = path.substr(0, slash);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        if (!component.empty() && component != ".")
            components.push_back(component);
    }
    return components;
}

bool fail(std::string* reason, std::string why, int error)
{
    if (reason)
        *reason = std::move(why);
    // Set last, since the string assignment above may change errno.
    errno = error;
    return false;
}

bool failWithErrno(std::string* reason)
{
    // Copied before strerror and the string it fills can disturb it.
    int error = errno;
    return fail(reason, std::strerror(error), error);
}

bool writeAll(int fd, std::span<const uint8_t> bytes)
{
    // One write may take only part: of 100 bytes, 60 written leaves the last 40 for the next
    // round. A write that takes nothing counts as a failure, or the loop might never end.
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

// A fresh name beside the target, which no other writer of it can take: the
// open that creates it fails if anything is there.
FileDescriptor createTemporary(int folder, std::string_view name, std::string& temporary)
{
    static thread_local std::mt19937_64 random {std::random_device {}()};
    constexpr size_t longestStem = 200; // the name, the dot and the suffix stay within NAME_MAX
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[8];
        // The mask leaves 24 bits, so the suffix is six hex digits and a NUL, seven of the eight
        // bytes. The longest name is 1 + 200 + 1 + 6 = 208 bytes.
        std::snprintf(suffix, sizeof suffix, "%06llx", static_cast<unsigned long long>(random() & 0xffffff));
        temporary = "." + std::string(name.substr(0, longestStem)) + "." + suffix;
        FileDescriptor file(
            ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        // Only a name already taken is worth another try; any other error is handed back at once.
        if (file.isValid() || errno != EEXIST)
            return file;
    }
    return FileDescriptor();
}

bool renameInto(int folder, const std::string& temporary, const std::string& name, bool replace)
{
    if (replace)
        return ::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0;
    // The kernel checks and renames in one step, so a target that appeared after the caller's own
    // check is not overwritten.
    if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    // A file system without RENAME_NOREPLACE: a second name fails the same
    // way when the target exists.
    if (::linkat(folder, temporary.c_str(), folder, name.c_str(), 0) != 0)
        return false;
    ::unlinkat(folder, temporary.c_str(), 0);
    return true;
}

} // namespace

bool writeFileBelow(const std::string& root, std::string_view path, std::span<const uint8_t> bytes,
    WriteOptions options, std::string* reason)
{
    auto components = componentsOf(path);
    // "", "/" and "." leave no components, and a path ending in ".." names a folder rather than a
    // file.
    if (components.empty() || components.back() == "..")
        return fail(reason, "no file name", EINVAL);
    std::string name(components.back());
    // "a/b/c.plist" gives "a/b/"; a bare "c.plist" gives an empty path, for which openFolderBelow
    // answers the root itself.
    std::string folderPath;
    for (size_t i = 0; i + 1 < components.size(); ++i)
        folderPath += std::string(components[i]) + "/";
    FileDescriptor folder = openFolderBelow(root, folderPath, options.makeFolders);
    if (!folder.isValid())
        return fail(reason,
            errno == ELOOP || errno == ENOTDIR ? "a folder on the way is a link or not a folder"
                                               : std::strerror(errno),
            errno);
    struct stat status { };
    // Looks at a link itself, not at what it points to, because the rename will replace the link.
    if (::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!options.replace)
            return fail(reason, "the file exists", EEXIST);
        if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
            return fail(reason, "not a regular file", S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    }
    // The order of the steps below matters: the bytes are synced before the rename, so that after
    // a crash the name does not lead to contents that never reached the disk. The chain stops at
    // the first step that fails.
    std::string temporary;
    FileDescriptor file = createTemporary(folder.get(), name, temporary);
    if (!file.isValid())
        return failWithErrno(reason);
    // The device's files are readable by all, whatever the process's umask.
    bool written = ::fchmod(file.get(), 0644) == 0 && writeAll(file.get(), bytes) && ::fsync(file.get()) == 0
        && file.close() && renameInto(folder.get(), temporary, name, options.replace);
    if (!written) {
        // Removing the temporary may change errno, which must still tell of the failed step.
        int error = errno;
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        errno = error;
        return failWithErrno(reason);
    }
    // Makes the rename itself durable.
    ::fsync(folder.get());
    return true;
}

FileDescriptor openFolderBelow(const std::string& root, std::string_view path, bool create)
{
    // The root may itself be reached through links; only the components below it are opened with
    // O_NOFOLLOW.
    FileDescriptor folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::string_view component : componentsOf(path)) {
        if (!folder.isValid())
            break;
        // Refused anywhere in the path, even in "a/../b", since a step up could leave the root.
        if (component == "..") {
            errno = EXDEV;
            return FileDescriptor();
        }
        std::string name(component);
        constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        // EEXIST from mkdirat means that someone else made the name in between. The second open
        // uses the same flags, so a link or a plain file put there is still refused.
        FileDescriptor next(::openat(folder.get(), name.c_str(), flags));
        if (!next.isValid() && errno == ENOENT && create
            && (::mkdirat(folder.get(), name.c_str(), 0755) == 0 || errno == EEXIST))
            next = FileDescriptor(::openat(folder.get(), name.c_str(), flags));
        folder = std::move(next);
    }
    return folder;
}

FileDescriptor openDeviceFolder(std::string_view devicePath, bool create)
{
    std::string path = resolveDevicePath(devicePath);
    if (path.empty()) {
        errno = ENOENT;
        return FileDescriptor();
    }
    std::string root = deviceRoot();
    // The cut by length relies on the resolved path starting with the device root. A slash left at
    // the front does no harm, as componentsOf drops it.
    return openFolderBelow(root, std::string_view(path).substr(root.size()), create);
}

std::pair<std::string, std::string> splitAtRoot(const std::string& hostPath)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(hostPath, error).lexically_normal();
    std::string root = deviceRoot();
    if (!root.empty()) {
        // The closing slash keeps a root of "/data/root" from matching "/data/rootfs/a". For
        // "/data/root/a/b" the answer is "/data/root/" and "a/b".
        std::string inside = std::filesystem::absolute(root, error).lexically_normal().string();
        if (!inside.empty() && inside.back() != '/')
            inside += '/';
        if (path.string().starts_with(inside))
            return {inside, path.string().substr(inside.size())};
    }
    // Outside the root, "/tmp/x.plist" gives "/tmp" and "x.plist", so the file's own folder serves
    // as the root.
    return {path.parent_path().string(), path.filename().string()};
}

bool writeFileSafely(const std::string& hostPath, std::span<const uint8_t> bytes, std::string* reason)
{
    auto [root, rest] = splitAtRoot(hostPath);
    return writeFileBelow(root, rest, bytes, {.makeFolders = false}, reason);
}

} // namespace foundation
