#pragma once

// Whole-file reads and writes by device path. Every write is atomic, as
// SafeFileWrite.h makes it: readers see the old contents or the new, never a
// part, and a failed write leaves the old file as it was. A write that was not
// asked to be atomic is made so as well, since writing in place cuts the file
// first and loses it when the write then fails.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace foundation {

// Owns an open descriptor; closes it when dropped.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    FileDescriptor(FileDescriptor&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~FileDescriptor();
    bool isValid() const { return m_fd >= 0; }
    int get() const { return m_fd; }
    // close() reports late write errors, so a writer must look at its result.
    bool close();

private:
    int m_fd;
};

enum class FollowLinks : bool { No, Yes };

// A host path opened for reading when it is a regular file, an invalid
// descriptor otherwise; a FIFO or a device is refused without blocking.
FileDescriptor openRegularFile(const std::string& hostPath, FollowLinks = FollowLinks::Yes);
// Up to `count` bytes from where the descriptor stands, or to the end.
std::optional<std::vector<uint8_t>> readFromFile(const FileDescriptor&, size_t count = SIZE_MAX);
// Up to the first `count` bytes, or the whole file; nothing unless it is a
// readable regular file.
std::optional<std::vector<uint8_t>> readRegularFile(
    const std::string& hostPath, size_t count = SIZE_MAX, FollowLinks = FollowLinks::Yes);

// Nothing when the path does not resolve or is not a readable regular file.
std::optional<std::vector<uint8_t>> readFileContents(const std::string& devicePath);
bool writeFileContents(const std::string& devicePath, std::span<const uint8_t>, bool atomically);

} // namespace foundation
