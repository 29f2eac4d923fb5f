#pragma once

// Benchmark device roots live in the temporary directory for one run of the
// program and are removed when it exits: every run makes new ones (named by
// the process id), and CI and people run the benchmarks again and again.

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

inline std::filesystem::path benchRoot(const std::string& suffix = {})
{
    static std::vector<std::filesystem::path> made;
    static std::once_flag registered;
    static const pid_t owner = getpid();
    std::call_once(registered, [] {
        std::atexit([] {
            // A forked child that exits must not take its parent's roots.
            if (getpid() != owner)
                return;
            std::error_code ignored;
            for (auto& root : made)
                std::filesystem::remove_all(root, ignored);
        });
    });
    auto root = std::filesystem::temp_directory_path()
        / ("velmora-bench-" + std::to_string(getpid()) + (suffix.empty() ? "" : "-" + suffix));
    made.push_back(root);
    return root;
}
