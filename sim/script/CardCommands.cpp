/*
 * Presses the controls of the contact card presented over the recent-calls screen, and describes
 * that card for a state answer. Nothing is kept between calls: each command looks the card up
 * again, so it acts on what is shown at that moment. From the card it goes to the card's content
 * or its navigation item, picks a cell, row or bar button, and checks that the card offers it.
 * Only then does a finger land on it through the gestures functions, and the first step that fails
 * supplies the error answer. The state answer reads the same objects without touching the screen.
 */
#include "CardCommands.h"

#include <addressbookui/ABContactViewController.h>
#include <addressbookui/ABPersonViewController_Modern.h>
#include <addressbookui/ABUnknownPersonViewController_Modern.h>
#include <runtime/MessageSend.h>
#include <uikit/UINavigationController.h>

#include <string_view>

#include "FingerGestures.h"
#include "HomeScreen.h"

namespace sim::script {
namespace {

// cardState() compares this with the class name of the card object itself, so a card of any other
// class, a superclass included, is reported as "unknown".
constexpr std::string_view personCardClass = "TLVelmoraPersonViewController_Modern";

// The two controllers are tried in turn, as each has its own content(). A controller of neither
// type gives null, which the callers take to mean that no contact card is shown.
RefPtr<ABContactViewController> contentOf(const RefPtr<UIViewController>& card)
{
    if (auto known = dynamicDowncast<ABPersonViewController_Modern>(card))
        return known->content();
    if (auto unknown = dynamicDowncast<ABUnknownPersonViewController_Modern>(card))
        return unknown->content();
    return nullptr;
}

// The card a person sees, or the reason there is none.
RefPtr<ABContactViewController> shownCard(std::string& why)
{
    auto card = contactCard();
    auto content = contentOf(card);
    // The reason is written only on failure, so a caller must test the returned content and not
    // the string.
    if (!content)
        why = "no contact card is shown";
    return content;
}

// Passes a missing card on as null, so that callers can test the item alone.
RefPtr<UINavigationItem> navigationItemOf(const RefPtr<UIViewController>& card)
{
    return card ? card->navigationItem() : nullptr;
}

// The item of the property key ("phoneNumbers") at the index in the
// arguments (0 when not given), or the reason there is none.
RefPtr<ABPropertyGroupItem> itemIn(
    ABContactViewController& content, const Arguments& arguments, size_t at, std::string& why)
{
    // The property word is at position 0 for "card action" but at 1 for "card transport", whose
    // first word names the button.
    const std::string& key = arguments.text(at);
    ABPropertyID property = addressbookui::propertyForKey(key);
    // A negative identifier marks a key that the address book does not know.
    if (property < 0) {
        why = "no property \"" + key
            + "\": phoneNumbers, emailAddresses, urlAddresses, birthdays, dates or socialProfiles";
        return nullptr;
    }
    // Only an index that was left out becomes 0; one that was given but cannot be read stays empty
    // and is refused below. For "card transport audio phoneNumbers 1", at is 1 and the count is 3,
    // so the word at position 2 is read and gives 1.
    auto index = arguments.count() > at + 1 ? arguments.index(at + 1) : std::optional<long>(0);
    auto items = content.itemsOf(property);
    // The empty case is tested before the index is used. Since index() gives no negative numbers,
    // the cast keeps the value: with two items 0 and 1 pass, while 2 is answered with "the card
    // has 2 phoneNumbers (from 0)".
    if (!index || size_t(*index) >= items.size()) {
        why = "the card has " + std::to_string(items.size()) + " " + key + " (from 0)";
        return nullptr;
    }
    return items[size_t(*index)];
}

// A finger on the value of the card's row, beside its transport buttons.
Answer action(const Arguments& arguments)
{
    std::string why;
    auto content = shownCard(why);
    // Without a card itemIn() is not called, so the reason from shownCard() is kept and one test
    // of the item covers both failures.
    auto item = content ? itemIn(*content, arguments, 0, why) : nullptr;
    if (!item)
        return error(why);
    if (!content->options().allowsActions)
        return error("the card offers no actions");
    // The tap is aimed by the frame of the value's label, so the layout has to be done before that
    // frame is read.
    gestures::layOutScreen();
    auto cell = content->cellFor(item.get());
    if (!cell)
        return error("the card does not show that value");
    // A long card scrolls, and the finger can only land on a row that is on the screen.
    gestures::bringIntoView(cell.get());
    return okUnless(gestures::tapPart(cell.get(), cell->valueLabel()->frame(), "the value"));
}

// The title both finds the row and names it when the tap fails; missing is the whole error for a
// card without that row.
Answer actionRow(const std::string& title, const char* missing)
{
    std::string why;
    auto content = shownCard(why);
    if (!content)
        return error(why);
    auto row = content->actionRow(title);
    if (!row)
        return error(missing);
    gestures::bringIntoView(row.get());
    return okUnless(gestures::tapView(row.get(), "the card's " + title + " row"));
}

Answer transport(const Arguments& arguments)
{
    // The result is a position in this list, not the word, and it is used as an index further
    // down.
    auto button = arguments.choice(0, {"message", "video", "audio"});
    if (!button)
        return error("card transport takes message, video or audio");
    std::string why;
    auto content = shownCard(why);
    // Position 1 holds the property here, and an optional index follows it at 2.
    auto item = content ? itemIn(*content, arguments, 1, why) : nullptr;
    if (!item)
        return error(why);
    auto cell = content->cellFor(item.get());
    // In the same order as the words given to choice() above, and the two must change together:
    // "video" is 1 there and picks FaceTimeVideo here.
    const ABPropertySimpleTransportCell::Transport transports[] = {ABPropertySimpleTransportCell::Message,
        ABPropertySimpleTransportCell::FaceTimeVideo, ABPropertySimpleTransportCell::FaceTimeAudio};
    auto control = cell ? cell->button(transports[*button]) : nullptr;
    // A hidden button counts as absent, because a person could not press it.
    if (!control || control->isHidden())
        return error("the value has no " + arguments.text(0) + " button");
    gestures::bringIntoView(control.get());
    return okUnless(gestures::tapView(control.get(), "the " + arguments.text(0) + " button"));
}

// A button of the card's bar, by the system item it must be: a finger on its title.
Answer pressBarButton(bool left, UIBarButtonSystemItem wanted, const char* missing)
{
    auto card = contactCard();
    auto item = navigationItemOf(card);
    if (!item)
        return error("no contact card is shown");
    auto button = left ? item->leftBarButtonItem() : item->rightBarButtonItem();
    auto navigation = card ? card->navigationController() : nullptr;
    // Edit and Done share the right side of the bar, so a button being there is not enough: the
    // system item tells which one it is. While Edit is shown, "card done" ends here with "the card
    // is not being edited". A disabled button is refused in the same way.
    if (!button || button->systemItem() != wanted || !button->isEnabled() || !navigation)
        return error(missing);
    auto bar = navigation->navigationBar();
    gestures::layOutScreen();
    auto title = left ? bar->leftLabel() : bar->rightLabel();
    return okUnless(gestures::tapPart(bar.get(), title->frame(), missing));
}

} // namespace

// Gives the top controller of whatever navigation controller is presented, without checking that
// it is a card; contentOf() makes that check. If nothing is presented, or something other than a
// navigation controller, the result is null.
RefPtr<UIViewController> contactCard()
{
    auto navigation = dynamicDowncast<UINavigationController>(
        msgSend<RefPtr<NSObject>>(recentCallsScreen(), "presentedViewController"_sel));
    return navigation ? navigation->topViewController() : nullptr;
}

Answer cardState()
{
    auto card = contactCard();
    auto content = contentOf(card);
    // Having no card is an ordinary state, so the answer is null and not an error.
    if (!content)
        return nullptr;
    // A string that is absent becomes null, which keeps it apart from one that is present but
    // empty.
    auto text
        = [](const RefPtr<NSString>& string) { return string ? Answer(string->utf8()) : Answer(nullptr); };
    auto highlighted = content->highlightedItem();
    Answer items = Answer::array();
    for (auto& item : content->items()) {
        auto key = item->propertyKey();
        items.push_back({{"property", key ? key->utf8() : ""}, {"label", text(item->displayLabel())},
            {"value", text(item->displayValue())}});
    }
    auto navigation = navigationItemOf(card);
    auto left = navigation ? navigation->leftBarButtonItem() : nullptr;
    auto right = navigation ? navigation->rightBarButtonItem() : nullptr;
    bool known = std::string_view(object_getClassName(card.get())) == personCardClass;
    // A card may have no highlight, so the pointer is tested before its important flag is read,
    // and "important" is then false.
    return {{"kind", known ? "known" : "unknown"}, {"name", text(content->displayName())},
        {"highlighted", highlighted ? text(highlighted->displayValue()) : Answer(nullptr)},
        {"important", content->highlight() && content->highlight()->important},
        {"message", text(content->message())}, {"editing", card->isEditing()},
        {"left", left ? text(left->title()) : Answer(nullptr)},
        {"right", right ? text(right->title()) : Answer(nullptr)}, {"items", std::move(items)}};
}

// Every name has two words, which CommandTable::find() joins before it looks them up. The two
// numbers are the fewest and the most arguments, checked before the handler runs, so the handlers
// read their required words without counting them.
void addCardCommands(CommandTable& table)
{
    table.add({"card action", "PROPERTY [INDEX]",
        "tap a value of the card (PROPERTY: phoneNumbers, emailAddresses, urlAddresses, birthdays, dates, "
        "socialProfiles; INDEX from 0)",
        1, 2, Effect::Acts, action});
    table.add({"card message", "", "the card's Send Message row", 0, 0, Effect::Acts, [](const Arguments&) {
                   return actionRow(
                       ABContactViewController::sendMessageTitle(), "the card offers no Send Message");
               }});
    table.add({"card facetime", "", "the card's FaceTime row", 0, 0, Effect::Acts, [](const Arguments&) {
                   return actionRow(ABContactViewController::faceTimeTitle(), "the card offers no FaceTime");
               }});
    table.add({"card transport", "message|video|audio PROPERTY [INDEX]",
        "a transport button beside a number or an address", 2, 3, Effect::Acts, transport});
    table.add({"card cancel", "", "the card's Cancel button", 0, 0, Effect::Acts, [](const Arguments&) {
                   return pressBarButton(
                       true, UIBarButtonSystemItemCancel, "the card shows no Cancel button");
               }});
    table.add({"card edit", "", "the card's Edit button", 0, 0, Effect::Acts, [](const Arguments&) {
                   return pressBarButton(false, UIBarButtonSystemItemEdit, "the card shows no Edit button");
               }});
    table.add({"card done", "", "the card's Done button, which ends editing", 0, 0, Effect::Acts,
        [](const Arguments&) {
            return pressBarButton(false, UIBarButtonSystemItemDone, "the card is not being edited");
        }});
}

} // namespace sim::script
