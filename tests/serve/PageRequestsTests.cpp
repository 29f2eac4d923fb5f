/*
 * Hands JSON bodies to the parsers for calls and pointer events and checks the typed request that
 * comes back, or that none does. Values of the wrong type are refused and not converted, and so
 * are words outside the known sets. Bodies are built in place when they should pass, and mostly
 * parsed from text when they should fail.
 */
#include <gtest/gtest.h>

#include "PageRequests.h"

namespace {

TEST(CallRequestTest, AcceptsWhatTheCallCommandTakesAndNothingElse)
{
    auto call = sim::serve::parseCallRequest(
        {{"number", "4155552671"}, {"direction", "missed"}, {"kind", "facetime-audio"}, {"duration", 0}});
    ASSERT_TRUE(call);
    EXPECT_EQ(call->direction, "missed");
    EXPECT_EQ(call->kind, "facetime-audio");
    EXPECT_EQ(call->duration, 0);
    // The number alone is enough, and it need not consist of digits; the other fields may be left
    // out.
    EXPECT_TRUE(sim::serve::parseCallRequest({{"number", "a@b.example"}}));

    // Each text breaks one rule: a number that is missing, empty or not a string, an unknown word,
    // a duration that is negative, textual or too large, or an array in place of the object.
    for (const char* text : {R"({})", R"({"number": ""})", R"({"number": 5551234})",
             R"({"number": "1", "direction": "sideways"})", R"({"number": "1", "kind": "telegraph"})",
             R"({"number": "1", "duration": -1})", R"({"number": "1", "duration": "long"})",
             R"({"number": "1", "duration": 1e9})", R"([1])"})
        EXPECT_FALSE(sim::serve::parseCallRequest(nlohmann::json::parse(text))) << text;
    EXPECT_FALSE(sim::serve::parseCallRequest({{"number", std::string(257, '5')}}));
}

TEST(PointerRequestTest, TakesAPhaseAndAPointAndNothingElse)
{
    // One coordinate is fractional and the other an integer, and both count as numbers.
    auto down = sim::serve::parsePointerRequest({{"phase", "down"}, {"x", 187.5}, {"y", 1}});
    ASSERT_TRUE(down);
    EXPECT_EQ(down->phase, sim::serve::PointerRequest::Down);
    EXPECT_EQ(down->point.x, 187.5);
    auto cancelled = sim::serve::parsePointerRequest({{"phase", "cancel"}, {"x", 0}, {"y", 0}});
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->phase, sim::serve::PointerRequest::Up) << "a pointer the browser took away lifts";

    // A bad phase, a missing coordinate and a coordinate given as text each refuse the whole
    // request, so no half-filled pointer event gets through.
    for (const char* text : {R"({"phase": "hover", "x": 1, "y": 1})", R"({"phase": "down", "x": 1})",
             R"({"phase": "down", "x": "1", "y": 1})", R"({"x": 1, "y": 1})",
             R"({"phase": 1, "x": 1, "y": 1})"})
        EXPECT_FALSE(sim::serve::parsePointerRequest(nlohmann::json::parse(text))) << text;
}

} // namespace
