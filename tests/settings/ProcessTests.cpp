// The settings pane in real processes of a simulated device: the Settings
// app killed while it writes, and the Settings app and the home screen
// running side by side.

#include "foundation/DeviceRootFixture.h"

#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>

#include <TLVelmoraSettings.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A helper process whose standard output the test reads.
class Child {
public:
    explicit Child(std::vector<std::string> arguments)
    {
        int pipeEnds[2];
        if (pipe(pipeEnds))
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        std::vector<char*> argv;
        arguments.insert(arguments.begin(), VELMORA_SETTINGS_HELPER);
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ))
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        m_output = fdopen(pipeEnds[0], "r");
    }
    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
        if (m_output)
            fclose(m_output);
    }

    bool started() const { return m_pid > 0 && m_output; }
    // Up to the count of bytes; fewer when the child ends first.
    size_t readBytes(size_t count)
    {
        size_t read = 0;
        while (read < count && fgetc(m_output) != EOF)
            ++read;
        return read;
    }
    std::string readLine()
    {
        char line[4096];
        return fgets(line, sizeof line, m_output) ? std::string(line) : std::string();
    }
    void kill(int signal) { ::kill(m_pid, signal); }
    // The exit status, or -1 when it did not exit by itself.
    int wait()
    {
        int status = 0;
        if (m_pid <= 0 || waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid {-1};
    FILE* m_output {nullptr};
};

class SettingsProcessTest : public DeviceRootTest {
protected:
    // In memory where the machine has it: a kill is what is tested, not a
    // power cut, and the writers' flushes to disk would make a thousand
    // writes slow.
    void SetUp() override
    {
        DeviceRootTest::SetUp();
        if (!std::filesystem::is_directory("/dev/shm"))
            return;
        EnvironmentTest::TearDown();
        std::filesystem::remove_all(m_root);
        m_root = std::filesystem::path("/dev/shm") / ("velmora-settings." + std::to_string(getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        EnvironmentTest::SetUp();
    }

    static constexpr const char* preferencesPath = "/var/mobile/Library/Preferences/com.tovrel.velmora.plist";

    void writeEverySwitchOn()
    {
        auto yes = NSNumber::create(true);
        NSDictionary::Entries entries;
        for (const char* key : {TLVelmoraEnabledKey, TLVelmoraLockScreenEnabledKey,
                 TLVelmoraCallOnTapEnabledKey, TLVelmoraFavoritesEnabledKey})
            entries.push_back({NSString::create(key), yes});
        std::filesystem::create_directories(real("/var/mobile/Library/Preferences"));
        ASSERT_TRUE(PropertyList::write(
            NSDictionary::create(entries).get(), preferencesPath, PropertyList::Format::XML, false));
    }

    std::vector<std::string> helper(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin() + 1, {m_root.string(), VELMORA_BUILD_LIBRARIES});
        return arguments;
    }
};

TEST_F(SettingsProcessTest, KilledAnywhereAmongAThousandWritesTheFileStillHoldsEverySwitch)
{
    writeEverySwitchOn();
    std::random_device device;
    unsigned seed = device();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    constexpr size_t writes = 1000;
    size_t total = 0;
    for (int round = 0; round < 5; ++round) {
        Child child(helper({"writes", std::to_string(writes)}));
        ASSERT_TRUE(child.started());
        size_t wanted = std::uniform_int_distribution<size_t>(1, writes - 1)(random);
        size_t done = child.readBytes(wanted);
        child.kill(SIGKILL);
        EXPECT_EQ(child.wait(), -1) << "killed after " << done << " writes, not ended by itself";
        total += done;
        auto file = dynamicDowncast<NSDictionary>(PropertyList::read(preferencesPath));
        ASSERT_TRUE(file) << "round " << round << ", killed after " << done << " writes";
        for (const char* key : {TLVelmoraEnabledKey, TLVelmoraLockScreenEnabledKey,
                 TLVelmoraCallOnTapEnabledKey, TLVelmoraFavoritesEnabledKey})
            EXPECT_TRUE(file->get<NSNumber>(key)) << key << ", round " << round;
        EXPECT_EQ(readRaw(preferencesPath).substr(0, 8), "bplist00");
    }
    EXPECT_GT(total, 0u);
}

TEST_F(SettingsProcessTest, TapToCallTurnedOffInTheSettingsAppChangesWhatATapDoesOnTheHomeScreen)
{
    Child springBoard(helper({"springboard"}));
    ASSERT_TRUE(springBoard.started());
    std::string before = springBoard.readLine();
    ASSERT_EQ(before.rfind("tap-to-call on: ", 0), 0u) << before;
    EXPECT_EQ(before.find(": none"), std::string::npos) << "a tap calls back: " << before;

    Child settings(helper({"switch", "Tap to Call", "off"}));
    ASSERT_TRUE(settings.started());
    std::string pane = settings.readLine();
    EXPECT_EQ(settings.wait(), 0) << pane;
    EXPECT_NE(pane.find("\"VelmoraCallOnTapEnabled\":false"), std::string::npos) << pane;

    // The same home-screen process, never restarted.
    EXPECT_EQ(springBoard.readLine(), "tap-to-call off: none\n");
    EXPECT_EQ(springBoard.wait(), 0);
}

} // namespace
