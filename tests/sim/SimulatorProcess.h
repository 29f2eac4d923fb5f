#pragma once

// Runs the real velmora-sim binary over a device root with a script, as a
// person or CI would, and reads back its answers: one JSON object per line
// of standard output. Standard error (the boot summary) is kept beside the
// root for a failing test to show.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

struct SimulatorRun {
    int status {-1}; // the exit status, or -1 when it did not exit
    std::vector<nlohmann::ordered_json> answers;
    std::string errors; // its standard error
};

inline std::string readWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

inline SimulatorRun runSimulator(
    const std::filesystem::path& root, const std::string& script, std::vector<std::string> options = {})
{
    std::filesystem::path folder = root.parent_path();
    std::string name = root.filename().string();
    std::filesystem::path scriptPath = folder / (name + ".script");
    std::filesystem::path outputPath = folder / (name + ".out");
    std::filesystem::path errorPath = folder / (name + ".err");
    std::ofstream(scriptPath, std::ios::binary) << script;

    std::vector<std::string> arguments {VELMORA_SIM, "--root", root.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"--script", scriptPath.string()});
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(
        &actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    SimulatorRun run;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << "cannot start " << VELMORA_SIM;
    int status = 0;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);

    std::ifstream output(outputPath);
    for (std::string line; std::getline(output, line);) {
        auto answer = nlohmann::ordered_json::parse(line, nullptr, false);
        EXPECT_FALSE(answer.is_discarded()) << "not JSON: " << line;
        run.answers.push_back(answer);
    }
    run.errors = readWholeFile(errorPath);
    return run;
}

// The names on the rows of a state's whole list, top to bottom.
inline std::vector<std::string> listNames(const nlohmann::ordered_json& state)
{
    std::vector<std::string> names;
    for (const auto& row : state["list"]["all"])
        names.push_back(row["name"]);
    return names;
}

// A fresh device root per test, named after the test so that parallel runs
// never share one, removed with the files a run leaves beside it.
class FreshDeviceRootTest : public testing::Test {
protected:
    // The options are the device's for every run of the test.
    explicit FreshDeviceRootTest(std::string prefix, std::vector<std::string> options = {})
        : m_prefix(std::move(prefix))
        , m_options(std::move(options))
    {
    }
    void SetUp() override
    {
        m_root = std::filesystem::path(testing::TempDir())
            / (m_prefix + "-" + std::to_string(getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_root);
        for (const char* extension : {".script", ".out", ".err"})
            std::filesystem::remove(std::filesystem::path(m_root.string() + extension));
    }

    // Runs a script in which every line is a command, so each answers once.
    SimulatorRun run(const std::string& script)
    {
        auto result = runSimulator(m_root, script, m_options);
        size_t commands = std::count(script.begin(), script.end(), '\n');
        EXPECT_EQ(result.answers.size(), commands) << result.errors;
        return result;
    }

    std::filesystem::path m_root;

private:
    std::string m_prefix;
    std::vector<std::string> m_options;
};
