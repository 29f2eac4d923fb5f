/*
 * Lays out the body of a contact card and turns taps on it into actions. The setters store what
 * they are given and call rebuild, which does nothing until loadView has set the view and from
 * then on replaces every subview. rebuild also records the cells and action rows it made, and
 * rowTapped looks a tapped view up in those lists. A cell leads to tapItem, which asks the contact
 * delegate first; the message and FaceTime rows act on the first reachable item. The card's layout
 * and the choice of that item both go by items and highlightedItem, so they agree.
 */
#include "ABContactViewController.h"

#include <runtime/MainThread.h>

#include <addressbook/ABPerson.h>
#include <foundation/NSBundle.h>
#include <foundation/NSString.h>
#include <uikit/UILabel.h>
#include <uikit/UIScreen.h>
#include <uikit/UIScrollView.h>
#include <uikit/UITouch.h>

#include <algorithm>

#include "ABPropertyAction.h"

namespace {

// The card's body: it scrolls when the card is longer than the screen, and
// a finger that lifts on the row or cell it came down on taps it.
class ABContactBodyView : public UIScrollView {
    VM_DECLARE_CLASS(ABContactBodyView, UIScrollView)
public:
    // Weak, since the controller is given this view as its own and a strong pointer back would
    // keep both alive. Once the controller is gone, taps do nothing.
    WeakPtr<ABContactViewController> content;

    void touchesBegan(NSObject* touches, NSObject*) { m_touched = rowAt(touches); }
    void touchesEnded(NSObject* touches, NSObject*)
    {
        // Emptying the member ends the press, and the local reference keeps the row alive while
        // the tap is handled, even if that rebuilds the card.
        auto touched = std::exchange(m_touched, nullptr);
        auto controller = content.get();
        // If the card was rebuilt while the finger was down, another view lies under it now and
        // the press counts for nothing.
        if (touched && controller && rowAt(touches) == touched)
            controller->rowTapped(touched.get());
    }
    void touchesCancelled(NSObject*, NSObject*) { m_touched = nullptr; }

protected:
    ABContactBodyView() = default;

private:
    // The front-most direct subview under the touch.
    RefPtr<UIView> rowAt(NSObject* touches)
    {
        auto touch = UITouchAnyOf(touches);
        if (!touch)
            return nullptr;
        // In this view's own coordinates, the ones its subviews' frames are in.
        CGPoint point = touch->locationInView(this);
        auto& subviews = subviewList();
        // Later subviews lie in front, so the search goes backwards. A separator added after its
        // cell is found before it, and rowTapped ignores it, as it is in neither list.
        for (auto subview = subviews.rbegin(); subview != subviews.rend(); ++subview) {
            if (CGRectContainsPoint((*subview)->frame(), point))
                return *subview;
        }
        return nullptr;
    }

    // Null between presses, and during one that came down on no subview.
    RefPtr<UIView> m_touched;
};

VM_DEFINE_CLASS(ABContactBodyView)

void ABContactBodyView::registerClass(rt::ClassBuilder<ABContactBodyView>& b)
{
    b.method<&ABContactBodyView::touchesBegan>("touchesBegan:withEvent:");
    b.method<&ABContactBodyView::touchesEnded>("touchesEnded:withEvent:");
    b.method<&ABContactBodyView::touchesCancelled>("touchesCancelled:withEvent:");
}

} // namespace

VM_DEFINE_CLASS(ABContactViewController)

void ABContactViewController::registerClass(rt::ClassBuilder<ABContactViewController>& b)
{
    b.method<&ABContactViewController::contactDelegate>("contactDelegate");
    b.method<&ABContactViewController::setContactDelegate>("setContactDelegate:");
    b.method<&ABContactViewController::contact>("contact");
    b.method<&ABContactViewController::loadView>("loadView");
    b.method<&ABContactViewController::viewWillAppear>("viewWillAppear:");
}

namespace {

// The order of the card from top to bottom. Phone numbers stand before e-mail addresses, so
// firstReachableItem prefers a number unless a primary property or a highlight says otherwise.
constexpr ABPropertyID shownProperties[] = {kABPersonPhoneProperty, kABPersonEmailProperty,
    kABPersonURLProperty, kABPersonBirthdayProperty, kABPersonDateProperty, kABPersonSocialProfileProperty};
constexpr CGFloat margin = 15;
constexpr CGFloat actionRowHeight = 44;

// The word in the user's language from the framework's bundle. Without the bundle or the word, the
// key itself is shown, such as "FACETIME".
std::string addressBookWord(const char* key)
{
    auto bundle = NSBundle::bundleWithIdentifier(nullptr, NSString::create("com.apple.AddressBook").get());
    auto word
        = bundle ? bundle->localizedStringForKey(NSString::create(key).get(), nullptr, nullptr) : nullptr;
    return word ? word->utf8() : key;
}

RefPtr<UILabel> label(CGRect frame, NSString* text, RefPtr<UIFont> font, RefPtr<UIColor> color)
{
    auto made = makeView<UILabel>(frame);
    made->setText(text);
    made->setFont(font.get());
    made->setTextColor(color.get());
    made->setOpaque(false);
    return made;
}

// Runs from the margin to the right edge: 305 points from x = 15 on a width of 320. A width below
// the margin gives 0 and not a negative length.
RefPtr<UIView> line(CGFloat y, CGFloat width)
{
    auto separator = makeView(CGRectMake(margin, y, std::max<CGFloat>(0, width - margin), 0.5));
    separator->setBackgroundColor(UIColor::create(0.78, 0.78, 0.8, 1).get());
    return separator;
}

} // namespace

// Made by the alloc and init messages, so the runtime sets it up like an object created from
// outside.
RefPtr<ABContactViewController> ABContactViewController::create()
{
    auto allocated = msgSend<RefPtr<NSObject>>(classObject(), "alloc"_sel);
    return dynamicDowncast<ABContactViewController>(msgSend<RefPtr<NSObject>>(allocated, "init"_sel));
}

// The card is made both the delegate, which is asked about taps, and the parent view controller.
RefPtr<ABContactViewController> ABContactViewController::createForCard(UIViewController* card)
{
    auto content = create();
    content->setContactDelegate(card);
    content->setParentViewController(card);
    return content;
}

// Passes a question on to a card's delegate that takes the C interface's numbers: the property key
// becomes a property id and the labelled value its entry's identifier. Each becomes -1 when it is
// missing or of another class.
bool ABContactViewController::askCardDelegate(NSObject* delegate, SEL ask, NSObject* card, NSObject* contact,
    NSObject* propertyKey, NSObject* labeledValue)
{
    // A delegate that does not implement the question agrees by default.
    if (!respondsToSelector(delegate, ask))
        return true;
    auto* key = dynamicDowncast<NSString>(propertyKey);
    auto* item = dynamicDowncast<ABPropertyGroupItem>(labeledValue);
    int property = key ? addressbookui::propertyForKey(key->utf8()) : -1;
    int identifier = item ? item->identifier() : kABMultiValueInvalidIdentifier;
    return msgSend<bool>(delegate, ask, card, contact, property, identifier);
}

void ABContactViewController::setContact(ABPerson* person)
{
    m_person = person;
    rebuild();
}

void ABContactViewController::setHeaderView(UIView* header)
{
    // Taken out here because rebuild returns early while the view is not loaded, and would leave
    // the old header where it is.
    if (m_headerView)
        m_headerView->removeFromSuperview();
    m_headerView = header;
    rebuild();
}

void ABContactViewController::setDisplayName(NSString* name)
{
    m_name = name;
    rebuild();
}

void ABContactViewController::setMessage(NSString* message)
{
    m_message = message;
    rebuild();
}

void ABContactViewController::setPrimaryProperty(ABPropertyID property)
{
    // A negative property means that none is primary; items tests for that.
    m_primaryProperty = property;
    rebuild();
}

void ABContactViewController::setHighlight(std::optional<Highlight> highlight)
{
    m_highlight = highlight;
    rebuild();
}

// The person's entries for one property, or an empty list while no person is set.
std::vector<RefPtr<ABPropertyGroupItem>> ABContactViewController::itemsOf(ABPropertyID property) const
{
    return m_person ? ABPropertyGroupItem::itemsOf(m_person.get(), property)
                    : std::vector<RefPtr<ABPropertyGroupItem>> {};
}

// Everything the card lists, in its order. With e-mail (4) as the primary property that is 4, 3,
// 22, 17, 12, 46.
std::vector<RefPtr<ABPropertyGroupItem>> ABContactViewController::items() const
{
    std::vector<RefPtr<ABPropertyGroupItem>> items;
    // The primary property need not be among the shown ones; it is listed first all the same.
    if (m_primaryProperty >= 0)
        items = itemsOf(m_primaryProperty);
    for (ABPropertyID property : shownProperties) {
        // Already listed above, so it is not shown twice.
        if (property == m_primaryProperty)
            continue;
        auto more = itemsOf(property);
        items.insert(items.end(), more.begin(), more.end());
    }
    return items;
}

// The highlight names an entry by property and identifier. If the person has no such entry, this
// is nil and no cell is marked.
RefPtr<ABPropertyGroupItem> ABContactViewController::highlightedItem() const
{
    if (!m_highlight)
        return nullptr;
    for (auto& item : itemsOf(m_highlight->property)) {
        if (item->identifier() == m_highlight->identifier)
            return item;
    }
    return nullptr;
}

// What a message or FaceTime call goes to: the highlighted entry if it is a number or an e-mail
// address, otherwise the first such entry on the card. A highlighted birthday is passed over.
RefPtr<ABPropertyGroupItem> ABContactViewController::firstReachableItem() const
{
    if (auto highlighted = highlightedItem(); highlighted
        && (highlighted->property() == kABPersonPhoneProperty
            || highlighted->property() == kABPersonEmailProperty))
        return highlighted;
    for (auto& item : items()) {
        if (item->property() == kABPersonPhoneProperty || item->property() == kABPersonEmailProperty)
            return item;
    }
    return nullptr;
}

// The row is shown and sendMessage runs on this one test, so a row on the card has an entry to
// write to.
bool ABContactViewController::offersMessage() const
{
    return m_options.allowsActions && m_options.allowsSendingTextMessage && firstReachableItem();
}

bool ABContactViewController::offersFaceTime() const
{
    return m_options.allowsActions && firstReachableItem();
}

std::string ABContactViewController::sendMessageTitle()
{
    return addressBookWord("SEND_MESSAGE");
}

std::string ABContactViewController::faceTimeTitle()
{
    return addressBookWord("FACETIME");
}

// The titles of the action rows from top to bottom. rebuild makes one row for each and keeps its
// title, by which rowTapped and actionRow know it again.
std::vector<std::string> ABContactViewController::actionTitles() const
{
    std::vector<std::string> titles;
    if (offersMessage())
        titles.push_back(sendMessageTitle());
    if (offersFaceTime())
        titles.push_back(faceTimeTitle());
    if (m_options.allowsSharing && !m_options.allowsOnlyPhoneActions)
        titles.push_back(addressBookWord("SHARE_CONTACT"));
    if (m_options.allowsAddToFavorites)
        titles.push_back(addressBookWord("ADD_TO_FAVORITES"));
    if (m_options.allowsAddingToAddressBook) {
        titles.push_back(addressBookWord("CREATE_NEW_CONTACT"));
        titles.push_back(addressBookWord("ADD_TO_EXISTING_CONTACT"));
    }
    if (m_options.allowsContactBlocking)
        titles.push_back(addressBookWord("BLOCK_THIS_CALLER"));
    return titles;
}

// Performs the default action for an entry. False means that it was not started: no item, actions
// not allowed, or the delegate said no.
bool ABContactViewController::tapItem(ABPropertyGroupItem* item)
{
    rt::assertIsMainThread();
    if (!item || !m_options.allowsActions)
        return false;
    // The delegate or the action may let go of the last reference to this controller before the
    // method ends.
    RefPtr<ABContactViewController> protect(this);
    auto delegate = m_contactDelegate.get();
    auto key = item->propertyKey();
    SEL ask = "contactViewController:shouldPerformDefaultActionForContact:property:labeledValue:"_sel;
    // The delegate has a veto; one that does not implement the question leaves the action to go
    // ahead.
    if (respondsToSelector(delegate.get(), ask)
        && !msgSend<bool>(delegate, ask, static_cast<NSObject*>(this), static_cast<NSObject*>(m_person.get()),
            static_cast<NSObject*>(key.get()), static_cast<NSObject*>(item)))
        return false;
    auto action = dynamicDowncast<ABPropertyAction>(msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(ABPropertyAction::classObject(), "alloc"_sel), "init"_sel));
    // Set before the action is performed, so that it has its delegate from the start.
    msgSend(action, "setDelegate:"_sel, static_cast<NSObject*>(this));
    msgSend(action, "performActionForItem:sender:"_sel, static_cast<NSObject*>(item),
        static_cast<NSObject*>(nullptr));
    return true;
}

namespace {

// Makes an action of the given class with its delegate already set, ready to perform.
template <typename Action> RefPtr<Action> makeAction(NSObject* delegate)
{
    auto action = dynamicDowncast<Action>(
        msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(Action::classObject(), "alloc"_sel), "init"_sel));
    msgSend(action, "setDelegate:"_sel, delegate);
    return action;
}

} // namespace

bool ABContactViewController::sendMessage()
{
    rt::assertIsMainThread();
    // Also makes sure that firstReachableItem below finds an entry.
    if (!offersMessage())
        return false;
    RefPtr<ABContactViewController> protect(this);
    auto action = makeAction<ABPropertySendMessageAction>(this);
    msgSend(action, "performActionForItem:sender:"_sel, static_cast<NSObject*>(firstReachableItem().get()),
        static_cast<NSObject*>(nullptr));
    return true;
}

bool ABContactViewController::faceTime()
{
    rt::assertIsMainThread();
    // Needs no text message option, unlike sendMessage, but does need an entry to call.
    if (!offersFaceTime())
        return false;
    RefPtr<ABContactViewController> protect(this);
    auto action = makeAction<ABPropertyFaceTimeAction>(this);
    msgSend(action, "performActionForItem:sender:"_sel, static_cast<NSObject*>(firstReachableItem().get()),
        static_cast<NSObject*>(nullptr));
    return true;
}

// Compares property and identifier rather than pointers, so an item fetched separately finds its
// cell. Both are needed: a phone number and an e-mail address may each have identifier 0.
RefPtr<ABPropertySimpleTransportCell> ABContactViewController::cellFor(const ABPropertyGroupItem* item) const
{
    for (auto& cell : m_cells) {
        auto shown = cell->item();
        if (item && shown && shown->property() == item->property()
            && shown->identifier() == item->identifier())
            return cell;
    }
    return nullptr;
}

// Null when the title was not offered at the last rebuild.
RefPtr<UIView> ABContactViewController::actionRow(const std::string& title) const
{
    for (auto& [shown, row] : m_actionRows) {
        if (shown == title)
            return row;
    }
    return nullptr;
}

void ABContactViewController::rowTapped(UIView* row)
{
    RefPtr<ABContactViewController> protect(this);
    for (auto& cell : m_cells) {
        if (cell.get() == row) {
            // The loop is left right after the tap, because an action that rebuilds the card
            // empties the list being walked.
            tapItem(cell->item().get());
            return;
        }
    }
    for (auto& [title, shown] : m_actionRows) {
        if (shown.get() != row)
            continue;
        // A row is known by its title, so the title has to come from the same function that
        // actionTitles used.
        if (title == sendMessageTitle())
            sendMessage();
        else if (title == faceTimeTitle())
            faceTime();
        return;
    }
}

void ABContactViewController::loadView()
{
    auto view = makeView<ABContactBodyView>(msgSend<CGRect>(UIScreen::mainScreen(), "bounds"_sel));
    // Set before the view goes on screen, since a tap without it is dropped.
    view->content = this;
    view->setBackgroundColor(UIColor::whiteColor(nullptr).get());
    view->setClipsToBounds(true);
    // Has to come before rebuild, which returns at once while no view is loaded.
    setView(view.get());
    rebuild();
}

void ABContactViewController::viewWillAppear(bool)
{
    // Laid out again in case the view's width has changed since loadView.
    rebuild();
}

// Lays the card out afresh from what it was given; nothing while the view is
// not loaded.
void ABContactViewController::rebuild()
{
    if (!isViewLoaded())
        return;
    auto view = msgSend<RefPtr<UIView>>(this, "view"_sel);
    // Walks a copy, because each removal changes the view's own list.
    for (auto& subview : std::vector(view->subviewList()))
        subview->removeFromSuperview();
    // Emptied along with the subviews, or cellFor and actionRow would hand out views that are no
    // longer on the card.
    m_cells.clear();
    m_actionRows.clear();
    CGFloat width = view->bounds().size.width;
    // The top edge of the next piece. Without header and message the first cell lies at 12 + 30 +
    // 8 = 50, and a message makes it 70; a header adds its height to either.
    CGFloat y = 0;
    if (m_headerView) {
        // The header chooses its own size for the card's width, and what follows starts below it.
        CGSize size = msgSend<CGSize>(m_headerView, "sizeThatFits:"_sel, CGSizeMake(width, 0));
        m_headerView->setFrame(CGRectMake(margin, 0, size.width, size.height));
        view->addSubview(m_headerView.get());
        y += size.height;
    }
    y += 12;
    view->addSubview(label(CGRectMake(margin, y, width - 2 * margin, 28), m_name.get(),
        UIFont::boldSystemFont(22), UIColor::blackColor(nullptr))
                         .get());
    y += 30;
    if (m_message) {
        view->addSubview(label(CGRectMake(margin, y, width - 2 * margin, 18), m_message.get(),
            UIFont::systemFont(14), UIColor::create(0.43, 0.43, 0.45, 1))
                             .get());
        y += 20;
    }
    y += 8;
    // Looked up once, before the loop compares each item with it.
    auto highlighted = highlightedItem();
    for (auto& item : items()) {
        auto cell = makeView<ABPropertySimpleTransportCell>(
            CGRectMake(0, y, width, ABPropertySimpleTransportCell::height));
        bool isHighlighted = highlighted && item->property() == highlighted->property()
            && item->identifier() == highlighted->identifier();
        // m_highlight is read only for the highlighted item, which exists only when it is set.
        cell->setItem(item.get(), isHighlighted, isHighlighted && m_highlight->important);
        cell->setDelegate(this);
        view->addSubview(cell.get());
        m_cells.push_back(cell);
        // Over the cell, whose background would hide it.
        view->addSubview(line(y, width).get());
        y += ABPropertySimpleTransportCell::height;
    }
    for (auto& title : actionTitles()) {
        auto row = makeView(CGRectMake(0, y, width, actionRowHeight));
        row->setOpaque(false);
        row->addSubview(label(CGRectMake(margin, 0, width - 2 * margin, actionRowHeight),
            NSString::create(title).get(), UIFont::systemFont(17), UIColor::create(0, 0.48, 1, 1))
                            .get());
        view->addSubview(row.get());
        // The title is kept with its row for rowTapped to compare.
        m_actionRows.emplace_back(title, row);
        view->addSubview(line(y, width).get());
        y += actionRowHeight;
    }
    // Closes the list under its last row; the lines above lie on the top edge of each row.
    view->addSubview(line(y, width).get());
    // The extra point leaves room for the closing line, which starts at y and is half a point
    // high.
    if (auto* scroll = dynamicDowncast<UIScrollView>(view.get()))
        scroll->setContentSize({width, y + 1});
}
