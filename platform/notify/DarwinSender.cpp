/*
 * Encodes the name once and sends that datagram to each socket in the folder in turn, through one
 * unconnected socket of its own. A send that fails concerns its receiver alone: the loop goes on
 * and the result stays true.
 */
#include "DarwinSender.h"

#include <foundation/DeviceRoot.h>
#include <runtime/Log.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "DarwinDatagram.h"
#include "SocketFolder.h"

namespace notify {

bool sendToListeners(std::string_view name)
{
    std::string datagram = encodeDatagram(name);
    if (datagram.empty() || foundation::deviceRoot().empty())
        return false;
    auto folder = SocketFolder::open(false);
    // No folder counts as no listeners, which is not an error.
    if (!folder)
        return true;
    // Non-blocking, so a full queue comes back as EAGAIN and cannot hold up the remaining
    // processes.
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        rt::logLine(std::string("Darwin notifications: cannot make a socket: ") + std::strerror(errno));
        return false;
    }
    for (auto& socket : folder->sockets()) {
        auto address = folder->address(socket.name);
        if (!address)
            continue;
        ssize_t sent;
        do
            sent = ::sendto(
                fd, datagram.data(), datagram.size(), MSG_NOSIGNAL, address->get(), address->length);
        while (sent < 0 && errno == EINTR);
        if (sent >= 0)
            continue;
        int error = errno;
        // Refused means that the file exists but no process has its socket open; ENOENT means that
        // the file went away after the folder was listed.
        if (error == ECONNREFUSED || error == ENOENT)
            folder->removeIfUnchanged(socket);
        else {
            bool full = error == EAGAIN || error == EWOULDBLOCK;
            rt::logLine("Darwin notifications: dropped " + std::string(name) + " for process " + socket.name
                + ": " + (full ? std::string("its queue is full") : std::strerror(error)));
        }
    }
    ::close(fd);
    return true;
}

} // namespace notify
