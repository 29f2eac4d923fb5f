/*
 * Presses the parts of the contact card over the recent-calls screen for a script, and reports
 * what the card shows as JSON. Each command looks the card up afresh through contactCard, so
 * nothing is held between commands and a card that has gone gives an error answer. Value and row
 * commands go from the card to its content controller; bar commands go through its navigation
 * item. cardState follows both paths but presses nothing. The handlers read their words by
 * position, relying on the argument counts given in addCardCommands.
 */
#include "CardCommands.h"

#include <addressbookui/ABContactViewController.h>
#include <addressbookui/ABPersonViewController_Modern.h>
#include <addressbookui/ABUnknownPersonViewController_Modern.h>
#include <runtime/MessageSend.h>
#include <uikit/UINavigationController.h>

#include <string_view>

#include "HomeScreen.h"

namespace sim::script {
namespace {

constexpr std::string_view personCardClass = "TLVelmoraPersonViewController_Modern";

// The known and the unknown card are separate controller classes, each wrapping the same kind of
// content controller. Unwrapping here lets the handlers treat both alike; any other controller on
// top of the stack gives nil and so counts as no card.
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
    // The reason is written only on failure, so a caller must look at the returned pointer, not at
    // the text, to tell whether a card was found.
    if (!content)
        why = "no contact card is shown";
    return content;
}

RefPtr<UINavigationItem> navigationItemOf(const RefPtr<UIViewController>& card)
{
    return card ? card->navigationItem() : nullptr;
}

// The item of the property key ("phoneNumbers") at the index in the
// arguments (0 when not given), or the reason there is none.
RefPtr<ABPropertyGroupItem> itemIn(
    ABContactViewController& content, const Arguments& arguments, size_t at, std::string& why)
{
    // The key sits at the given position and the index right after it, because the commands place
    // them differently. "card action phoneNumbers 1" passes 0 and reads the index from word 1;
    // "card transport video phoneNumbers 1" passes 1 and reads it from word 2.
    const std::string& key = arguments.text(at);
    ABPropertyID property = addressbookui::propertyForKey(key);
    if (property < 0) {
        why = "no property \"" + key
            + "\": phoneNumbers, emailAddresses, urlAddresses, birthdays, dates or socialProfiles";
        return nullptr;
    }
    // An index left out becomes 0, while one that is not a whole number stays empty and is refused
    // below. The count is tested first because reading a word past the end throws.
    auto index = arguments.count() > at + 1 ? arguments.index(at + 1) : std::optional<long>(0);
    auto items = content.itemsOf(property);
    // The empty case is tested before the index is read. With two phone numbers, indices 0 and 1
    // pass and 2 answers "the card has 2 phoneNumbers (from 0)"; a card without that property
    // refuses even the default 0.
    if (!index || size_t(*index) >= items.size()) {
        why = "the card has " + std::to_string(items.size()) + " " + key + " (from 0)";
        return nullptr;
    }
    return items[size_t(*index)];
}

Answer action(const Arguments& arguments)
{
    std::string why;
    auto content = shownCard(why);
    // The lookup is skipped when there is no card, so the reason from shownCard reaches the answer
    // unchanged. The same chain is used in transport.
    auto item = content ? itemIn(*content, arguments, 0, why) : nullptr;
    if (!item)
        return error(why);
    if (!content->tapItem(item.get()))
        return error("the card offers no actions");
    return ok();
}

Answer message(const Arguments&)
{
    std::string why;
    auto content = shownCard(why);
    if (!content)
        return error(why);
    return content->sendMessage() ? ok() : error("the card offers no Send Message");
}

Answer faceTime(const Arguments&)
{
    std::string why;
    auto content = shownCard(why);
    if (!content)
        return error(why);
    return content->faceTime() ? ok() : error("the card offers no FaceTime");
}

Answer transport(const Arguments& arguments)
{
    // The position of the word here is used below as an index into the transports array, so the
    // two lists must keep the same order: "video" is 1 in both.
    auto button = arguments.choice(0, {"message", "video", "audio"});
    if (!button)
        return error("card transport takes message, video or audio");
    std::string why;
    auto content = shownCard(why);
    auto item = content ? itemIn(*content, arguments, 1, why) : nullptr;
    if (!item)
        return error(why);
    auto cell = content->cellFor(item.get());
    const ABPropertySimpleTransportCell::Transport transports[] = {ABPropertySimpleTransportCell::Message,
        ABPropertySimpleTransportCell::FaceTimeVideo, ABPropertySimpleTransportCell::FaceTimeAudio};
    // The button is looked for on the cell that shows the item, so an item without a cell ends in
    // the same error as one without that button.
    auto control = cell ? cell->button(transports[*button]) : nullptr;
    // A button that is there but takes no touches is refused too, since a finger could not press
    // it either.
    if (!control || !control->acceptsTouches())
        return error("the value has no " + arguments.text(0) + " button");
    control->touchUpInside();
    return ok();
}

// A button of the card's bar, by the system item it must be.
Answer pressBarButton(bool left, UIBarButtonSystemItem wanted, const char* missing)
{
    auto item = navigationItemOf(contactCard());
    if (!item)
        return error("no contact card is shown");
    // Edit and Done are both sought on the right side, so the side alone does not say which is
    // showing. Comparing the system item keeps "card edit" from pressing Done while the card is
    // being edited, and the other way round.
    auto button = left ? item->leftBarButtonItem() : item->rightBarButtonItem();
    if (!button || button->systemItem() != wanted)
        return error(missing);
    return button->press() ? ok() : error(missing);
}

} // namespace

RefPtr<UIViewController> contactCard()
{
    // The card counts only when it is inside a presented navigation controller. The top of its
    // stack is taken, so a screen pushed over the card is what comes back, and contentOf then
    // decides whether it is a card.
    auto navigation = dynamicDowncast<UINavigationController>(
        msgSend<RefPtr<NSObject>>(recentCallsScreen(), "presentedViewController"_sel));
    return navigation ? navigation->topViewController() : nullptr;
}

Answer cardState()
{
    auto card = contactCard();
    auto content = contentOf(card);
    // The null pointer becomes JSON null, which isError does not take for an error: having no card
    // is an ordinary state.
    if (!content)
        return nullptr;
    // A missing string becomes JSON null, which keeps it apart from a string that is there but
    // empty. The property key of an item is the exception and falls back to an empty string.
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
    // The important flag is false both for a highlight that is not important and for no highlight
    // at all. The members keep the order written here, because Answer is an ordered JSON type.
    return {{"kind", known ? "known" : "unknown"}, {"name", text(content->displayName())},
        {"highlighted", highlighted ? text(highlighted->displayValue()) : Answer(nullptr)},
        {"important", content->highlight() && content->highlight()->important},
        {"message", text(content->message())}, {"editing", card->isEditing()},
        {"left", left ? text(left->title()) : Answer(nullptr)},
        {"right", right ? text(right->title()) : Answer(nullptr)}, {"items", std::move(items)}};
}

void addCardCommands(CommandTable& table)
{
    // The counts are what make the fixed positions in the handlers valid: with at least one word,
    // action can read word 0, and with at least two, transport can read words 0 and 1.
    table.add({"card action", "PROPERTY [INDEX]",
        "tap a value of the card (PROPERTY: phoneNumbers, emailAddresses, urlAddresses, birthdays, dates, "
        "socialProfiles; INDEX from 0)",
        1, 2, Effect::Acts, action});
    table.add({"card message", "", "the card's Send Message row", 0, 0, Effect::Acts, message});
    table.add({"card facetime", "", "the card's FaceTime row", 0, 0, Effect::Acts, faceTime});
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
