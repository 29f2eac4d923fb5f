#pragma once

// A child process of a test, the one way tests run one: a program (the first
// argument is its path) reading nothing (its standard input is /dev/null),
// its standard output read through a pipe or written to a file, its standard
// error written to a file or left to the test's own; or this program forked,
// the child running a function whose answer is its exit status. Killed and
// reaped when dropped.
//
//     ChildProcess holder({VELMORA_FAULT_HELPER, "hold-lock", root});
//     ASSERT_EQ(holder.readLine(), "locked\n");
//     EXPECT_EQ(ChildProcess::run({VELMORA_NOTIFY_TOOL, "post", name}), 0);
//     ChildProcess writer([&] { return write() ? 0 : 1; });
//     EXPECT_EQ(writer.wait(), 0);

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class ChildProcess {
public:
    struct Streams {
        // Empty: a pipe that read() and readLine() read.
        std::string outputPath {};
        // Empty: the test's own standard error.
        std::string errorPath {};
    };

    explicit ChildProcess(std::vector<std::string> arguments)
        : ChildProcess(std::move(arguments), Streams {})
    {
    }
    ChildProcess(std::vector<std::string> arguments, const Streams& streams)
    {
        int pipeEnds[2] {-1, -1};
        m_piped = streams.outputPath.empty();
        if (m_piped && pipe(pipeEnds))
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (streams.outputPath.empty()) {
            posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        } else {
            posix_spawn_file_actions_addopen(
                &actions, STDOUT_FILENO, streams.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        if (!streams.errorPath.empty())
            posix_spawn_file_actions_addopen(
                &actions, STDERR_FILENO, streams.errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (argv[0] == nullptr || posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ))
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (m_piped) {
            close(pipeEnds[1]);
            m_output = fdopen(pipeEnds[0], "r");
        }
    }

    ChildProcess(std::vector<std::string> arguments, const std::string& errorPath)
        : ChildProcess(std::move(arguments), Streams {.errorPath = errorPath})
    {
    }

    // The child ends with what `body` answers, never returning into the test.
    explicit ChildProcess(const std::function<int()>& body)
    {
        m_pid = fork();
        if (m_pid == 0)
            _exit(body());
    }

    ~ChildProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
        if (m_output)
            fclose(m_output);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs a program to its end, its output read and dropped; its exit status, or -1.
    static int run(std::vector<std::string> arguments)
    {
        ChildProcess child(std::move(arguments));
        if (!child.started())
            return -1;
        child.read();
        return child.wait();
    }

    bool started() const { return m_pid > 0 && (m_output || !m_piped); }
    // Up to `count` bytes; fewer when the child ends first.
    std::string read(size_t count = SIZE_MAX)
    {
        std::string text;
        for (int c; m_output && text.size() < count && (c = fgetc(m_output)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }
    // The next line with its newline, or empty when the child has ended.
    std::string readLine()
    {
        char* line = nullptr;
        size_t capacity = 0;
        ssize_t length = m_output ? getline(&line, &capacity, m_output) : -1;
        std::string text = length > 0 ? std::string(line, size_t(length)) : std::string();
        std::free(line);
        return text;
    }
    void kill(int signal) { ::kill(m_pid, signal); }
    // Whether it has not ended yet; never waits.
    bool isRunning()
    {
        if (m_pid <= 0)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) != m_pid)
            return true;
        m_pid = -1;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }
    // The exit status, or -1 when it did not exit by itself (a signal).
    int wait()
    {
        int status = 0;
        pid_t ended = -1;
        while (m_pid > 0 && (ended = waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) { }
        if (m_pid > 0 && ended == m_pid) {
            m_pid = -1;
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return m_status;
    }

private:
    pid_t m_pid {-1};
    int m_status {-1};
    bool m_piped {false};
    FILE* m_output {nullptr};
};
