/*
 * Runs another program as a child and talks to it over two pipes: a command goes to its standard
 * input as one line of quoted words, and one line of JSON comes back on its standard output. run
 * and stop hold the same lock, so commands and answers stay paired and the child is not stopped in
 * the middle of one. A failed write, a missing answer or a stop sets m_ended, and from then on run
 * refuses without writing. Closing the command pipe is how stop asks the child to end.
 */
#include "SettingsApp.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace sim::serve {
namespace {

using Clock = std::chrono::steady_clock;

// An app that closed its input (or ended) makes the write fail with EPIPE;
// the SIGPIPE it raises is kept from this thread and taken back, so that it
// cannot end the process that drives the app.
bool writeAll(int descriptor, const std::string& text)
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE that was pending before belongs to someone else and must not be taken back below.
    bool wasPending = sigismember(&pending, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    bool written = true;
    for (size_t done = 0; done < text.size();) {
        // A pipe may accept only part of the text, so the loop goes on from what was written.
        ssize_t count = write(descriptor, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            written = false;
            break;
        }
        done += size_t(count);
    }
    if (!written && errno == EPIPE && !wasPending) {
        // A zero timeout takes the signal without waiting. It has to happen before the old mask
        // returns, or the signal would be delivered then.
        timespec now {0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) { }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return written;
}

void closeDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        close(descriptor);
    // Makes a second call do nothing, so a reused descriptor number is not closed by mistake.
    descriptor = -1;
}

} // namespace

std::optional<std::string> quotedWord(const std::string& word)
{
    // A line break would end the command early. The length 3 is needed because the string would
    // otherwise stop before its NUL.
    if (word.find_first_of(std::string("\n\r\0", 3)) != std::string::npos)
        return std::nullopt;
    std::string quoted = "\"";
    for (char c : word) {
        // Both marks get a backslash: a"b becomes "a\"b".
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::unique_ptr<SettingsApp> SettingsApp::start(const std::string& program,
    const std::vector<std::string>& arguments, int errorDescriptor, std::string* error)
{
    auto fail = [error](std::string why) -> std::unique_ptr<SettingsApp> {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    int commands[2];
    int answers[2];
    // Close-on-exec keeps the child from inheriting the parent's ends. If it held the write end of
    // its own input, closing ours would never show it the end of that input.
    if (pipe2(commands, O_CLOEXEC))
        return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
    if (pipe2(answers, O_CLOEXEC)) {
        close(commands[0]);
        close(commands[1]);
        return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not carry close-on-exec, so the child keeps just these as its
    // standard streams.
    posix_spawn_file_actions_adddup2(&actions, commands[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, answers[1], STDOUT_FILENO);
    if (errorDescriptor >= 0)
        posix_spawn_file_actions_adddup2(&actions, errorDescriptor, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // Group 0 puts the child in a process group of its own, so a Ctrl-C at the terminal does not
    // reach it and stop decides when it ends.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t signals;
    sigemptyset(&signals);
    // The mask is set while the set is still empty, so the child starts with no signal blocked;
    // the same set is then filled for the next attribute.
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Ignored signals stay ignored across exec, and serveDevice ignores SIGPIPE, so the child has
    // these put back to their defaults.
    posix_spawnattr_setsigdefault(&attributes, &signals);

    std::vector<char*> argv {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Returns the error number itself instead of setting errno, and takes program as a path
    // without searching PATH.
    int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child's ends are closed here whether it started or not. An open answers[1] would keep
    // readLine from ever seeing the end of the output.
    close(commands[0]);
    close(answers[1]);
    if (failed) {
        close(commands[1]);
        close(answers[0]);
        return fail("cannot start " + program + ": " + std::strerror(failed));
    }
    std::unique_ptr<SettingsApp> app(new SettingsApp);
    app->m_pid = pid;
    app->m_commands = commands[1];
    app->m_answers = answers[0];
    return app;
}

SettingsApp::~SettingsApp()
{
    stop();
}

std::optional<std::string> SettingsApp::readLine(std::chrono::milliseconds timeout)
{
    // Fixed once, so interrupted calls and lines that arrive in pieces do not extend the wait.
    Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        // The buffer is searched before any waiting, since an earlier read may have brought more
        // than one line; what follows the line break stays for the next call.
        if (size_t end = m_buffer.find('\n'); end != std::string::npos) {
            std::string line = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 1);
            return line;
        }
        // Rounds down, so less than a millisecond left counts as timed out.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd waiting {m_answers, POLLIN, 0};
        int ready = poll(&waiting, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char chunk[4096];
        ssize_t count = read(m_answers, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        // Zero means the child closed its output. A last line without a line break is not handed
        // out.
        if (count <= 0) {
            m_ended = true;
            return std::nullopt;
        }
        m_buffer.append(chunk, size_t(count));
    }
}

std::optional<nlohmann::json> SettingsApp::run(
    const std::vector<std::string>& words, std::chrono::milliseconds timeout)
{
    std::string line;
    for (const std::string& word : words) {
        auto quoted = quotedWord(word);
        // Refused before anything is sent, so the child can still take the next command.
        if (!quoted)
            return std::nullopt;
        line += (line.empty() ? "" : " ") + *quoted;
    }
    // Held from the write to the answer, so a stop from another thread may wait as long as the
    // timeout.
    std::lock_guard guard(m_lock);
    if (m_ended || m_commands < 0 || !writeAll(m_commands, line + "\n")) {
        m_ended = true;
        return std::nullopt;
    }
    auto answer = readLine(timeout);
    if (!answer) {
        // An answer that comes late would be taken for the next command's.
        m_ended = true;
        return std::nullopt;
    }
    // The false turns exceptions off. The bad line has been consumed whole, so later commands
    // still match their answers and m_ended stays as it is.
    auto parsed = nlohmann::json::parse(*answer, nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

bool SettingsApp::stop(std::chrono::milliseconds patience)
{
    std::lock_guard guard(m_lock);
    // Already stopped: the destructor comes through here after an explicit stop.
    if (m_pid < 0)
        return true;
    m_ended = true;
    closeDescriptor(m_commands);
    Clock::time_point deadline = Clock::now() + patience;
    bool exited = false;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(m_pid, &status, WNOHANG);
        // waitpid gives 0 while the child runs. An error other than EINTR also ends the wait, and
        // the result is then false.
        if (done == m_pid || (done < 0 && errno != EINTR)) {
            exited = done == m_pid;
            break;
        }
        if (Clock::now() >= deadline) {
            kill(m_pid, SIGKILL);
            // Waits for the killed child so that no zombie remains.
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Closed only once the child is gone, so that what it writes while finishing does not fail
    // with EPIPE.
    closeDescriptor(m_answers);
    // The system may give the number to another process, so it must not be signalled again.
    m_pid = -1;
    return exited;
}

} // namespace sim::serve
