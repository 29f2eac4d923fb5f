#pragma once

// The HTTP side of velmora-sim --serve, over cpp-httplib: one server per
// address listened on, all with the same routes, each on a thread of its own
// with its own pool of request threads. Every request passes the guard
// (RequestGuard.h) first and carries at most maxRequestBytes. Handlers never
// touch the device: what the home screen does runs on its main thread
// (MainThreadCall.h), what the Settings app does goes to its process.
//
//   GET  /                      the page (and its files)
//   GET  /api/events            the event stream: "frame", "settings", "state", "log"
//   GET  /api/frame/screen.png  the latest frame; /api/frame/settings.png the pane's
//   GET  /api/screenshot        the latest frame as a download
//   GET  /api/tree              the screen's view tree; /api/settings/tree the Settings app's
//   POST /api/pointer           {"phase": "down"|"move"|"up"|"cancel", "x", "y"}: a finger
//   POST /api/button            {"name": "home"|"lock"|"display-off"|"display-on"|"rotate"}
//   POST /api/keypad            {"digits": "12"}
//   POST /api/call              {"number", "direction", "kind", "duration"}
//   POST /api/settings/pointer  as /api/pointer, on the Settings app's screen
//   POST /api/settings/switch   {"label": "Tap to Call", "on": false}

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RequestGuard.h"
#include "ServeOptions.h"

namespace httplib {
class Server;
}

namespace sim::serve {

class EventBoard;
class HomeScreenActions;
class SettingsPanel;

inline constexpr size_t maxRequestBytes = 16 * 1024;
inline constexpr int maxEventStreams = 8;

class DeviceServer {
public:
    DeviceServer(EventBoard&, HomeScreenActions&, SettingsPanel*);
    ~DeviceServer();
    DeviceServer(const DeviceServer&) = delete;
    DeviceServer& operator=(const DeviceServer&) = delete;

    // Binds every address to one port: the one asked for, else the default
    // or the next free one. False, with the reason, when it cannot.
    bool bind(const ServeOptions&, std::string* error);
    uint16_t port() const { return m_port; }
    // The page's address on each address listened on.
    std::vector<std::string> pageAddresses() const;

    // Serves on threads of its own until stop().
    void start();
    void stop();

private:
    bool bindPort(const std::vector<std::string>& addresses, uint16_t port);
    void addRoutes(httplib::Server&);

    EventBoard& m_board;
    HomeScreenActions& m_actions;
    SettingsPanel* m_settings;
    std::vector<std::string> m_addresses;
    std::vector<std::unique_ptr<httplib::Server>> m_servers;
    std::vector<std::thread> m_threads;
    std::optional<RequestGuard> m_guard;
    uint16_t m_port {0};
    std::atomic<int> m_streams {0};
};

} // namespace sim::serve
