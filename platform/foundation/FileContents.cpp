/*
 * Reads whole regular files and hands writes to the atomic writer. Device paths first become host
 * paths through resolveDevicePath, and an empty result ends the call in failure. Reads then pass
 * through openRegularFile and readFromFile, with a FileDescriptor owning the open file so that
 * early returns close it.
 */
#include "FileContents.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "DeviceRoot.h"
#include "SafeFileWrite.h"

namespace foundation {

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileDescriptor::close()
{
    // The member becomes -1 before the system call, so the destructor does not close the same
    // number again, even after an error.
    return ::close(std::exchange(m_fd, -1)) == 0;
}

FileDescriptor openRegularFile(const std::string& hostPath, FollowLinks followLinks)
{
    // Non-blocking, so that a FIFO in the way is refused rather than waited on.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks == FollowLinks::No ? O_NOFOLLOW : 0);
    FileDescriptor file(::open(hostPath.c_str(), flags));
    struct stat status { };
    // The type is asked of the open descriptor, not the path, so the file checked is the file
    // read.
    if (!file.isValid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return FileDescriptor();
    return file;
}

std::optional<std::vector<uint8_t>> readFromFile(const FileDescriptor& file, size_t count)
{
    std::vector<uint8_t> contents;
    uint8_t buffer[65536];
    while (contents.size() < count) {
        // With count 70000, the first request is for 65536 bytes; once that is filled, the next
        // asks for 4464.
        ssize_t read = ::read(file.get(), buffer, std::min(sizeof buffer, count - contents.size()));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        contents.insert(contents.end(), buffer, buffer + read);
    }
    return contents;
}

std::optional<std::vector<uint8_t>> readRegularFile(
    const std::string& hostPath, size_t count, FollowLinks followLinks)
{
    FileDescriptor file = openRegularFile(hostPath, followLinks);
    if (!file.isValid())
        return std::nullopt;
    return readFromFile(file, count);
}

std::optional<std::vector<uint8_t>> readFileContents(const std::string& devicePath)
{
    std::string path = resolveDevicePath(devicePath);
    if (path.empty())
        return std::nullopt;
    return readRegularFile(path);
}

bool writeFileContents(const std::string& devicePath, std::span<const uint8_t> bytes, bool)
{
    std::string path = resolveDevicePath(devicePath);
    if (path.empty())
        return false;
    std::string root = deviceRoot();
    // The resolved path must begin with the root's text, which is cut off here.
    return writeFileBelow(root, std::string_view(path).substr(root.size()), bytes);
}

} // namespace foundation
