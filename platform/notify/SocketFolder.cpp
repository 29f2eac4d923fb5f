#include "SocketFolder.h"

#include <foundation/DeviceRoot.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace notify {

bool isSocketName(std::string_view name)
{
    return !name.empty() && name.size() <= 10
        && std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<SocketFolder> SocketFolder::open(bool create)
{
    std::string path = foundation::resolveDevicePath(socketFolderDevicePath);
    if (path.empty())
        return std::nullopt;
    if (create) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        // Every process of a simulated device runs as the same user.
        ::mkdir(path.c_str(), 0700);
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    return SocketFolder(fd, std::move(path));
}

SocketFolder::SocketFolder(SocketFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
{
}

SocketFolder& SocketFolder::operator=(SocketFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

SocketFolder::~SocketFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::vector<SocketFolder::Entry> SocketFolder::sockets() const
{
    std::vector<Entry> entries;
    // The directory stream owns and closes its own descriptor.
    int listFd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return entries;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return entries;
    }
    while (dirent* item = ::readdir(dir)) {
        if (auto socket = entry(item->d_name))
            entries.push_back(std::move(*socket));
    }
    ::closedir(dir);
    return entries;
}

std::optional<SocketAddress> SocketFolder::address(std::string_view name) const
{
    if (!isSocketName(name))
        return std::nullopt;
    SocketAddress result;
    result.address.sun_family = AF_UNIX;
    // A socket address holds at most 107 bytes of path, and a device root may
    // be longer. Going through this process's descriptor of the folder keeps
    // the sockets inside the root whatever its length: no chdir (which would
    // move every thread) and no hashed folder elsewhere that roots could
    // share or leave behind.
    std::string path = m_path + "/" + std::string(name);
    if (path.size() >= sizeof result.address.sun_path)
        path = "/proc/self/fd/" + std::to_string(m_fd) + "/" + std::string(name);
    std::memcpy(result.address.sun_path, path.c_str(), path.size() + 1);
    result.length = offsetof(sockaddr_un, sun_path) + path.size() + 1;
    return result;
}

std::optional<SocketFolder::Entry> SocketFolder::entry(std::string_view name) const
{
    struct stat info;
    if (!isSocketName(name) || ::fstatat(m_fd, std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW)
        || !S_ISSOCK(info.st_mode))
        return std::nullopt;
    return Entry {std::string(name), info.st_ino};
}

bool SocketFolder::contains(const Entry& expected) const
{
    auto current = entry(expected.name);
    return current && current->inode == expected.inode;
}

void SocketFolder::removeIfUnchanged(const Entry& expected) const
{
    if (contains(expected))
        remove(expected.name);
}

void SocketFolder::remove(std::string_view name) const
{
    if (isSocketName(name))
        ::unlinkat(m_fd, std::string(name).c_str(), 0);
}

} // namespace notify
