#pragma once

// Runs the real velmora-sim binary over a device root with a script, as a
// person or CI would, and reads back its answers: one JSON object per line
// of standard output. The script, the answers and standard error (the boot
// summary) are kept beside the root, named after it, for a failing test to
// show; a DeviceFolder removes them with the root.
//
//     DeviceFolder root {{.create = false}};
//     ScriptedSimulator simulator {root.path(), {"--passcode", "1234"}};
//     auto result = simulator.run("pull\nstate\n");

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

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
    SimulatorRun run;
    ChildProcess simulator(arguments, {.outputPath = outputPath.string(), .errorPath = errorPath.string()});
    EXPECT_TRUE(simulator.started()) << "cannot start " << VELMORA_SIM;
    run.status = simulator.wait();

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

// The simulator over one device root, with the options of every run.
class ScriptedSimulator {
public:
    explicit ScriptedSimulator(std::filesystem::path root, std::vector<std::string> options = {})
        : m_root(std::move(root))
        , m_options(std::move(options))
    {
    }

    // Runs a script in which every line is a command, so each answers once.
    SimulatorRun run(const std::string& script) const
    {
        auto result = runSimulator(m_root, script, m_options);
        size_t commands = std::count(script.begin(), script.end(), '\n');
        EXPECT_EQ(result.answers.size(), commands) << result.errors;
        return result;
    }

private:
    std::filesystem::path m_root;
    std::vector<std::string> m_options;
};
