/*
 * Formats a log line completely in memory before writing it out. The process name is shared by all
 * threads, so its reads and writes go through one mutex.
 */
#include "Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace rt {
namespace {

std::mutex& nameLock()
{
    // Never freed, like the name below, so that logging still works while static objects are being
    // destroyed.
    static auto* lock = new std::mutex;
    return *lock;
}

std::string& nameStorage()
{
    // The program's own short name stands until setProcessName replaces it.
    static auto* name = new std::string(program_invocation_short_name);
    return *name;
}

} // namespace

void setProcessName(const std::string& name)
{
    std::lock_guard guard(nameLock());
    nameStorage() = name;
}

std::string processName()
{
    std::lock_guard guard(nameLock());
    return nameStorage();
}

void logLine(const std::string& message)
{
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis
        = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local {};
    localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    // Milliseconds are padded to three digits: 7 becomes "007" and 45 becomes "045".
    std::string line = std::string(date) + "." + (millis < 100 ? (millis < 10 ? "00" : "0") : "")
        + std::to_string(millis) + " " + processName() + "[" + std::to_string(getpid()) + ":"
        + std::to_string(syscall(SYS_gettid)) + "] " + message;
    // A message that brings its own newline gets no second one.
    if (line.empty() || line.back() != '\n')
        line += '\n';
    // One write per line keeps lines whole when threads log at once.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace rt
