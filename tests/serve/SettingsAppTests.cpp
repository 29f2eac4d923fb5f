/*
 * Runs SettingsApp against small shell programs: one echoes a line back as JSON, one never reads
 * its input, and one path does not exist. SettingsApp::start gives a handle or fills in an error,
 * run sends one command line and waits for its answer, and stop tells whether the child ended by
 * itself. Once a run has timed out or stop was called, a further run gives nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <unistd.h>

#include "SettingsApp.h"

namespace {

using namespace std::chrono_literals;
using sim::serve::SettingsApp;

TEST(SettingsAppTest, AWordIsQuotedAsAScriptLineReadsItAndNeverBreaksTheLine)
{
    EXPECT_EQ(sim::serve::quotedWord("Tap to Call"), "\"Tap to Call\"");
    EXPECT_EQ(sim::serve::quotedWord(R"(a "b" \c)"), R"("a \"b\" \\c")");
    // The length 7 keeps the NUL and the text after it; from the literal alone the string would
    // end at "on", which holds nothing to refuse.
    for (std::string word : {std::string("on\nlock"), std::string("on\rlock"), std::string("on\0lock", 7)})
        EXPECT_FALSE(sim::serve::quotedWord(word)) << "one word would make two commands";
}

// An app that answers each line with the line, as JSON.
std::unique_ptr<SettingsApp> echoingApp()
{
    std::string error;
    // tr drops the quotes of a quoted word, which would otherwise end the JSON string early.
    auto app = SettingsApp::start("/bin/sh",
        {"-c",
            R"sh(while IFS= read -r line; do printf '{"got":"%s"}\n' "$(printf %s "$line" | tr -d '"')"; done)sh"},
        -1, &error);
    EXPECT_TRUE(app) << error;
    return app;
}

TEST(SettingsAppTest, OneLineInOneAnswerOutInAProcessGroupOfItsOwn)
{
    auto app = echoingApp();
    ASSERT_TRUE(app);
    EXPECT_EQ(getpgid(app->pid()), app->pid()) << "a Ctrl-C at the terminal reaches the server only";
    auto answer = app->run({"switch", "Tap to Call", "off"});
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["got"], "switch Tap to Call off");
    EXPECT_FALSE(app->run({"switch", "x\nlock"})) << "refused before it is sent";
    EXPECT_EQ((*app->run({"state"}))["got"], "state");
    EXPECT_TRUE(app->stop()) << "its commands end, so it exits by itself";
    EXPECT_FALSE(app->run({"state"}));
}

TEST(SettingsAppTest, AnAppThatDoesNotAnswerOrEndIsGivenUpAndKilled)
{
    std::string error;
    auto app = SettingsApp::start("/bin/sh", {"-c", "exec sleep 1000 < /dev/null"}, -1, &error);
    ASSERT_TRUE(app) << error;
    // Once its input is closed, a command written to it raises SIGPIPE, which
    // must not end the process that drives it.
    std::string process = "/proc/" + std::to_string(app->pid());
    // Until the shell has become sleep with /dev/null as its input, it may still hold the input
    // open, and the command would not raise SIGPIPE.
    for (std::error_code failed; std::filesystem::read_symlink(process + "/exe", failed).filename() != "sleep"
         || std::filesystem::read_symlink(process + "/fd/0", failed) != "/dev/null";)
        std::this_thread::yield();
    EXPECT_FALSE(app->run({"state"}, 50ms));
    EXPECT_FALSE(app->run({"state"})) << "a late answer would be taken for the next command's";
    EXPECT_FALSE(app->stop(50ms));
}

TEST(SettingsAppTest, AProgramThatCannotStartIsReported)
{
    std::string error;
    EXPECT_FALSE(SettingsApp::start("/nonexistent/velmora-sim", {}, -1, &error));
    EXPECT_NE(error.find("cannot start /nonexistent/velmora-sim"), std::string::npos) << error;
}

} // namespace
