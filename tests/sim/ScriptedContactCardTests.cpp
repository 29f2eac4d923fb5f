#include <gtest/gtest.h>

#include "support/DeviceFolder.h"
#include "support/SimulatorRun.h"

// The real velmora-sim with the demo device: a row's detail button opens the
// caller's card; on the lock screen a number on the card calls at once, while
// a message waits for the passcode and is dropped by Cancel or by the display.

namespace {

using Answer = nlohmann::ordered_json;

class ScriptedContactCardTest : public testing::Test {
protected:
    DeviceFolder root {{.create = false}};
    ScriptedSimulator simulator {
        root.path(), {"--clock-start", "2026-03-01T09:30:00Z", "--passcode", "1234"}};

    // The top row of the demo list: Anna Smith's three missed calls.
    static constexpr const char* openAnnasCard = "pull\nmode Recents\ndetail 0\n";
};

TEST_F(ScriptedContactCardTest, TheDetailButtonOpensTheCardAndItsButtonsWork)
{
    auto result = simulator.run(std::string("state\n") + openAnnasCard
        + "state\ncard edit\nstate\ncard done\nstate\ncard action birthdays\ncard cancel\nstate\n"
          "detail 5\nstate\ncard cancel\nstate\n");
    const auto& a = result.answers;
    ASSERT_EQ(a.size(), 16u);
    EXPECT_TRUE(a[0]["card"].is_null());
    const Answer& card = a[4]["card"];
    EXPECT_EQ(card["kind"], "known");
    EXPECT_EQ(card["name"], "Anna Smith");
    EXPECT_EQ(card["highlighted"], "(415) 555-2671");
    EXPECT_EQ(card["important"], true) << "a missed call";
    EXPECT_EQ(card["left"], "Cancel");
    EXPECT_EQ(card["right"], "Edit");
    EXPECT_EQ(a[6]["card"]["editing"], true);
    EXPECT_EQ(a[6]["card"]["right"], "Done");
    EXPECT_EQ(a[8]["card"]["editing"], false);
    EXPECT_EQ(a[8]["card"]["left"], "Cancel") << "back once editing ends";
    EXPECT_TRUE(a[9].contains("error")) << "Anna has no birthday";
    EXPECT_TRUE(a[11]["card"].is_null()) << "Cancel closed it";
    EXPECT_EQ(a[11]["nc"]["shown"], true) << "over the centre, which stays";

    const Answer& unknown = a[13]["card"];
    EXPECT_EQ(unknown["kind"], "unknown");
    EXPECT_EQ(unknown["items"].size(), 1u);
    EXPECT_EQ(unknown["items"][0]["property"], "phoneNumbers");
    EXPECT_EQ(unknown["left"], "Cancel");
    EXPECT_TRUE(a[15]["card"].is_null());
}

TEST_F(ScriptedContactCardTest, OnTheLockScreenANumberCallsAtOnce)
{
    auto result
        = simulator.run(std::string("lock\n") + openAnnasCard + "card action phoneNumbers 0\nstate\n");
    const Answer& state = result.answers.back();
    EXPECT_EQ(state["locked"], true);
    EXPECT_EQ(state["opened"], Answer::array({"tel:(415)%20555-2671"}));
    EXPECT_TRUE(state["pending"].is_null());
    EXPECT_EQ(state["unlockRequests"], 0);
    EXPECT_TRUE(state["card"].is_null()) << "the card closed before the call";
}

// A message from the card waits behind the passcode, and opens only after
// the right one; Cancel or the display turning off drops it.
TEST_F(ScriptedContactCardTest, AMessageWaitsForThePasscode)
{
    struct Case {
        const char* then;
        bool opens;
    };
    const Case cases[]
        = {{"passcode 0000\npasscode 1234\n", true}, {"passcode cancel\n", false}, {"display off\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.then);
        auto result = simulator.run(
            std::string("lock\n") + openAnnasCard + "card message\nstate\n" + c.then + "state\n");
        const auto& a = result.answers;
        const Answer& waiting = a[5];
        EXPECT_EQ(waiting["pending"], "sms:(415)%20555-2671");
        EXPECT_EQ(waiting["opened"], Answer::array());
        EXPECT_EQ(waiting["unlockRequests"], 1);
        EXPECT_EQ(waiting["nc"]["shown"], false) << "the centre slid away for the passcode";
        EXPECT_TRUE(waiting["card"].is_null());
        const Answer& after = a.back();
        EXPECT_TRUE(after["pending"].is_null());
        EXPECT_EQ(after["opened"], c.opens ? Answer::array({"sms:(415)%20555-2671"}) : Answer::array());
        EXPECT_EQ(after["locked"], !c.opens);
        std::filesystem::remove_all(root.path());
    }
}

} // namespace
