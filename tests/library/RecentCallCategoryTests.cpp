/*
 * Checks the answers a category adds to CHRecentCall: missed, dialed or received, FaceTime or not,
 * and the name, label and image to show. The fixture swaps class methods of TLVelmoraUtils for
 * fakes that return recognisable values, and puts the old ones back after each test. A test fills
 * a Record, makeCall turns it into a call, and the messages sent to that call are compared with a
 * table. A string such as "audio label" in a table therefore tells which helper the answer came
 * from.
 */
#include <gtest/gtest.h>

#include <CHRecentCall+TLVelmora.h>
#include <TLVelmoraUtils.h>
#include <uikit/UIImage.h>

#include <cairo.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Kept at file level because the fakes are plain function pointers and cannot carry state; they
// are filled before each test and released after it.
RefPtr<UIImage> s_outgoingImage;
RefPtr<UIImage> s_faceTimeVideoOutgoingImage;

RefPtr<UIImage> makeImage()
{
    return UIImage::create(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1), 1);
}

// Stands in for the system's labels, images and number formatting, which
// other tests cover, so that each answer shows where it came from.
RefPtr<NSObject> fakeFaceTimeAudioLabel(id, SEL)
{
    return NSString::create("audio label");
}

RefPtr<NSObject> fakeFaceTimeVideoLabel(id, SEL)
{
    return NSString::create("video label");
}

RefPtr<NSObject> fakeUnknownLabel(id, SEL)
{
    return NSString::create("unknown label");
}

RefPtr<NSObject> fakeOutgoingImage(id, SEL)
{
    return s_outgoingImage;
}

RefPtr<NSObject> fakeFaceTimeVideoOutgoingImage(id, SEL)
{
    return s_faceTimeVideoOutgoingImage;
}

// Anything but a string, null included, gives null. This lets a call without an id end up without
// a name.
RefPtr<NSObject> fakeFormattedPhoneNumber(id, SEL, id number)
{
    auto* text = dynamic_cast<NSString*>(number);
    return text ? RefPtr(NSString::create("formatted " + text->utf8())) : nullptr;
}

// The replaced methods belong to the class, which the whole process shares, so a fake left in
// place would leak into tests that run later.
class RecentCallCategory : public testing::Test {
protected:
    void SetUp() override
    {
        s_outgoingImage = makeImage();
        // A second, separate image, so that a comparison can tell which of the two helpers was
        // asked.
        s_faceTimeVideoOutgoingImage = makeImage();
        replace("faceTimeAudioLabel", reinterpret_cast<IMP>(fakeFaceTimeAudioLabel));
        replace("faceTimeVideoLabel", reinterpret_cast<IMP>(fakeFaceTimeVideoLabel));
        replace("unknownLabel", reinterpret_cast<IMP>(fakeUnknownLabel));
        replace("outgoingImage", reinterpret_cast<IMP>(fakeOutgoingImage));
        replace("faceTimeVideoOutgoingImage", reinterpret_cast<IMP>(fakeFaceTimeVideoOutgoingImage));
        replace("formattedPhoneNumber:", reinterpret_cast<IMP>(fakeFormattedPhoneNumber));
    }

    void TearDown() override
    {
        // Restores in the order of replacement, which works because SetUp replaces each selector
        // once. If one were replaced twice, the later entry would put the first fake back.
        for (auto& [method, previous] : m_replaced)
            method_setImplementation(method, previous);
        s_outgoingImage = nullptr;
        s_faceTimeVideoOutgoingImage = nullptr;
    }

    // Looks up a class method and remembers the implementation it had. A failed assertion leaves
    // only this function, so SetUp goes on with the other selectors and TearDown restores those
    // that were replaced.
    void replace(const char* selector, IMP fake)
    {
        Method method = class_getClassMethod(TLVelmoraUtils::classObject(), sel_registerName(selector));
        ASSERT_TRUE(method) << selector;
        m_replaced.emplace_back(method, method_setImplementation(method, fake));
    }

    std::vector<std::pair<Method, IMP>> m_replaced;
};

// What a test wants to set on a call. A null pointer means the field is left out, which is
// different from an empty string: an empty name or label is still used as the answer.
struct Record {
    uint32_t status {0};
    uint32_t type {1};
    double duration {0};
    const char* callerName {nullptr};
    const char* callerId {nullptr};
    const char* label {nullptr};
    const char* location {nullptr};
};

// Copies only the fields that are given, so an absent id, location, name or label stays unset in
// the call instead of becoming an empty string.
RefPtr<CHRecentCall> makeCall(const Record& record)
{
    callhistory::StoredCall stored;
    stored.kind = {record.status, record.type, record.duration};
    if (record.callerId)
        stored.address = record.callerId;
    if (record.location)
        stored.location = record.location;
    CHRecentCall::Caller caller;
    if (record.callerName)
        caller.name = NSString::create(record.callerName);
    if (record.label)
        caller.label = NSString::create(record.label);
    return CHRecentCall::create(stored, caller);
}

// Keeps null apart from the empty string in comparisons, and lets a failure print the text.
std::optional<std::string> text(const RefPtr<NSString>& string)
{
    return string ? std::optional(string->utf8()) : std::nullopt;
}

TEST_F(RecentCallCategory, StatusAndDurationDecideMissedDialedAndReceived)
{
    struct Case {
        uint32_t status;
        double duration;
        bool missed;
        bool dialed;
    };
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    // Status 1 or 8 is missed when the duration is zero or less; status 2 or 16 is dialed whatever
    // the duration. NaN is not missed, because NaN <= 0 is false; testing for !(duration > 0)
    // instead would turn that row around.
    const Case cases[] = {
        {1, 0, true, false},
        {1, -1, true, false},
        {1, 12, false, false},
        {1, notANumber, false, false},
        {8, 0, true, false},
        {8, 0.5, false, false},
        {2, 0, false, true},
        {16, 0, false, true},
        {16, 95, false, true},
        {4, 0, false, false},
        {0, 0, false, false},
        {32, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.status) + ", duration " + std::to_string(c.duration));
        auto call = makeCall({.status = c.status, .duration = c.duration});
        EXPECT_EQ(msgSend<bool>(call, "isMissed"_sel), c.missed);
        EXPECT_EQ(msgSend<bool>(call, "isDialed"_sel), c.dialed);
        EXPECT_EQ(msgSend<bool>(call, "isOutGoing"_sel), c.dialed);
        // Received is the plain opposite of missed, so it also holds for the statuses 0, 4 and 32,
        // which are neither missed nor dialed.
        EXPECT_EQ(msgSend<bool>(call, "isReceived"_sel), !c.missed) << "a dialed call counts as received";
    }
}

TEST_F(RecentCallCategory, TypeDecidesFaceTimeLabelAndImage)
{
    struct Case {
        Record record;
        bool faceTimeVideo;
        bool faceTime;
        std::optional<std::string> label;
        const RefPtr<UIImage>* image;
    };
    // The label is picked in order: the FaceTime label by type, the caller's own label even when
    // empty, the location, then the unknown label. Types are compared by value and not by bits, so
    // 24, which is 8 + 16, is no FaceTime call. Only the dialed statuses 2 and 16 carry an image,
    // and FaceTime audio shares the one for ordinary calls.
    const Case cases[] = {
        {{.status = 2, .type = 16, .label = "mobile"}, false, true, "audio label", &s_outgoingImage},
        {{.status = 2, .type = 8, .label = "mobile"}, true, true, "video label",
            &s_faceTimeVideoOutgoingImage},
        {{.status = 16, .type = 1, .label = "mobile"}, false, false, "mobile", &s_outgoingImage},
        {{.status = 1, .type = 8}, true, true, "video label", nullptr},
        {{.status = 4, .type = 1, .location = "Boston, MA"}, false, false, "Boston, MA", nullptr},
        {{.status = 1, .type = 1, .label = "", .location = "Boston, MA"}, false, false, "", nullptr},
        {{.status = 8, .type = 1}, false, false, "unknown label", nullptr},
        {{.status = 4, .type = 24}, false, false, "unknown label", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.record.status) + ", type " + std::to_string(c.record.type));
        auto call = makeCall(c.record);
        EXPECT_EQ(msgSend<bool>(call, "isFaceTimeVideoCall"_sel), c.faceTimeVideo);
        EXPECT_EQ(msgSend<bool>(call, "isFaceTimeCall"_sel), c.faceTime);
        EXPECT_EQ(text(msgSend<RefPtr<NSString>>(call, "phoneLabel"_sel)), c.label);
        auto image = msgSend<RefPtr<UIImage>>(call, "callImage"_sel);
        if (c.image)
            EXPECT_EQ(image, *c.image);
        else
            EXPECT_FALSE(image) << "incoming and missed calls carry no image";
    }
}

TEST_F(RecentCallCategory, CallerGivesNameAndEmailAddress)
{
    struct Case {
        Record record;
        std::optional<std::string> name;
        bool email;
    };
    // A given name wins even when it is empty; without one the formatted id is used, and without
    // an id there is no name. The email answer looks only at the id and needs no more than an "@"
    // in it.
    const Case cases[] = {
        {{.callerName = "Anna Berg", .callerId = "+16175550100"}, "Anna Berg", false},
        {{.callerName = "", .callerId = "+16175550100"}, "", false},
        {{.callerId = "+16175550100"}, "formatted +16175550100", false},
        {{.callerId = "anna@example.com"}, "formatted anna@example.com", true},
        {{.callerName = "Anna", .callerId = "ANNA@EXAMPLE.COM"}, "Anna", true},
        {{.callerId = "@"}, "formatted @", true},
        {{}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.record.callerName ? c.record.callerName : "(no name)") + " / "
            + (c.record.callerId ? c.record.callerId : "(no id)"));
        auto call = makeCall(c.record);
        EXPECT_EQ(text(msgSend<RefPtr<NSString>>(call, "name"_sel)), c.name);
        EXPECT_EQ(msgSend<bool>(call, "isEmailAddress"_sel), c.email);
    }
}

// The functions are called directly so that the null call reaches their own checks. Yes-or-no
// questions answer false and objects come back null; isReceived answers false too, although for a
// real call it is the opposite of isMissed.
TEST_F(RecentCallCategory, NoRecordAnswersNo)
{
    EXPECT_FALSE(TLVelmora::isMissed(nullptr));
    EXPECT_FALSE(TLVelmora::isReceived(nullptr));
    EXPECT_FALSE(TLVelmora::isFaceTimeCall(nullptr));
    EXPECT_FALSE(TLVelmora::name(nullptr));
    EXPECT_FALSE(TLVelmora::phoneLabel(nullptr));
    EXPECT_FALSE(TLVelmora::callImage(nullptr));
    EXPECT_FALSE(TLVelmora::isEmailAddress(nullptr));
}

} // namespace
