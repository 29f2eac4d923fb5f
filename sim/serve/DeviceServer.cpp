/*
 * Serves the simulated device over HTTP: the page's files, its drawn images, a stream of events
 * and JSON requests that act on the device. bind opens one server per address, all on the same
 * port, and adds the routes; start then gives each server a listening thread, and stop ends them.
 * Requests pass the guard before they reach a route. Images and events come from the board, home
 * screen actions are carried to the main thread, and Settings requests go to the settings panel.
 * The servers share the board, the guard and the count of open streams.
 */
#include "DeviceServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "EventBoard.h"
#include "HomeScreenActions.h"
#include "MainThreadCall.h"
#include "PageFiles.h"
#include "ScriptRunner.h"
#include "SettingsPanel.h"

namespace sim::serve {
namespace {

using httplib::Request;
using httplib::Response;
using Json = nlohmann::json;

// How often an idle event stream is written to, which finds a page that went away.
constexpr std::chrono::seconds streamIdle {5};
// Each event stream holds a request thread for as long as its page is open.
constexpr size_t requestThreads = maxEventStreams + 8;

std::string jsonText(const Json& value)
{
    // Without the replace handler, dump throws on text that is not UTF-8. The indent of -1 keeps
    // the value on one line.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void answerJSON(Response& response, const Json& value, int status = 200)
{
    response.status = status;
    // With its charset named: the HTTP library compresses a bare
    // "application/json" with brotli at its slowest setting, which made an
    // answer to a pointer's move cost more than the move. On the loopback
    // bytes are cheap.
    response.set_content(jsonText(value), "application/json; charset=utf-8");
}

void refuse(Response& response, int status, const std::string& why)
{
    answerJSON(response, {{"error", why}}, status);
}

// The request's JSON object; nothing, with the response set, when it has none.
std::optional<Json> body(const Request& request, Response& response)
{
    // With exceptions turned off, bad JSON comes back as a discarded value. Valid JSON that is no
    // object, such as a list or a number, is refused too, since the handlers look fields up by
    // key.
    auto parsed = Json::parse(request.body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        refuse(response, 400, "the request carries no JSON object");
        return std::nullopt;
    }
    return parsed;
}

std::optional<std::string> textField(const Json& object, const char* key)
{
    // The key is tested first because looking up an absent key in a const object is undefined. A
    // field of another type counts as absent.
    if (!object.contains(key) || !object[key].is_string())
        return std::nullopt;
    return object[key].get<std::string>();
}

// An answer of the device: an error one is the client's fault (409: it does
// not fit what the device shows), one that never came is the server's (503).
void answerDevice(Response& response, const std::optional<Json>& answer)
{
    if (!answer)
        return refuse(response, 503, "the home screen did not answer in time");
    answerJSON(response, *answer, script::isError(*answer) ? 409 : 200);
}

const char* contentType(const std::string& path)
{
    if (path.ends_with(".html"))
        return "text/html; charset=utf-8";
    if (path.ends_with(".js"))
        return "text/javascript; charset=utf-8";
    if (path.ends_with(".css"))
        return "text/css; charset=utf-8";
    if (path.ends_with(".png"))
        return "image/png";
    return "application/octet-stream";
}

void answerSettings(Response& response, const Json& answer)
{
    answerJSON(response, answer, script::isError(answer) ? 409 : 200);
}

constexpr const char* pointerUsage = "a pointer has a phase (down, move, up, cancel) and x and y in points";

// A route of requests that act, each carrying a JSON object; one without is refused.
template <typename Handler> void postJSON(httplib::Server& server, const char* path, Handler handler)
{
    // The handler is copied into the route, which is called long after this function has returned.
    server.Post(path, [handler](const Request& request, Response& response) {
        if (auto object = body(request, response))
            handler(*object, response);
    });
}

void sendImage(Response& response, std::vector<uint8_t> png)
{
    if (png.empty())
        return refuse(response, 404, "nothing drawn yet");
    response.set_content(std::string(png.begin(), png.end()), "image/png");
}

// Whether a socket can be bound to the address at all, at a port the system picks.
bool canBindLocally(const std::string& address)
{
    sockaddr_storage storage {};
    socklen_t length = 0;
    if (inet_pton(AF_INET6, address.c_str(), &reinterpret_cast<sockaddr_in6&>(storage).sin6_addr) == 1) {
        storage.ss_family = AF_INET6;
        length = sizeof(sockaddr_in6);
    } else if (inet_pton(AF_INET, address.c_str(), &reinterpret_cast<sockaddr_in&>(storage).sin_addr) == 1) {
        storage.ss_family = AF_INET;
        length = sizeof(sockaddr_in);
    } else {
        return false;
    }
    int probe = socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&storage), length) == 0;
    close(probe);
    return bound;
}

} // namespace

// The board and the actions are held by reference and must outlive the server. The settings panel
// may be null, and its routes then answer 503.
DeviceServer::DeviceServer(EventBoard& board, HomeScreenActions& actions, SettingsPanel* settings)
    : m_board(board)
    , m_actions(actions)
    , m_settings(settings)
{
}

DeviceServer::~DeviceServer()
{
    // The listening threads have to be joined before their objects go, since destroying a running
    // std::thread ends the process.
    stop();
}

bool DeviceServer::bindPort(const std::vector<std::string>& addresses, uint16_t port)
{
    // The servers are collected here and become members only once every address is bound, so a
    // failed try leaves m_servers and m_port as they were.
    std::vector<std::unique_ptr<httplib::Server>> servers;
    for (const std::string& address : addresses) {
        auto server = std::make_unique<httplib::Server>();
        // The library takes ownership of the pool. Each address has its own, while the stream
        // limit counts the streams of all addresses together, so even with every stream open a
        // pool keeps eight threads for other requests.
        server->new_task_queue = [] { return new httplib::ThreadPool(requestThreads); };
        server->set_payload_max_length(maxRequestBytes);
        // Small event-stream writes go out at once, not after the last one was acknowledged.
        server->set_tcp_nodelay(true);
        // A colon occurs in an IPv6 address such as "::1" but not in an IPv4 one.
        server->set_address_family(address.find(':') == std::string::npos ? AF_INET : AF_INET6);
        // Port 0 holds for the first address only. If the system picks 50000 there, port becomes
        // 50000 and the remaining addresses must bind to that same number.
        if (!port) {
            int chosen = server->bind_to_any_port(address);
            if (chosen <= 0)
                return false;
            port = uint16_t(chosen);
        } else if (!server->bind_to_port(address, port)) {
            return false;
        }
        servers.push_back(std::move(server));
    }
    m_servers = std::move(servers);
    m_port = port;
    return true;
}

bool DeviceServer::bind(const ServeOptions& given, std::string* error)
{
    ServeOptions options = given;
    // A machine without IPv6 (or without IPv4) is served on the loopback it has.
    if (!options.addressesChosen) {
        std::erase_if(options.addresses, [](const std::string& address) { return !canBindLocally(address); });
        if (options.addresses.empty())
            options.addresses = given.addresses;
    }
    m_addresses = options.addresses;
    bool bound = false;
    if (options.port) {
        // Any free port the system picks for the first address may be taken on another.
        for (int attempt = 0; attempt < (*options.port ? 1 : 10) && !bound; ++attempt)
            bound = bindPort(options.addresses, *options.port);
    } else {
        for (uint16_t port = defaultPort; port < defaultPort + portsTried && !bound; ++port)
            bound = bindPort(options.addresses, port);
    }
    if (!bound) {
        std::string addresses;
        for (const std::string& address : options.addresses)
            addresses += (addresses.empty() ? "" : " and ") + address;
        *error = "cannot listen on " + addresses + " at "
            + (options.port ? "port " + std::to_string(*options.port)
                            : "ports " + std::to_string(defaultPort) + " to "
                        + std::to_string(defaultPort + portsTried - 1));
        return false;
    }
    // The guard needs the final port, which is known only after binding, and the routes call the
    // guard, so it has to exist before a request is served.
    m_guard.emplace(options.addresses, m_port);
    for (auto& server : m_servers)
        addRoutes(*server);
    return true;
}

// Needs a bind that succeeded: the guard used here is empty before that.
std::vector<std::string> DeviceServer::pageAddresses() const
{
    std::vector<std::string> pages;
    for (const std::string& address : m_addresses)
        pages.push_back(m_guard->pageAddress(address));
    return pages;
}

void DeviceServer::start()
{
    // Each thread gets a plain pointer to a server that m_servers still owns, so that list must
    // not change while the threads run.
    for (auto& server : m_servers)
        m_threads.emplace_back([server = server.get()] { server->listen_after_bind(); });
}

void DeviceServer::stop()
{
    // The board is closed first: an event stream whose wait returns finds it closed and gives up
    // its request thread. The joins come before the clearing because the threads still use the
    // servers.
    m_board.close();
    for (auto& server : m_servers)
        server->stop();
    for (auto& thread : m_threads)
        thread.join();
    m_threads.clear();
    m_servers.clear();
}

void DeviceServer::addRoutes(httplib::Server& server)
{
    // Images change under a fixed address, so a stored copy would show an old screen. The content
    // policy admits scripts and styles from this server's files only; inline ones in the page
    // would not run.
    server.set_default_headers({{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"}, {"Referrer-Policy", "no-referrer"},
        {"Content-Security-Policy", "default-src 'self'; img-src 'self' blob:; frame-ancestors 'none'"}});
    server.set_pre_routing_handler([this](const Request& request, Response& response) {
        // The header lookup gives just one value, so a second Host would go unseen; the count is
        // checked first, and a request without a Host is refused as well.
        auto refusal = request.get_header_value_count("Host") != 1
            ? std::optional<std::string>("a request names one Host")
            : m_guard->refusal(request.method, request.get_header_value("Host"),
                request.get_header_value("Origin"), request.get_header_value("Content-Type"));
        if (!refusal)
            return httplib::Server::HandlerResponse::Unhandled;
        refuse(response, 403, *refusal);
        return httplib::Server::HandlerResponse::Handled;
    });

    for (const DemoFile& file : pageFiles()) {
        std::string path = file.path;
        // index.html is served as "/" and not under its own name; a file app.js would be served as
        // "/app.js".
        std::string route = path == "index.html" ? "/" : "/" + path;
        std::string_view contents = file.contents;
        // The route holds a view of the contents, not a copy, so they must last as long as the
        // server. The type is a pointer to a string literal and outlives the local path.
        server.Get(route, [contents, type = contentType(path)](const Request&, Response& response) {
            response.set_content(std::string(contents), type);
        });
    }

    server.Get("/api/events", [this](const Request&, Response& response) {
        // The place is taken before the limit is tested and given back at once on refusal. A
        // stream that does start gives its place back in the callback that runs when it ends,
        // however it ends.
        if (++m_streams > maxEventStreams) {
            --m_streams;
            return refuse(response, 503, "too many pages are open");
        }
        // The provider is called again and again for one stream. The shared cursor carries the
        // reading position from call to call, separately for each page.
        auto cursor = std::make_shared<EventBoard::Cursor>();
        response.set_chunked_content_provider(
            "text/event-stream",
            [this, cursor](size_t, httplib::DataSink& sink) {
                auto news = m_board.waitForNews(*cursor, streamIdle);
                // The server is stopping: the stream is cut rather than ended,
                // which a page's event source takes as a server gone away.
                if (m_board.isClosed())
                    return false;
                // A line that starts with a colon is a comment in the event-stream format, so the
                // page ignores it. A blank line ends each event, and the data goes out as a single
                // field, so it must hold no line break.
                std::string text = news.empty() ? ": idle\n\n" : "";
                for (auto& event : news)
                    text += "event: " + event.name + "\ndata: " + event.data + "\n\n";
                return sink.write(text.data(), text.size());
            },
            [this](bool) { --m_streams; });
    });
    server.Get("/api/frame/screen.png",
        [this](const Request&, Response& response) { sendImage(response, m_board.image("screen")); });
    server.Get("/api/frame/settings.png",
        [this](const Request&, Response& response) { sendImage(response, m_board.image("settings")); });
    // Downloaded under a name of the server's, never written anywhere by it.
    server.Get("/api/screenshot", [this](const Request&, Response& response) {
        sendImage(response, m_board.image("screen"));
        if (response.status == 200)
            response.set_header("Content-Disposition", "attachment; filename=\"velmora-screen.png\"");
    });
    server.Get("/api/tree", [this](const Request&, Response& response) {
        answerDevice(response, onMainThread<Json>([this] { return m_actions.tree(); }));
    });

    server.Get("/api/settings/tree", [this](const Request&, Response& response) {
        if (!m_settings)
            return refuse(response, 503, "the Settings app is not running");
        auto answer = m_settings->tree();
        // A good answer is unwrapped to its list of views. An error has no "views" and is passed
        // on whole, which makes it a 409.
        answerSettings(response, answer.contains("views") ? answer["views"] : answer);
    });

    postJSON(server, "/api/pointer", [this](const Json& object, Response& response) {
        auto pointer = parsePointerRequest(object);
        if (!pointer)
            return refuse(response, 400, pointerUsage);
        // The pointer is copied into the call, so the main thread does not depend on this
        // handler's locals, even if the wait for it has run out.
        answerDevice(
            response, onMainThread<Json>([this, pointer = *pointer] { return m_actions.pointer(pointer); }));
    });
    postJSON(server, "/api/button", [this](const Json& object, Response& response) {
        auto name = textField(object, "name");
        if (!name)
            return refuse(response, 400, "a button has a name");
        answerDevice(response, onMainThread<Json>([this, name = *name] { return m_actions.button(name); }));
    });
    postJSON(server, "/api/keypad", [this](const Json& object, Response& response) {
        auto digits = textField(object, "digits");
        // Empty text needs its own test because the search for a non-digit finds nothing in it.
        // The digits stay text, so "0042" keeps its zeros.
        if (!digits || digits->empty() || digits->size() > 16
            || digits->find_first_not_of("0123456789") != std::string::npos)
            return refuse(response, 400, "the keypad takes 1 to 16 digits");
        answerDevice(
            response, onMainThread<Json>([this, digits = *digits] { return m_actions.keypad(digits); }));
    });
    postJSON(server, "/api/call", [this](const Json& object, Response& response) {
        auto call = parseCallRequest(object);
        if (!call)
            return refuse(response, 400,
                "a call has a number, a direction (incoming, outgoing, missed), a kind (phone, "
                "facetime-video, facetime-audio) and a duration from 0 to 86400 seconds");
        answerDevice(response, onMainThread<Json>([this, call = *call] { return m_actions.call(call); }));
    });
    postJSON(server, "/api/settings/pointer", [this](const Json& object, Response& response) {
        auto pointer = parsePointerRequest(object);
        if (!pointer)
            return refuse(response, 400, pointerUsage);
        // Tested after the request itself, so a malformed pointer gets 400 whether or not the
        // Settings app runs.
        if (!m_settings)
            return refuse(response, 503, "the Settings app is not running");
        answerSettings(response, m_settings->pointer(*pointer));
    });
    postJSON(server, "/api/settings/switch", [this](const Json& object, Response& response) {
        auto label = textField(object, "label");
        // The label's length is counted in bytes, from 1 to 256. "on" must be a JSON boolean: 1 or
        // "true" is refused, not converted.
        if (!label || label->empty() || label->size() > 256 || !object.contains("on")
            || !object["on"].is_boolean())
            return refuse(response, 400, "a switch has a label and on (true or false)");
        if (!m_settings)
            return refuse(response, 503, "the Settings app is not running");
        answerSettings(response, m_settings->setSwitch(*label, object["on"].get<bool>()));
    });
}

} // namespace sim::serve
