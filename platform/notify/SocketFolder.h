#pragma once

// Where the processes of one device root meet: a folder of the root holding
// one datagram socket per observing process, named by its process id. There
// is no daemon; a poster sends to every socket in the folder.

#include <optional>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <vector>

namespace notify {

inline constexpr std::string_view socketFolderDevicePath = "/var/run/notifyd.velmora";

struct SocketAddress {
    sockaddr_un address {};
    socklen_t length {0};

    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

class SocketFolder {
public:
    struct Entry {
        std::string name;
        ino_t inode {0};
    };

    // The folder of the current device root, made (owner-only) when asked
    // to; none when no root is set or the folder cannot be opened.
    static std::optional<SocketFolder> open(bool create);

    SocketFolder(SocketFolder&&) noexcept;
    SocketFolder& operator=(SocketFolder&&) noexcept;
    SocketFolder(const SocketFolder&) = delete;
    SocketFolder& operator=(const SocketFolder&) = delete;
    ~SocketFolder();

    const std::string& path() const { return m_path; }

    // The sockets in the folder whose names are process ids; other entries,
    // links included, are left alone.
    std::vector<Entry> sockets() const;
    // Usable while this folder stays open; none for a name that is not a
    // process id.
    std::optional<SocketAddress> address(std::string_view name) const;
    // Removes the socket if the name still refers to the same file, so that
    // a socket bound anew under the name in the meantime is kept.
    void removeIfUnchanged(const Entry&) const;
    bool contains(const Entry&) const;
    // The entry of a socket just bound in this folder.
    std::optional<Entry> entry(std::string_view name) const;
    void remove(std::string_view name) const;

private:
    SocketFolder(int fd, std::string path)
        : m_fd(fd)
        , m_path(std::move(path))
    {
    }

    int m_fd {-1};
    std::string m_path;
};

bool isSocketName(std::string_view);

} // namespace notify
