/*
 * Reads and writes whole regular files through descriptors that close themselves. The device-path
 * functions first turn the path into a host path and stop when that comes back empty; the
 * host-path functions below them do no such resolving. Reads go through one open step that checks
 * the file type and one loop that gathers the bytes, while writes either overwrite the file in
 * place or replace it by rename.
 */
#include "FileContents.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "DeviceRoot.h"

namespace foundation {

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileDescriptor::close()
{
    // The member is cleared before the result is known, so the destructor cannot close the same
    // number again after another open has reused it.
    return ::close(std::exchange(m_fd, -1)) == 0;
}

namespace {

bool writeAll(int fd, std::span<const uint8_t> bytes)
{
    // A single write may take only part of the bytes, so the span shrinks by what was taken until
    // none are left. An interrupted call is repeated.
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

bool writeInPlace(const std::string& path, std::span<const uint8_t> bytes)
{
    // Non-blocking for the same reason as reading; the file is cut only once
    // it is known to be a regular one.
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644));
    struct stat status { };
    return file.isValid() && ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode)
        && ::ftruncate(file.get(), 0) == 0 && writeAll(file.get(), bytes) && file.close();
}

bool writeAtomically(const std::string& path, std::span<const uint8_t> bytes)
{
    // "/a/b.txt" gives the folder "/a" and the template "/a/.b.txt.XXXXXX"; "/b" gives the folder
    // "/". The temporary file must share the target's folder because a rename cannot cross file
    // systems.
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string temporary = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0)
        return false;
    // mkostemp makes the file private; the device's files are readable by all.
    bool written = ::fchmod(file.get(), 0644) == 0 && writeAll(file.get(), bytes) && ::fsync(file.get()) == 0
        && file.close() && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Makes the rename itself durable.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new contents are already in place here, so a failure to flush the folder does not turn
    // the result into false.
    if (directory.get() >= 0)
        ::fsync(directory.get());
    return true;
}

} // namespace

FileDescriptor openRegularFile(const std::string& hostPath, FollowLinks followLinks)
{
    // Non-blocking, so that a FIFO in the way is refused rather than waited on.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks == FollowLinks::No ? O_NOFOLLOW : 0);
    FileDescriptor file(::open(hostPath.c_str(), flags));
    struct stat status { };
    // The type is checked on the open descriptor rather than the path, so the file tested is the
    // one later read.
    if (!file.isValid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return FileDescriptor();
    return file;
}

std::optional<std::vector<uint8_t>> readFromFile(const FileDescriptor& file, size_t count)
{
    std::vector<uint8_t> contents;
    uint8_t buffer[65536];
    while (contents.size() < count) {
        // Asks for no more than is still wanted: with a count of 70000, the first read asks for
        // 65536 bytes and, if filled, the second for 4464.
        ssize_t read = ::read(file.get(), buffer, std::min(sizeof buffer, count - contents.size()));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return std::nullopt;
        // End of file before the count is reached is not an error; the shorter contents are
        // returned, and an empty file gives an empty vector.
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

bool writeFileContents(const std::string& devicePath, std::span<const uint8_t> bytes, bool atomically)
{
    std::string path = resolveDevicePath(devicePath);
    if (path.empty())
        return false;
    return atomically ? writeAtomically(path, bytes) : writeInPlace(path, bytes);
}

} // namespace foundation
