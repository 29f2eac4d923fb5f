// Faults across real processes of a simulated device: the call history
// written by other processes while this one reads it, a writer killed
// mid-write, a disk that refuses to grow a file, and files replaced by
// directories, FIFOs and links at the paths the system opens.

#include "support/SimulatedDevice.h"

#include <callhistory/CallHistoryStore.h>
#include <foundation/NSData.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>

#include <DemoDevice.h>
#include <DemoHistory.h>
#include <SystemResources.h>
#include <TLVelmoraSettings.h>

#include <map>
#include <random>
#include <sys/stat.h>

#include "support/ChildProcess.h"

namespace {

class ProcessFaultTest : public testing::Test {
protected:
    // Kills and refusals are what is tested, not power cuts.
    SimulatedDevice device {{.root = SimulatedDevice::Root::Memory}};

    // Beside the root, so that it goes with it.
    std::string errorPath() const { return device.root().string() + ".stderr"; }
    std::string errors() const
    {
        std::ifstream file(errorPath());
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // The fault helper's command and the device root, then the rest.
    std::vector<std::string> helper(std::vector<std::string> arguments) const
    {
        std::vector<std::string> command {VELMORA_FAULT_HELPER, arguments.front(), device.root().string()};
        command.insert(command.end(), arguments.begin() + 1, arguments.end());
        return command;
    }

    // The helper with files limited to `kilobytes`, and the signal a larger
    // write would raise ignored, so that the write fails as on a full disk.
    std::vector<std::string> limited(size_t kilobytes, std::vector<std::string> arguments) const
    {
        auto command = std::move(arguments);
        command.insert(command.begin(),
            {"/bin/bash", "-c",
                "trap '' XFSZ; ulimit -f " + std::to_string(kilobytes) + "; exec \"$0\" \"$@\""});
        return command;
    }

    // The numbers n of the calls from "PREFIX-n" in the history, by prefix.
    static std::map<std::string, std::vector<long>> callsByWriter(
        const std::vector<callhistory::StoredCall>& calls)
    {
        std::map<std::string, std::vector<long>> writers;
        for (auto& call : calls) {
            std::string address = call.address.value_or("");
            size_t dash = address.rfind('-');
            if (dash == std::string::npos)
                writers[address].push_back(-1);
            else
                writers[address.substr(0, dash)].push_back(std::stol(address.substr(dash + 1)));
        }
        return writers;
    }

    // Each writer's calls are its first n, none twice, newest first.
    static void expectWhole(const std::vector<long>& numbers, const std::string& writer)
    {
        for (size_t i = 0; i < numbers.size(); ++i)
            ASSERT_EQ(numbers[i], long(numbers.size() - 1 - i))
                << writer << ": " << testing::PrintToString(numbers);
    }

    void addCallsHere(const std::string& prefix, int count)
    {
        auto store = callhistory::CallHistoryStore::open();
        for (int i = 0; i < count; ++i) {
            callhistory::NewCall call;
            call.address = prefix + "-" + std::to_string(i);
            call.date = 400000000 + i;
            ASSERT_FALSE(store->addCall(call).empty());
        }
    }
};

TEST_F(ProcessFaultTest, CallsRecordedByTwoProcessesWhileAThirdReadsAreAllThereInEveryWholeRead)
{
    callhistory::CallHistoryStore::open();
    constexpr long count = 150;
    ChildProcess first(helper({"add-calls", std::to_string(count), "A"}), errorPath());
    ChildProcess second(helper({"add-calls", std::to_string(count), "B"}), errorPath() + "2");
    ASSERT_TRUE(first.started() && second.started());
    size_t reads = 0;
    size_t seen = 0;
    bool firstRunning = true;
    bool secondRunning = true;
    while ((firstRunning = first.isRunning()) | (secondRunning = second.isRunning())) {
        auto calls = callhistory::CallHistoryStore::open()->calls();
        ASSERT_GE(calls.size(), seen) << "a call went missing between reads";
        seen = calls.size();
        for (auto& [writer, numbers] : callsByWriter(calls))
            expectWhole(numbers, writer);
        for (size_t i = 1; i < calls.size(); ++i)
            ASSERT_GE(calls[i - 1].date, calls[i].date);
        ++reads;
    }
    EXPECT_EQ(first.wait(), 0) << first.read();
    EXPECT_EQ(second.wait(), 0) << second.read();
    auto writers = callsByWriter(callhistory::CallHistoryStore::open()->calls());
    EXPECT_EQ(writers["A"].size(), size_t(count));
    EXPECT_EQ(writers["B"].size(), size_t(count));
    EXPECT_GT(reads, 0u);
}

TEST_F(ProcessFaultTest, AWriterKilledAnywhereWhileRecordingLosesNoCallRecordedBefore)
{
    addCallsHere("before", 10);
    std::random_device device;
    unsigned seed = device();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 5; ++round) {
        std::string prefix = "round" + std::to_string(round);
        ChildProcess writer(helper({"add-calls", "1000", prefix}), errorPath());
        ASSERT_TRUE(writer.started());
        size_t done = writer.read(std::uniform_int_distribution<size_t>(1, 150)(random)).size();
        writer.kill(SIGKILL);
        EXPECT_EQ(writer.wait(), -1) << "killed after " << done << " calls, not ended by itself";
        // The writer runs ahead of this reader: the calls it reported before
        // the kill are still in the pipe.
        done += writer.read().size();

        auto store = callhistory::CallHistoryStore::open();
        EXPECT_TRUE(store->isWritable()) << "round " << round;
        auto writers = callsByWriter(store->calls());
        expectWhole(writers["before"], "before");
        EXPECT_EQ(writers["before"].size(), 10u);
        expectWhole(writers[prefix], prefix);
        // The call in flight when the kill came may have been committed.
        EXPECT_GE(writers[prefix].size(), done) << "round " << round;
        EXPECT_LE(writers[prefix].size(), done + 1) << "round " << round;
    }
    addCallsHere("after", 1);
}

TEST_F(ProcessFaultTest, AStoreThatCannotGrowKeepsItsCallsAndTheWriterSaysWhy)
{
    addCallsHere("before", 10);
    auto size = std::filesystem::file_size(device.real(callhistory::callHistoryPath));
    // Room for a few calls whose places take 2 KB each, then no more.
    ChildProcess writer(
        limited(size / 1024 + 16, helper({"add-calls", "1000", "full", "2048"})), errorPath());
    ASSERT_TRUE(writer.started());
    std::string output = writer.read();
    EXPECT_EQ(writer.wait(), 1) << output;
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.back(), 'x') << output;
    EXPECT_NE(errors().find("CallHistory: cannot record a call"), std::string::npos) << errors();

    auto store = callhistory::CallHistoryStore::open();
    EXPECT_TRUE(store->isWritable());
    auto writers = callsByWriter(store->calls());
    EXPECT_EQ(writers["before"].size(), 10u);
    expectWhole(writers["full"], "full");
    EXPECT_EQ(writers["full"].size(), output.size() - 1);
    addCallsHere("after", 1);
}

// Under a file-size limit the home screen is not killed (SIGXFSZ): the call
// that cannot be recorded is answered and logged with the store's reason, and
// so is a row's deletion, whose row comes back.
TEST_F(ProcessFaultTest, AFileSizeLimitFailsACallWithItsReasonAndTheHomeScreenGoesOn)
{
    const std::string script = device.root().string() + ".script";
    auto simulator = [&](const std::string& commands, std::vector<std::string> wrapper = {}) {
        std::ofstream(script) << commands;
        wrapper.insert(wrapper.end(), {VELMORA_SIM, "--root", device.root().string(), "--script", script});
        return wrapper;
    };
    {
        ChildProcess boot(simulator("state\n"), errorPath());
        boot.read();
        ASSERT_EQ(boot.wait(), 0) << errors();
    }
    auto before = callhistory::CallHistoryStore::open()->calls().size();
    ChildProcess limited(simulator("call 5550100\npull\nmode Recents\ndelete 0\nstate\n",
                             {"/bin/bash", "-c", "ulimit -f 1; exec \"$0\" \"$@\""}),
        errorPath());
    std::string answers = limited.read();
    EXPECT_EQ(limited.wait(), 1) << "ended by a signal, or no command failed: " << answers << errors();
    std::string log = device.readRaw("/tmp/TLVelmora.log");
    std::filesystem::remove(script);
    EXPECT_NE(answers.find("\"error\":\"cannot write the call history: disk I/O error\""), std::string::npos)
        << answers;
    EXPECT_NE(answers.find("\"all\":[{\"name\":\"Anna Smith\",\"count\":3"), std::string::npos)
        << "the deleted row is back: " << answers;
    EXPECT_NE(log.find("Unable to delete the 3 calls of a row from the call history: disk I/O error"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("CallHistory: cannot record a call in " + std::string(callhistory::callHistoryPath)
                  + ": disk I/O error\n"),
        std::string::npos)
        << log;
    EXPECT_EQ(callhistory::CallHistoryStore::open()->calls().size(), before);
}

// Screenshots at a FIFO (which hung the home screen), at a link
// planted inside the device (written through), and over a picture that a
// file-size limit then cut short (truncated first).
TEST_F(ProcessFaultTest, AScreenshotNeverWaitsOnAFifoWritesThroughALinkOrCutsTheOldPicture)
{
    const std::string script = device.root().string() + ".script";
    auto simulator = [&](const std::string& commands, std::vector<std::string> wrapper) {
        std::ofstream(script) << commands;
        wrapper.insert(wrapper.end(), {VELMORA_SIM, "--root", device.root().string(), "--script", script});
        return wrapper;
    };
    const std::vector<std::string> watchdog {"/usr/bin/timeout", "120"};
    {
        ChildProcess boot(simulator("state\n", watchdog), errorPath());
        boot.read();
        ASSERT_EQ(boot.wait(), 0) << errors();
    }
    const std::filesystem::path folder = device.real("/tmp");
    const std::string outside = device.root().string() + ".outside.png";
    std::ofstream(outside) << "elsewhere";
    ASSERT_EQ(mkfifo((folder / "fifo.png").c_str(), 0644), 0);
    std::filesystem::create_symlink(outside, folder / "link.png");
    ChildProcess shots(
        simulator("screenshot " + (folder / "fifo.png").string() + "\nscreenshot "
                + (folder / "link.png").string() + "\nscreenshot " + (folder / "old.png").string() + "\n",
            watchdog),
        errorPath());
    std::string answers = shots.read();
    EXPECT_EQ(shots.wait(), 1) << "the FIFO is refused, the rest written: " << answers << errors();
    EXPECT_NE(answers.find("not a regular file"), std::string::npos) << answers;
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "fifo.png"));
    {
        std::ifstream file(outside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "elsewhere");
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / "link.png")));
    const std::string picture = device.readRaw("/tmp/old.png");
    ASSERT_GT(picture.size(), 8 * 1024u);

    ChildProcess limited(simulator("screenshot " + (folder / "old.png").string() + "\n",
                             {"/bin/bash", "-c", "ulimit -f 8; exec \"$0\" \"$@\""}),
        errorPath());
    answers = limited.read();
    EXPECT_EQ(limited.wait(), 1) << answers << errors();
    EXPECT_NE(answers.find("File too large"), std::string::npos) << answers;
    EXPECT_EQ(device.readRaw("/tmp/old.png"), picture) << "the old picture is whole";
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> {"TLVelmora.log", "fifo.png", "link.png", "old.png"}));
    std::filesystem::remove(outside);
    std::filesystem::remove(script);
}

TEST_F(ProcessFaultTest, PreferencesThatCannotBeWrittenStayAsTheyWereAndTheSettingsAppSaysWhy)
{
    auto settingsApp = [&](const char* label, const char* onOrOff) {
        return std::vector<std::string> {VELMORA_SETTINGS_HELPER, "switch", device.root().string(),
            VELMORA_BUILD_LIBRARIES, label, onOrOff};
    };
    {
        // The first boot lays the device out, with room to write.
        ChildProcess boot(settingsApp("Enabled", "on"), errorPath());
        std::string output = boot.read();
        ASSERT_EQ(boot.wait(), 0) << output << errors();
    }
    // Every switch on, so that the pane shows them all, and something of the
    // user's beside them, larger than a file may grow.
    auto settings = NSMutableDictionary::create();
    for (const char* key : {TLVelmoraEnabledKey, TLVelmoraLockScreenEnabledKey, TLVelmoraCallOnTapEnabledKey,
             TLVelmoraFavoritesEnabledKey})
        settings->set(key, NSNumber::create(true).get());
    settings->set("notes", NSData::create(std::vector<uint8_t>(16 * 1024, 'n')).get());
    const std::string path = TLVelmoraPreferencesPath()->utf8();
    ASSERT_TRUE(PropertyList::write(settings.get(), path, PropertyList::Format::Binary, true));
    std::string before = device.readRaw(path);

    ChildProcess full(limited(8, settingsApp("Tap to Call", "off")), errorPath());
    std::string output = full.read();
    full.wait();
    EXPECT_EQ(device.readRaw(path), before) << output;
    EXPECT_NE(errors().find("Unable to save settings"), std::string::npos) << output << errors();
}

// A directory, a FIFO or a link where the system expects one of its files:
// every reader and writer goes on (nothing waits on a FIFO), and nothing is
// written through a link to a file elsewhere.
TEST_F(ProcessFaultTest, DirectoriesFifosAndLinksAtEveryPathNeitherHangNorAreWrittenThrough)
{
    const std::string mainFiles[] = {TLVelmoraPreferencesPath()->utf8(), callhistory::callHistoryPath,
        "/var/mobile/Library/AddressBook/AddressBook.sqlitedb",
        "/Applications/MobilePhone.app/en.lproj/Recents.strings", "/Applications/MobilePhone.app/Info.plist",
        "/device.plist", "/var/mobile/Library/Caches/com.apple.mobile.installation.plist"};
    // Beside stores that are whole, where SQLite keeps its journal.
    const std::string journals[] = {std::string(callhistory::callHistoryPath) + "-journal",
        "/var/mobile/Library/AddressBook/AddressBook.sqlitedb-journal"};
    struct Kind {
        const char* name;
        std::function<void(const std::filesystem::path& at, const std::filesystem::path& outside)> make;
    };
    const Kind kinds[] = {
        {"directory", [](auto& at, auto&) { std::filesystem::create_directories(at); }},
        {"FIFO", [](auto& at, auto&) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }},
        {"link to a file elsewhere",
            [](auto& at, auto& outside) {
                std::ofstream(outside) << "elsewhere";
                std::filesystem::create_symlink(outside, at);
            }},
        {"dangling link", [](auto& at, auto& outside) { std::filesystem::create_symlink(outside, at); }},
    };
    auto outsideFile
        = [&](size_t index) { return device.root().string() + ".outside-" + std::to_string(index); };
    for (auto& kind : kinds) {
        for (auto paths : {std::span<const std::string>(mainFiles), std::span<const std::string>(journals)}) {
            SCOPED_TRACE(std::string(kind.name) + " at " + paths.front());
            for (auto& entry : std::filesystem::directory_iterator(device.root()))
                std::filesystem::remove_all(entry);
            ASSERT_TRUE(sim::installDemoDevice(device.root()));
            ASSERT_TRUE(sim::installSystemResources(device.root()));
            {
                ChildProcess layOut(helper({"open-everything"}), errorPath());
                layOut.read();
                ASSERT_EQ(layOut.wait(), 0) << errors();
            }
            for (size_t i = 0; i < paths.size(); ++i) {
                std::filesystem::remove_all(device.real(paths[i]));
                std::filesystem::remove(outsideFile(i));
                kind.make(device.real(paths[i]), outsideFile(i));
            }
            ChildProcess everything(helper({"open-everything"}), errorPath());
            std::string output = everything.read();
            EXPECT_EQ(everything.wait(), 0) << output << errors();
            EXPECT_NE(output.find("done"), std::string::npos) << output;
            for (size_t i = 0; i < paths.size(); ++i) {
                std::ifstream outside(outsideFile(i));
                std::string contents(std::istreambuf_iterator<char>(outside), {});
                if (kind.name == std::string("link to a file elsewhere"))
                    EXPECT_EQ(contents, "elsewhere") << paths[i];
                else
                    EXPECT_FALSE(std::filesystem::exists(outsideFile(i))) << paths[i];
                std::filesystem::remove(outsideFile(i));
            }
        }
    }
}

} // namespace
