// Contact cards from the recent-calls list: a known caller's card with the
// entry highlighted, an unknown caller's card made from the number or the
// address, the Cancel button, the dismiss notification, and each action on
// the lock screen and off it.

#include "CardFixture.h"

#include <foundation/NSDate.h>
#include <foundation/NSNotificationCenter.h>
#include <uikit/UIBarButtonItem.h>

#include <cmath>

namespace {

using callhistory::CallDirection;

// Both calls belong to Anna's mobile, so the two passes open the same card and differ only in
// whether the highlighted entry is marked important.
TEST_F(CardTest, AKnownCallersCardHighlightsTheEntryImportantForAMissedCall)
{
    // A missed call and a call back to Anna's mobile stay two rows.
    showList({{"4155552671", CallDirection::Missed}, {"(415) 555-2671", CallDirection::Outgoing}});
    ASSERT_EQ(allRows().size(), 2u);
    // The first call given to the list is row 0, so the missed call is opened first and the
    // outgoing one second. Each pass has to close its card, or the next detail button would be
    // covered.
    for (bool important : {true, false}) {
        SCOPED_TRACE(important ? "missed" : "called back");
        openCard(important ? 0 : 1);
        ASSERT_EQ(cardClass(), "TLVelmoraPersonViewController_Modern");
        auto body = content();
        EXPECT_EQ(body->displayName()->utf8(), "Anna Smith");
        ASSERT_TRUE(body->highlight());
        EXPECT_EQ(body->highlight()->property, kABPersonPhoneProperty);
        // The identifier picks one value out of Anna's two numbers. It must be the one addValue
        // returned for the mobile, as the property alone would fit her home number too.
        EXPECT_EQ(body->highlight()->identifier, annaMobile);
        EXPECT_EQ(body->highlight()->important, important);
        ASSERT_TRUE(body->highlightedItem());
        // The card shows the number as the address book spells it. Row 0's call came in as the
        // bare digits 4155552671, so this also shows that the match does not depend on the
        // spelling.
        EXPECT_EQ(body->highlightedItem()->displayValue()->utf8(), "(415) 555-2671");
        EXPECT_TRUE(dynamicDowncast<UIView>(msgSend<RefPtr<NSObject>>(card(), "personHeaderView"_sel)))
            << "headed by the call's details";
        // Highlighting one number must not narrow the card to it: the home number stays listed as
        // well.
        EXPECT_EQ(body->itemsOf(kABPersonPhoneProperty).size(), 2u);
        for (const char* option :
            {"allowsEditing", "shouldShowLinkedPeople", "allowsDeletion", "allowsCancel"})
            EXPECT_TRUE(msgSend<bool>(card(), sel_registerName(option))) << option;
        ASSERT_TRUE(leftButton()) << "Cancel once the card has appeared";
        EXPECT_EQ(leftButton()->systemItem(), UIBarButtonSystemItemCancel);
        EXPECT_TRUE(pressLeftButton());
        settle();
        // The card is gone only after settle(), which lets the closing animation run out on the
        // simulated clock.
        EXPECT_FALSE(navigation());
    }
}

TEST_F(CardTest, AnUnknownCallerGetsACardMadeFromTheNumberOrTheAddress)
{
    // A null message stands for a call without a location, whose card is expected to carry the
    // unknown label instead.
    struct Case {
        const char* address;
        const char* location;
        ABPropertyID primary;
        const char* label;
        const char* message;
    };
    const Case cases[] = {
        {"+12025550143", "Washington, DC", kABPersonPhoneProperty, "_$!<Mobile>!$_", "Washington, DC"},
        {"someone@example.com", "", kABPersonEmailProperty, "_$!<Home>!$_", nullptr},
    };
    // Each pass adds its call to the history left by the pass before. The new call is the newest,
    // so it is row 0 and object 0 of allCalls both times.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        showList({{c.address, CallDirection::Incoming, callhistory::callTypePhone, c.location}});
        // The record is the call behind row 0, fetched before the card opens so that the card's
        // name can be compared with the call's own name below.
        auto record = velmora::recents::state().allCalls->objectAtIndex(0);
        openCard(0);
        ASSERT_EQ(cardClass(), "TLVelmoraUnknownPersonViewController_Modern");
        EXPECT_EQ(msgSend<int>(card(), "primaryProperty"_sel), c.primary);
        auto body = content();
        auto items = body->items();
        // Exactly one item is expected: the card is built from the one number or address the call
        // carries and has no empty entries for other properties.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->property(), c.primary);
        EXPECT_EQ(items[0]->label()->utf8(), c.label);
        EXPECT_EQ(items[0]->displayValue()->utf8(), c.address);
        auto name = msgSend<RefPtr<NSString>>(record, "name"_sel);
        EXPECT_EQ(body->displayName()->utf8(), name->utf8()) << "the alternate name is the call's name";
        auto unknown = msgSend<RefPtr<NSString>>(TLVelmoraUtils::classObject(), "unknownLabel"_sel);
        // For +12025550143 the message is its location, "Washington, DC". The e-mail caller has an
        // empty location, so the text comes from unknownLabel, which is asked for here rather than
        // spelled out.
        EXPECT_EQ(body->message()->utf8(), c.message ? c.message : unknown->utf8());
        EXPECT_TRUE(msgSend<bool>(card(), "allowsAddingToAddressBook"_sel));
        EXPECT_FALSE(msgSend<bool>(card(), "allowsSendingTextMessage"_sel));
        EXPECT_TRUE(msgSend<bool>(card(), "allowsOnlyPhoneActions"_sel));
        // The allowsSendingTextMessage answer above is only the controller's setting; this checks
        // that the content really leaves the message row out.
        EXPECT_FALSE(body->offersMessage());
        ASSERT_TRUE(leftButton());
        EXPECT_EQ(leftButton()->systemItem(), UIBarButtonSystemItemCancel);
        pressLeftButton();
        settle();
        EXPECT_FALSE(navigation());
        // The centre is put away so that showList can pull it down afresh for the next case.
        centre.dismiss();
    }
}

// The setting is changed while the list is already showing, so a tap has to read it at that moment
// and not when the list was built.
TEST_F(CardTest, ATapOpensTheCardOnlyWithTapToCallOff)
{
    showList({{"4155552671"}});
    // Tap to call comes first because it leaves no card behind. The pass with it off leaves its
    // card open over the list, and the check after the loop looks at that card.
    for (bool tapToCall : {true, false}) {
        SCOPED_TRACE(tapToCall ? "tap to call" : "tap opens the card");
        home.settings()->setIsVelmoraTapOnCall(tapToCall);
        // Cleared in each pass so the count below covers this tap alone; otherwise the call from
        // the first pass would still be counted in the second.
        springBoard.application->clearOpenedURLs();
        EXPECT_TRUE(touches::tapRow(table.get(), 0));
        settle();
        EXPECT_EQ(bool(navigation()), !tapToCall);
        EXPECT_EQ(springBoard.opened().size(), tapToCall ? 1u : 0u);
    }
    EXPECT_EQ(cardClass(), "TLVelmoraPersonViewController_Modern");
}

TEST_F(CardTest, EndingEditingPutsCancelBackOnlyIntoAnEmptySlot)
{
    showList({{"4155552671"}});
    openCard(0);
    // Holding a reference keeps this button alive, so the pointer comparison below cannot be
    // fooled by a new button at the same address.
    auto ours = leftButton();
    ASSERT_TRUE(ours);
    msgSend(card(), "setEditing:animated:"_sel, true, true);
    ASSERT_TRUE(leftButton());
    EXPECT_NE(leftButton(), ours) << "the platform's own Cancel while editing";
    msgSend(card(), "setEditing:animated:"_sel, false, true);
    ASSERT_TRUE(leftButton()) << "the platform empties the slot; the card's Cancel comes back";
    // The button that comes back need not be the same object as before, so it is recognised by the
    // action it sends.
    EXPECT_EQ(leftButton()->action(), "dismisViewController:"_sel);

    // A Done button with neither target nor action stands in for one that other code has put into
    // the slot.
    auto other = dynamicDowncast<UIBarButtonItem>(
        msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(UIBarButtonItem::classObject(), "alloc"_sel),
            "initWithBarButtonSystemItem:target:action:"_sel, NSInteger(UIBarButtonSystemItemDone),
            static_cast<NSObject*>(nullptr), static_cast<SEL>(nullptr)));
    msgSend(msgSend<RefPtr<NSObject>>(card(), "navigationItem"_sel), "setLeftBarButtonItem:"_sel,
        static_cast<NSObject*>(other.get()));
    // The card is not editing at this point, so this ends editing a second time, now with the slot
    // filled. Replacing the button without looking would lose the other one.
    msgSend(card(), "setEditing:animated:"_sel, false, false);
    EXPECT_EQ(leftButton(), other) << "a slot in use is left alone";
}

TEST_F(CardTest, TheDismissNotificationClosesUnknownCardsOnly)
{
    showList({{"4155552671"}, {"+12025550143"}});
    // Row 0 is Anna, whose card must stay; row 1 is a number she does not have, whose card must
    // close. Both hear the same notification.
    for (NSInteger row : {0, 1}) {
        openCard(row);
        ASSERT_TRUE(navigation());
        bool unknown = cardClass() == "TLVelmoraUnknownPersonViewController_Modern";
        EXPECT_EQ(unknown, row == 1);
        NSNotificationCenter::defaultCenter()->post(velmora::card::dismissUnknownPersonNotification);
        settle();
        EXPECT_EQ(bool(navigation()), !unknown);
        // The known caller's card is still up and has to be closed by hand, or row 1 could not be
        // reached.
        if (navigation()) {
            pressLeftButton();
            settle();
        }
    }
}

// The card stops observing in its dealloc: once closed and freed, the
// notification reaches no freed card.
TEST_F(CardTest, AClosedUnknownCardIsFreedAndHearsNoMoreNotifications)
{
    showList({{"+12025550143"}});
    openCard(0);
    ASSERT_EQ(cardClass(), "TLVelmoraUnknownPersonViewController_Modern");
    // A weak pointer, since a RefPtr held by the test would itself keep the card alive and make
    // the check below fail.
    WeakPtr<NSObject> closed = card().get();
    pressLeftButton();
    settle();
    // An assertion, because posting proves something only once the card is really gone.
    ASSERT_FALSE(closed.get()) << "nothing keeps a closed card";
    // No expectation follows: an observer still registered for the freed card would be messaged
    // here, and the test passes by getting through the turn unharmed.
    NSNotificationCenter::defaultCenter()->post(velmora::card::dismissUnknownPersonNotification);
    settle();
}

// Each of the card's actions, locked and not: what opens at once, what waits
// for the passcode, and that the card closes before the action runs.
TEST_F(CardTest, OnTheLockScreenOnlyCallsAndFaceTimeGoStraightThrough)
{
    // One value for each way of setting off an action: a tap on a property's value, a tap on an
    // action row, or a tap on a transport button beside the phone number.
    enum class Act {
        Phone,
        Email,
        Web,
        Birthday,
        Date,
        Social,
        Message,
        FaceTime,
        TransportMessage,
        TransportAudio
    };
    // The two flags are independent. A message waits when locked but leaves the card up when
    // unlocked, while a phone call does neither.
    struct Case {
        Act act;
        const char* name;
        const char* url;
        bool waits; // on the lock screen
        bool closesUnlocked; // the other application comes up over it
    };
    // The phone number goes into its URLs as the book spells it, brackets and all, with the space
    // written as %20. The two calshow numbers are the seconds stored by SetUp, passed on
    // unchanged.
    const Case cases[] = {
        {Act::Phone, "phone", "tel:(415)%20555-2671", false, true},
        {Act::Email, "e-mail", "mailto:anna@example.com", true, true},
        {Act::Web, "web address", "http://example.com/anna", true, true},
        {Act::Birthday, "birthday", "calshow:-334886400", true, true},
        {Act::Date, "date", "calshow:360201600", true, true},
        {Act::Social, "social profile", "https://social.example/anna", true, true},
        {Act::Message, "message", "sms:(415)%20555-2671", true, false},
        {Act::FaceTime, "FaceTime", "facetime:(415)%20555-2671", false, true},
        {Act::TransportMessage, "message button", "sms:(415)%20555-2671", true, false},
        {Act::TransportAudio, "audio button", "facetime-audio:(415)%20555-2671", true, false},
    };
    showList({{"4155552671"}});
    // All cases run unlocked first and then again locked, on one list and one springboard, so
    // every pass has to set up its own starting state.
    for (bool locked : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (locked ? ", locked" : ""));
            // A call placed by the case before ends and the list takes it in
            // before a finger comes down, not under it.
            touches::wait(device::current().placedCallSeconds + 1);
            // Set again for every case, because a locked case that waits ends with the passcode
            // being entered.
            springBoard.application->setLocked(locked);
            springBoard.application->clearOpenedURLs();
            // The count of unlock requests runs on through the whole test, so only the difference
            // from this value tells about the current case.
            unsigned asked = springBoard.lockScreen()->unlockRequests();
            // An action that brought another application up may have taken the centre away, while
            // one that left the card up has not; it is pulled down only when needed.
            if (!centre.controller->isVisible())
                centre.pull();
            centre.tapSegment(modeClass::recentCalls);
            openCard(0);
            auto body = content();
            ASSERT_TRUE(body);
            switch (c.act) {
            case Act::Phone:
                tapValue(item(kABPersonPhoneProperty));
                break;
            case Act::Email:
                tapValue(item(kABPersonEmailProperty));
                break;
            case Act::Web:
                tapValue(item(kABPersonURLProperty));
                break;
            case Act::Birthday:
                tapValue(item(kABPersonBirthdayProperty));
                break;
            case Act::Date:
                tapValue(item(kABPersonDateProperty));
                break;
            case Act::Social:
                tapValue(item(kABPersonSocialProfileProperty));
                break;
            case Act::Message:
                tapActionRow(ABContactViewController::sendMessageTitle());
                break;
            case Act::FaceTime:
                tapActionRow(ABContactViewController::faceTimeTitle());
                break;
            case Act::TransportMessage:
            // Both buttons sit in the phone number's cell, so the two cases share the lookup and
            // differ only in which button is tapped.
            case Act::TransportAudio: {
                auto cell = body->cellFor(item(kABPersonPhoneProperty).get());
                ASSERT_TRUE(cell);
                touches::bringIntoView(cell.get());
                EXPECT_TRUE(touches::tap(cell->button(c.act == Act::TransportMessage
                                                     ? ABPropertySimpleTransportCell::Message
                                                     : ABPropertySimpleTransportCell::FaceTimeAudio)
                                             .get()));
                break;
            }
            }
            settle();
            // The card may stay only when unlocked and only if no other application comes up.
            // Message unlocked gives true; message locked and phone in either state give false.
            EXPECT_EQ(bool(navigation()), !locked && !c.closesUnlocked) << "the card closed first";
            // A card left up by a message or audio action is closed here, so that the next case
            // finds the list free.
            if (navigation()) {
                pressLeftButton();
                settle();
            }
            // Waiting takes both the lock and an action that needs it: a locked phone call goes
            // straight through, and so does an unlocked e-mail.
            bool waits = locked && c.waits;
            EXPECT_EQ(
                springBoard.opened(), waits ? std::vector<std::string> {} : std::vector<std::string> {c.url});
            // While the passcode is awaited the URL is held as the pending launch, and opened()
            // stays empty.
            EXPECT_EQ(home.pendingLaunch(), waits ? c.url : "(none)");
            if (!waits)
                continue;
            // Exactly one more request: a second one would mean that both the plug-in and the
            // platform's own action had asked.
            EXPECT_EQ(springBoard.lockScreen()->unlockRequests(), asked + 1) << "the passcode is asked for";
            EXPECT_TRUE(springBoard.lockScreen()->enterPasscode("1234"));
            EXPECT_EQ(springBoard.opened(), std::vector<std::string> {c.url}) << "opened after the passcode";
            // The held URL must be dropped once it has been opened, or a later unlock could open
            // it again.
            EXPECT_EQ(home.pendingLaunch(), "(none)");
        }
    }
}

// The device is locked because that is where the plug-in steps in for its own cards. Here it must
// hold nothing back and leave the action to run as it would without it.
TEST_F(CardTest, ActionsOfOtherCardsAreLeftToThePlatform)
{
    springBoard.application->setLocked(true);
    auto person = ABAddressBookCopyPersonWithRecordID(int(anna));
    auto phone
        = ABPropertyGroupItem::itemsOf(static_cast<ABPerson*>(person.get()), kABPersonPhoneProperty)[0];
    // First the action's delegate is a plain object that is no contact controller; then it is a
    // contact controller whose own delegate is a plain object. Neither chain leads to one of the
    // plug-in's cards.
    for (bool withDelegate : {false, true}) {
        SCOPED_TRACE(withDelegate ? "a card of another kind" : "no contact delegate");
        auto other = ABContactViewController::create();
        auto action = msgSend<RefPtr<NSObject>>(
            msgSend<RefPtr<NSObject>>(objc_getClass("ABPropertySendMessageAction"), "alloc"_sel), "init"_sel);
        auto plain = make<NSObject>();
        if (withDelegate) {
            other->setContactDelegate(plain.get());
            msgSend(action, "setDelegate:"_sel, static_cast<NSObject*>(other.get()));
        } else {
            msgSend(action, "setDelegate:"_sel, static_cast<NSObject*>(plain.get()));
        }
        springBoard.application->clearOpenedURLs();
        unsigned asked = springBoard.lockScreen()->unlockRequests();
        msgSend(action, "performActionForItem:sender:"_sel, static_cast<NSObject*>(phone.get()),
            static_cast<NSObject*>(nullptr));
        RunLoop::main().runUntilIdle();
        EXPECT_FALSE(msgSend<bool>(springBoard.application, "isTriggersDeviceUnlockForApp"_sel))
            << "not armed";
        EXPECT_EQ(home.pendingLaunch(), "(none)");
        // The request alone does not tell who made it. Together with the empty pending launch and
        // the unarmed application it must have come from the platform's action.
        EXPECT_EQ(springBoard.lockScreen()->unlockRequests(), asked + 1)
            << "the platform's own action ran: it asks for the passcode";
        EXPECT_TRUE(springBoard.opened().empty()) << "and opens nothing";
    }
}

// The URL a card opens for a person's one value of the property, or "(none)".
std::string defaultURLOfOneValue(ABPropertyID property, ABPropertyType type, NSObject* value)
{
    // The person exists only in memory and is never added to the book, so each call starts from a
    // record with this one value and nothing else.
    auto person = ABPersonCreate();
    auto values = ABMultiValueCreateMutable(type);
    // A value that could not be stored gets its own answer, so that a failed set-up is not
    // mistaken for a URL that was refused, which reads "(none)".
    if (!ABMultiValueAddValueAndLabel(values.get(), value, kABOtherLabel(), nullptr)
        || !ABRecordSetValue(person.get(), property, values.get(), nullptr))
        return "(not stored)";
    auto made = ABPropertyGroupItem::itemsOf(static_cast<ABPerson*>(person.get()), property);
    auto url = made.size() == 1 ? addressbookui::defaultURL(made[0].get()) : nullptr;
    return url ? url->absoluteString()->utf8() : "(none)";
}

// A number or address goes in by the one rule of CallURL.h (tested in
// tests/recents/CallURLTests.cpp); a web address is another matter.
TEST_F(CardTest, NumbersAndAddressesCannotChangeWhatTheURLDoes)
{
    struct Case {
        ABPropertyID property;
        const char* value;
        const char* url;
    };
    // The slash becomes %2F and the question mark %3F, so "555/../1?x=1" stays one number with no
    // path or query. In the mail address no query can begin, so body= and cc= remain part of the
    // address. A web address keeps its own query but not just any scheme.
    const Case cases[] = {
        {kABPersonPhoneProperty, "555/../1?x=1", "tel:555%2F..%2F1%3Fx=1"},
        {kABPersonEmailProperty, "a@b.c?body=hi&cc=x@y.z", "mailto:a%40b.c%3Fbody=hi&cc=x%40y.z"},
        {kABPersonURLProperty, "javascript:alert(1)", nullptr},
        {kABPersonURLProperty, "https://example.com/a?b=c", "https://example.com/a?b=c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(
            defaultURLOfOneValue(c.property, kABMultiStringPropertyType, NSString::create(c.value).get()),
            c.url ? c.url : "(none)");
    }
}

// A stored date is whatever number the book holds: one that no whole
// number of seconds spells opens no calendar, rather than a made-up day.
TEST_F(CardTest, ADateWithoutAWholeSecondToSpellOpensNoCalendar)
{
    // Fractions are rounded down, not towards zero: -0.5 gives -1, where a plain cast would give
    // 0. NaN, infinity and finite values far outside 64 bits give no URL; converting such a double
    // to an integer is undefined in C++.
    const struct {
        double seconds;
        const char* url;
    } cases[] = {
        {360201600.5, "calshow:360201600"},
        {-0.5, "calshow:-1"},
        {std::nan(""), nullptr},
        {HUGE_VAL, nullptr},
        {-1e300, nullptr},
        {1.6708e308, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(defaultURLOfOneValue(
                      kABPersonDateProperty, kABMultiDateTimePropertyType, NSDate::create(c.seconds).get()),
            c.url ? c.url : "(none)");
    }
}

} // namespace
