/*
 * Runs a LogFollower over a real file in a temporary folder, changing the file between calls to
 * newLines. The follower remembers how far it has read, so each call answers the complete lines
 * added since. The tests also cover where it starts in a long file, what makes it start over, and
 * how much it takes at once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "LogFollower.h"

namespace {

using sim::serve::LogFollower;
using Lines = std::vector<std::string>;

class LogFollowerTest : public testing::Test {
protected:
    // The process id keeps test runs going on side by side out of each other's folder. Members are
    // initialised in declaration order, so folder must stay declared before path.
    LogFollowerTest()
        : folder(std::filesystem::temp_directory_path() / ("velmora-log-" + std::to_string(getpid())))
        , path((folder / "TLVelmora.log").string())
    {
        std::filesystem::create_directories(folder);
    }
    ~LogFollowerTest() override { std::filesystem::remove_all(folder); }

    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next read.
    void append(const std::string& text) { std::ofstream(path, std::ios::app | std::ios::binary) << text; }

    std::filesystem::path folder;
    std::string path;
};

TEST_F(LogFollowerTest, AnswersTheWholeLinesWrittenSinceTheLastRead)
{
    LogFollower log(path);
    EXPECT_EQ(log.newLines(), Lines()) << "no file yet";
    append("first\nsecond\nthi");
    EXPECT_EQ(log.newLines(), Lines({"first", "second"}));
    EXPECT_EQ(log.newLines(), Lines());
    append("rd\n");
    EXPECT_EQ(log.newLines(), Lines({"third"}));
}

TEST_F(LogFollowerTest, StartsWithTheEndOfALongLog)
{
    // The last 10 of these 23 bytes are " two", a newline, "kept" and a newline; the first piece
    // is the tail of a cut line.
    append("a line cut in two\nkept\n");
    LogFollower log(path, 10);
    EXPECT_EQ(log.newLines(), Lines({"kept"})) << "the line it began inside is left out";
}

TEST_F(LogFollowerTest, AFileReplacedOrShortenedIsReadFromItsStart)
{
    append("old\n");
    LogFollower log(path);
    EXPECT_EQ(log.newLines(), Lines({"old"}));
    // Both files are four bytes long, so the size alone cannot reveal the replacement.
    std::filesystem::remove(path);
    append("new\n");
    EXPECT_EQ(log.newLines(), Lines({"new"}));
    // Two bytes are fewer than the four already read, which shows that the file was cut.
    std::filesystem::resize_file(path, 0);
    append("x\n");
    EXPECT_EQ(log.newLines(), Lines({"x"}));
}

TEST_F(LogFollowerTest, ReadsNothingFromWhatIsNotARegularFile)
{
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    LogFollower log(path);
    EXPECT_EQ(log.newLines(), Lines()) << "and does not wait for a writer";
}

TEST_F(LogFollowerTest, ReadsABoundedAmountAtATime)
{
    // Two such lines with their newlines just exceed longestRead, so the first call completes one
    // line and the second call the other two. The larger start limit keeps the follower from
    // skipping the beginning.
    std::string line(LogFollower::longestRead / 2, 'x');
    append(line + "\n" + line + "\n" + line + "\n");
    LogFollower log(path, 4 * LogFollower::longestRead);
    EXPECT_EQ(log.newLines().size(), 1u);
    EXPECT_EQ(log.newLines().size(), 2u);
}

} // namespace
