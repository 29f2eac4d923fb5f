// One rule for every URL that calls a number or an address back: the row's
// tap, the contact card's values and the favourites row each keep the
// identifier as it is, escaping only what would change what the URL does.

#include "RecentCallsFixture.h"

#include <addressbook/ABPerson.h>
#include <addressbook/AddressBook.h>
#include <addressbookui/ABPropertyGroupItem.h>
#include <addressbookui/ABPropertyURLs.h>
#include <foundation/NSURL.h>
#include <springboard/SBAppSwitcherPerson.h>

#include "RecentCallsTable.h"

namespace {

// Runs one table of identifiers through the recent-call row, the favourites row and the contact
// card, and expects the same escaped text from all three. Recent-call records go through the real
// store: a call is written to the history and read back by a new manager, while the card's item
// comes from a person built in memory. The table test also parses the FaceTime URL again to show
// that nothing leaks out of its host part. The other tests cover the choice of scheme and taps on
// rows, one of them without a caller.
struct Identifier {
    const char* what;
    const char* identifier;
    const char* inURL;
};

const Identifier identifiers[] = {
    {"ordinary", "4155550100", "4155550100"},
    {"international", "+14155550100", "+14155550100"},
    {"e-mail", "me@example.com", "me@example.com"},
    {"spaces", "+1 (415) 555-0100", "+1%20(415)%20555-0100"},
    {"question mark", "555?dial=900", "555%3Fdial=900"},
    {"hash", "#31#4155550100", "%2331%234155550100"},
    {"slash", "evil.example/path", "evil.example%2Fpath"},
    {"percent", "100%", "100%25"},
    {"non-ASCII", "jörg@example.de", "j%C3%B6rg@example.de"},
    {"brackets, backslash and a port", "[::1]\\x:80", "%5B%3A%3A1%5D%5Cx%3A80"},
    {"two at signs", "a@b@example.com", "a%40b%40example.com"},
};

class CallURLTest : public RecentCallsTest {
protected:
    RefPtr<CHRecentCall> recordOf(const char* identifier, uint32_t type)
    {
        // The table test calls this repeatedly on one device. Emptying the store first makes the
        // new call the sole record, so index 0 below is the one asked for.
        callhistory::CallHistoryStore::open()->deleteAllCalls();
        addHistory({{identifier, callhistory::CallDirection::Incoming, type}});
        auto manager = msgSend<RefPtr<CHManager>>(
            msgSend<RefPtr<CHManager>>(CHManager::classObject(), "alloc"_sel), "init"_sel);
        return msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel)->objectAs<CHRecentCall>(0);
    }

    // Answers null when the person yields no item for the property, so callers check the result
    // before they use it.
    static RefPtr<ABPropertyGroupItem> cardItem(const char* identifier, ABPropertyID property)
    {
        auto person = ABPersonCreate();
        auto values = ABMultiValueCreateMutable(kABMultiStringPropertyType);
        ABMultiValueAddValueAndLabel(
            values.get(), NSString::create(identifier).get(), kABHomeLabel(), nullptr);
        ABRecordSetValue(person.get(), property, values.get(), nullptr);
        auto items = ABPropertyGroupItem::itemsOf(static_cast<ABPerson*>(person.get()), property);
        return items.empty() ? nullptr : items[0];
    }

    // A null URL becomes "(none)", so a URL that could not be made shows as a readable mismatch
    // instead of a null dereference.
    static std::string text(const RefPtr<NSURL>& url)
    {
        return url ? url->absoluteString()->utf8() : "(none)";
    }
};

TEST_F(CallURLTest, TheRowTheCardAndTheFavouritesRowMakeTheSameURL)
{
    for (const auto& c : identifiers) {
        SCOPED_TRACE(c.what);
        bool isEmail = std::string_view(c.identifier).find('@') != std::string_view::npos;
        std::string facetime = std::string("facetime://") + c.inURL;

        auto record = recordOf(c.identifier, callhistory::callTypeFaceTimeVideo);
        ASSERT_EQ(record->callerId()->utf8(), c.identifier);
        EXPECT_EQ(velmora::recents::callBackURLString(record.get(), true), facetime) << "the row's tap";
        EXPECT_EQ(SBAppSwitcherPerson::urlString("facetime", c.identifier, isEmail), facetime)
            << "the favourites row";
        auto item = cardItem(c.identifier, isEmail ? kABPersonEmailProperty : kABPersonPhoneProperty);
        ASSERT_TRUE(item);
        // The card writes its scheme without the two slashes, "facetime:4155550100", so just the
        // part after the scheme is shared with the rows.
        EXPECT_EQ(text(addressbookui::faceTimeURL(item.get(), false)), std::string("facetime:") + c.inURL)
            << "the card";

        auto url = NSURL::fromString(facetime);
        ASSERT_TRUE(url) << "a valid URL";
        // An unescaped "?" in "555?dial=900" would put "dial=900" in the query, "#" would start a
        // fragment and "/" a path. All three being empty shows the identifier stayed whole.
        EXPECT_FALSE(url->query());
        EXPECT_FALSE(url->fragment());
        EXPECT_EQ(url->path()->utf8(), "");
        if (isEmail)
            continue;
        std::string tel = std::string("tel://") + c.inURL;
        // This replaces the FaceTime record in the history, because the scheme depends on the type
        // of the stored call.
        EXPECT_EQ(velmora::recents::callBackURLString(
                      recordOf(c.identifier, callhistory::callTypePhone).get(), true),
            tel);
        EXPECT_EQ(SBAppSwitcherPerson::urlString("call", c.identifier, false), tel);
        EXPECT_EQ(text(addressbookui::defaultURL(item.get())), std::string("tel:") + c.inURL);
    }
}

TEST_F(CallURLTest, TheSchemeFollowsTheCallAndWhetherFaceTimeIsOn)
{
    using callhistory::callTypeFaceTimeAudio, callhistory::callTypeFaceTimeVideo, callhistory::callTypePhone;
    struct Case {
        uint32_t type;
        bool faceTimeEnabled;
        const char* url;
    };
    // With FaceTime off, both FaceTime types fall back to "tel" and keep the number.
    const Case cases[] = {
        {callTypePhone, true, "tel://4155550100"},
        {callTypeFaceTimeVideo, true, "facetime://4155550100"},
        {callTypeFaceTimeAudio, true, "facetime-audio://4155550100"},
        {callTypeFaceTimeAudio, false, "tel://4155550100"},
        {callTypeFaceTimeVideo, false, "tel://4155550100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto record = recordOf("4155550100", c.type);
        EXPECT_EQ(velmora::recents::callBackURLString(record.get(), c.faceTimeEnabled), c.url);
    }
}

TEST_F(CallURLTest, ARecordWithoutACallerIdOpensNothing)
{
    addHistory({{"", callhistory::CallDirection::Incoming}, {"200", callhistory::CallDirection::Incoming}});
    screen.show();
    EXPECT_TRUE(touches::tapRow(screen.table.get(), 0));
    EXPECT_TRUE(UIApplication::sharedApplication()->openedURLs().empty()) << "not \"tel://\" alone";
    EXPECT_TRUE(touches::tapRow(screen.table.get(), 1));
    // The list of opened URLs covers both taps, so a size of one means the second row alone opened
    // something.
    EXPECT_EQ(UIApplication::sharedApplication()->openedURLs().size(), 1u);
}

} // namespace
