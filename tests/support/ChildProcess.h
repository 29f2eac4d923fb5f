#pragma once

// A helper program run as a child process, reading nothing (its standard
// input is /dev/null), its standard output read through a pipe and its
// standard error written to a file (or left to the test's own when no file is
// named); killed and reaped when dropped. The first argument is the program's
// path.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> arguments, const std::string& errorPath = {})
    {
        int pipeEnds[2];
        if (pipe(pipeEnds))
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (!errorPath.empty())
            posix_spawn_file_actions_addopen(
                &actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ))
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        m_output = fdopen(pipeEnds[0], "r");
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

    bool started() const { return m_pid > 0 && m_output; }
    // Up to `count` bytes; fewer when the child ends first.
    std::string read(size_t count = SIZE_MAX)
    {
        std::string text;
        for (int c; text.size() < count && (c = fgetc(m_output)) != EOF;)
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
        if (m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid) {
            m_pid = -1;
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return m_status;
    }

private:
    pid_t m_pid {-1};
    int m_status {-1};
    FILE* m_output {nullptr};
};
