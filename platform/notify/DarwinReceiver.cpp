#include "DarwinReceiver.h"

#include <foundation/DeviceRoot.h>
#include <foundation/RunLoop.h>
#include <runtime/Log.h>
#include <runtime/ProcessWide.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "DarwinDatagram.h"
#include "SocketFolder.h"

namespace notify {
namespace {

// Shared by the listening state and the thread; whichever lets go last
// closes the descriptors, so neither writes to a reused descriptor.
struct Channel {
    int socketFd {-1};
    int stopFd {-1};

    ~Channel()
    {
        if (socketFd >= 0)
            ::close(socketFd);
        if (stopFd >= 0)
            ::close(stopFd);
    }
};

struct Listener {
    std::string root;
    SocketFolder::Entry socket;
    SocketFolder folder;
    std::shared_ptr<Channel> channel;
    std::thread thread;
    // A forked child has the listener but neither the thread nor the socket.
    pid_t owner;
};

void close(Listener&);

// The process's listener; when the process ends, its thread stops before
// anything it hands work to.
struct ReceiverState {
    std::mutex lock;
    std::optional<Listener> listener;

    ~ReceiverState()
    {
        if (listener)
            close(*listener);
    }
};

constinit rt::ProcessWide<ReceiverState, rt::Ending::Threads> s_state;

ReceiverState& state()
{
    return s_state.get([] { return ReceiverState(); });
}

void log(const std::string& message)
{
    rt::logLine("Darwin notifications: " + message);
}

void receive(std::shared_ptr<Channel> channel, NameHandler handler)
{
    pthread_setname_np(pthread_self(), "notify-receive");
    // One byte more than the longest datagram tells a too long one apart.
    std::string buffer(maximumDatagramLength + 1, '\0');
    pollfd fds[2] = {{channel->socketFd, POLLIN, 0}, {channel->stopFd, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            log(std::string("stopped receiving: ") + std::strerror(errno));
            return;
        }
        if (fds[1].revents)
            return;
        if (fds[0].revents & (POLLERR | POLLNVAL)) {
            log("stopped receiving: the socket failed");
            return;
        }
        ssize_t length = ::recv(channel->socketFd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (length < 0)
            continue;
        auto name = decodeDatagram(std::string_view(buffer.data(), static_cast<size_t>(length)));
        if (!name)
            continue;
        RunLoop::main().dispatch([handler, name = std::move(*name)] { handler(name); });
    }
}

// Waits for the thread, which only ever waits in poll.
void close(Listener& listener)
{
    if (listener.owner != ::getpid()) {
        listener.thread.detach();
        return;
    }
    uint64_t one = 1;
    if (::write(listener.channel->stopFd, &one, sizeof one) < 0)
        log(std::string("could not stop the receiving thread: ") + std::strerror(errno));
    else if (listener.thread.joinable())
        listener.thread.join();
    if (listener.thread.joinable())
        listener.thread.detach();
    listener.folder.removeIfUnchanged(listener.socket);
}

// For a program that exits with its process still running.
void removeSocketAtExit()
{
    auto* s = s_state.existing();
    if (!s)
        return;
    std::lock_guard guard(s->lock);
    if (s->listener && s->listener->owner == ::getpid())
        s->listener->folder.removeIfUnchanged(s->listener->socket);
}

std::optional<Listener> open(const std::string& root, const NameHandler& handler)
{
    auto folder = SocketFolder::open(true);
    if (!folder) {
        log("cannot open the socket folder in " + root);
        return std::nullopt;
    }
    std::string socketName = std::to_string(::getpid());
    auto address = folder->address(socketName);
    auto channel = std::make_shared<Channel>();
    channel->socketFd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    channel->stopFd = ::eventfd(0, EFD_CLOEXEC);
    if (!address || channel->socketFd < 0 || channel->stopFd < 0) {
        log(std::string("cannot make a socket: ") + std::strerror(errno));
        return std::nullopt;
    }
    // A file of this name belongs to a dead process that had the same id.
    folder->remove(socketName);
    if (::bind(channel->socketFd, address->get(), address->length) < 0) {
        log("cannot bind " + folder->path() + "/" + socketName + ": " + std::strerror(errno));
        return std::nullopt;
    }
    auto socket = folder->entry(socketName);
    if (!socket) {
        log("the socket " + folder->path() + "/" + socketName + " vanished as it was made");
        return std::nullopt;
    }
    std::thread thread(receive, channel, handler);
    return Listener {
        root, std::move(*socket), std::move(*folder), std::move(channel), std::move(thread), ::getpid()};
}

} // namespace

bool startListening(NameHandler handler)
{
    static std::once_flag exitHandler;
    std::call_once(exitHandler, [] { std::atexit(removeSocketAtExit); });

    std::string root = foundation::deviceRoot();
    auto& s = state();
    std::lock_guard guard(s.lock);
    // Also binds anew when the socket file went away, as when the root was laid out afresh.
    if (s.listener && s.listener->root == root && s.listener->folder.contains(s.listener->socket))
        return true;
    if (s.listener) {
        close(*s.listener);
        s.listener.reset();
    }
    if (root.empty()) {
        log("no device root: notifications from other processes cannot arrive");
        return false;
    }
    s.listener = open(root, handler);
    return s.listener.has_value();
}

void stopListening()
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    if (!s.listener)
        return;
    close(*s.listener);
    s.listener.reset();
}

} // namespace notify
