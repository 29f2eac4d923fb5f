#pragma once

// The Settings app beside the served home screen: a process of its own, as on
// a device, the simulator booted as the Settings host on the same device
// root and driven through its script commands, one line in, one answer out.
// It shares nothing with the home screen but the device's files and its
// Darwin notifications. It runs in a process group of its own, so the Ctrl-C
// meant for the server does not cut it short in the middle of a write; the
// server ends it by closing its commands, after which it finishes the
// command it was running and exits. Safe from any thread: one command at a
// time.

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sim::serve {

class SettingsApp {
public:
    // Starts program with the arguments (which end in "--script -"); its
    // standard error goes to errorDescriptor. Nil, with the reason, when it
    // cannot be started.
    static std::unique_ptr<SettingsApp> start(const std::string& program,
        const std::vector<std::string>& arguments, int errorDescriptor, std::string* error = nullptr);
    ~SettingsApp();
    SettingsApp(const SettingsApp&) = delete;
    SettingsApp& operator=(const SettingsApp&) = delete;

    // The command's answer; nothing when a word cannot be put on a line, or
    // the app has ended or did not answer in time.
    std::optional<nlohmann::json> run(
        const std::vector<std::string>& words, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Closes its commands and waits for it to exit; kills it when it has not
    // within the time. Answers whether it exited by itself.
    bool stop(std::chrono::milliseconds patience = std::chrono::seconds(5));
    pid_t pid() const { return m_pid; }

private:
    SettingsApp() = default;
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);

    std::mutex m_lock;
    pid_t m_pid {-1};
    int m_commands {-1}; // its standard input
    int m_answers {-1}; // its standard output
    std::string m_buffer;
    bool m_ended {false};
};

// A word as a script line reads it back: quoted, with its quotes and
// backslashes escaped; nothing for a word that holds a line break or a NUL.
std::optional<std::string> quotedWord(const std::string&);

} // namespace sim::serve
