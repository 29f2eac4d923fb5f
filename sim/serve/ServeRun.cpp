#include "ServeRun.h"

#include <foundation/DeviceRoot.h>
#include <foundation/RunLoop.h>
#include <system/DeviceDescription.h>

#include <LogRedirection.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "DeviceServer.h"
#include "EventBoard.h"
#include "HomeScreenActions.h"
#include "ScreenPublisher.h"
#include "SettingsPanel.h"

namespace sim::serve {
namespace {

// A stop signal becomes a byte on this pipe; a thread of ours reads it and
// stops the run loop, which a signal handler itself may not do.
int stopPipe[2] {-1, -1};

void noteStopSignal(int)
{
    char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(stopPipe[1], &byte, 1);
}

class StopSignals {
public:
    StopSignals()
    {
        if (pipe2(stopPipe, O_CLOEXEC))
            return;
        struct sigaction action { };
        action.sa_handler = noteStopSignal;
        // A second Ctrl-C ends the process at once, should stopping hang.
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previousInterrupt);
        sigaction(SIGTERM, &action, &m_previousTerminate);
        m_watcher = std::thread([] {
            char byte;
            while (read(stopPipe[0], &byte, 1) < 0 && errno == EINTR) { }
            RunLoop::main().stop();
        });
    }
    ~StopSignals()
    {
        sigaction(SIGINT, &m_previousInterrupt, nullptr);
        sigaction(SIGTERM, &m_previousTerminate, nullptr);
        if (m_watcher.joinable()) {
            noteStopSignal(0);
            m_watcher.join();
        }
        close(stopPipe[0]);
        close(stopPipe[1]);
        stopPipe[0] = stopPipe[1] = -1;
    }

private:
    struct sigaction m_previousInterrupt { };
    struct sigaction m_previousTerminate { };
    std::thread m_watcher;
};

std::unique_ptr<SettingsPanel> startSettings(const ServeRun& run, EventBoard& board, std::ostream& console)
{
    if (run.program.empty())
        return nullptr;
    std::string picturePath = foundation::resolveDevicePath("/tmp/velmora-serve-settings.png");
    std::string error;
    auto app = SettingsApp::start(run.program, run.settingsArguments, run.errorDescriptor, &error);
    if (!app) {
        console << "velmora-sim: the Settings app: " << error << std::endl;
        return nullptr;
    }
    auto panel
        = std::make_unique<SettingsPanel>(std::move(app), board, picturePath, device::current().screenScale);
    panel->publish();
    return panel;
}

} // namespace

int serveDevice(const ServeRun& run, std::ostream& out, std::ostream& console)
{
    // A page or the Settings app that went away is a failed write, not the end.
    signal(SIGPIPE, SIG_IGN);
    StopSignals stopSignals;
    EventBoard board;
    auto settings = startSettings(run, board, console);
    HomeScreenActions actions;
    DeviceServer server(board, actions, settings.get());
    std::string error;
    if (!server.bind(run.options, &error)) {
        console << "velmora-sim: " << error << std::endl;
        return 1;
    }
    ScreenPublisher publisher(board, foundation::resolveDevicePath(velmora::velmoraLogPath));
    publisher.start();
    server.start();
    for (const std::string& page : server.pageAddresses())
        out << "serving " << page << "\n";
    out << "Ctrl-C stops" << std::endl;

    RunLoop::main().run();

    out << "stopping" << std::endl;
    // Requests under way may wait for the main thread: it goes on running
    // them while the servers end.
    std::atomic<bool> serversEnded {false};
    std::thread ending([&] {
        server.stop();
        serversEnded = true;
        RunLoop::main().dispatch([] {});
    });
    RunLoop::main().runUntil([&] { return serversEnded.load(); }, std::chrono::seconds(60));
    ending.join();
    if (settings && !settings->app().stop())
        console << "velmora-sim: the Settings app did not end in time and was killed" << std::endl;
    RunLoop::main().runUntilIdle();
    return 0;
}

} // namespace sim::serve
