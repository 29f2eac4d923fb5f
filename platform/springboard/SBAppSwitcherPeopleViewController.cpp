/*
 * Flattens the data source's sections into one list of people and draws it as a row of columns,
 * made lazily as they come into view. The people, columns and name labels share one index, and
 * m_expanded is an index into the same list, or -1. Taps and launches change the expansion through
 * tappedExpandCollapseForItem, after which showExpansion dims the other columns and rebuilds the
 * action buttons. A data source must be set and configured before configurePeopleScrollView reads
 * it, and that method must run again for changed people to show.
 */
#include "SBAppSwitcherPeopleViewController.h"

#include <runtime/MainThread.h>

#include <foundation/NSArray.h>
#include <uikit/UIApplication.h>
#include <uikit/UIFont.h>
#include <uikit/UILabel.h>
#include <uikit/UIScreen.h>
#include <uikit/UITapGestureRecognizer.h>

#include <algorithm>
#include <cmath>

#include "SBAppSwitcherPeopleScrollView.h"

VM_DEFINE_CLASS(SBAppSwitcherPeopleViewController)

void SBAppSwitcherPeopleViewController::registerClass(rt::ClassBuilder<SBAppSwitcherPeopleViewController>& b)
{
    using C = SBAppSwitcherPeopleViewController;
    b.method<&C::loadView>("loadView");
    b.method<&C::activeDataSource>("activeDataSource");
    b.method<&C::setActiveDataSource>("setActiveDataSource:");
    b.method<&C::configureDataSourceIfNecessaryAndPossible>("_configureDataSourceIfNecessaryAndPossible");
    b.method<&C::configurePeopleScrollView>("_configurePeopleScrollView");
    b.method<&C::configureGestureRecognizers>("_configureGestureRecognizers");
    b.method<&C::legibilitySettings>("legibilitySettings");
    b.method<&C::setLegibilitySettings>("setLegibilitySettings:");
    b.method<&C::switcherWillBePresented>("switcherWillBePresented:");
    b.method<&C::tappedExpandCollapseForItem>("tappedExpandCollapseForItem:");
    b.method<&C::launchURL>("launchURL:");
    b.method<&C::actionButtonTapped>("_actionButtonTapped:");
    b.method<&C::handleTap>("_handleTap:");
}

namespace {

// Vertical positions within a column: the avatar covers 30 to 84, the name 90 to 106 and the
// action buttons 116 to 144, so a change to one height can make it run into the next.
constexpr CGFloat avatarSize = 54;
constexpr CGFloat avatarY = 30;
constexpr CGFloat nameY = 90;
constexpr CGFloat actionsY = 116;
constexpr CGFloat actionWidth = 58;
constexpr CGFloat actionHeight = 28;
constexpr CGFloat actionGap = 4;
constexpr CGFloat dimmedAlpha = 0.35;

const char* actionTitle(const std::string& action)
{
    if (action == "call")
        return "Call";
    if (action == "message")
        return "Message";
    if (action == "facetime")
        return "FaceTime";
    // Whatever is not one of the three names above gets this title, so a new kind of action needs
    // its own case.
    return "Audio";
}

RefPtr<UILabel> makeLabel(CGRect frame, NSString* text, RefPtr<UIFont> font, NSObject* colour)
{
    auto label = makeView<UILabel>(frame);
    msgSend(label, "setText:"_sel, static_cast<NSObject*>(text));
    msgSend(label, "setFont:"_sel, font.get());
    msgSend(label, "setTextColor:"_sel, colour);
    msgSend(label, "setTextAlignment:"_sel, NSInteger(NSTextAlignmentCenter));
    msgSend(label, "setBackgroundColor:"_sel, UIColor::create(0, 0, 0, 0).get());
    return label;
}

} // namespace

void SBAppSwitcherPeopleViewController::loadView()
{
    CGFloat width = msgSend<CGRect>(UIScreen::mainScreen(), "bounds"_sel).size.width;
    auto view = makeView<SBAppSwitcherPeopleScrollView>(CGRect {{0, 0}, {width, rowHeight}});
    msgSend(view, "setBackgroundColor:"_sel, UIColor::create(0, 0, 0, 0).get());
    // The view needs its controller before it is laid out or queried; without one it makes no
    // columns and reports nobody.
    view->setController(this);
    msgSend(this, "setView:"_sel, static_cast<NSObject*>(view.get()));
}

void SBAppSwitcherPeopleViewController::setActiveDataSource(NSObject* dataSource)
{
    rt::assertIsMainThread();
    // Comparing addresses avoids touching the old source, which may already be freed. Setting the
    // same source again keeps its configured state, so it is not reloaded.
    if (dataSource == m_dataSource.address())
        return;
    m_dataSource = dataSource;
    m_dataSourceConfigured = false;
}

void SBAppSwitcherPeopleViewController::configureDataSourceIfNecessaryAndPossible()
{
    rt::assertIsMainThread();
    if (m_dataSourceConfigured || m_dataSource.isNull())
        return;
    // get() reports a source that was freed while still set here, naming loadPeople as the message
    // it was about to receive.
    auto dataSource = m_dataSource.get("loadPeople");
    if (respondsToSelector(dataSource.get(), "loadPeople"_sel))
        msgSend(dataSource, "loadPeople"_sel);
    // Set even when the source has no loadPeople, so that it is not asked again until another
    // source is set.
    m_dataSourceConfigured = true;
}

RefPtr<UIColor> SBAppSwitcherPeopleViewController::nameColor() const
{
    // Opaque black stands in until legibility settings are given, or when they are of another
    // class.
    return m_legibility ? m_legibility->primaryColor() : UIColor::create(0, 0, 0, 1);
}

void SBAppSwitcherPeopleViewController::configurePeopleScrollView()
{
    rt::assertIsMainThread();
    m_people.clear();
    auto dataSource = m_dataSource.get("numberOfSections");
    NSInteger sections = respondsToSelector(dataSource.get(), "numberOfSections"_sel)
        ? msgSend<NSInteger>(dataSource, "numberOfSections"_sel)
        : 0;
    // Section borders are dropped here. Someone who is both recent and a favourite comes from two
    // separately created objects and so gets two columns.
    for (NSInteger section = 0; section < sections; ++section) {
        auto people = msgSend<RefPtr<NSArray>>(dataSource, "peopleInSection:"_sel, section);
        for (const auto& object : people ? people->objects() : NSArray::Objects {}) {
            if (auto person = dynamicDowncast<SBAppSwitcherPerson>(object))
                m_people.push_back(person);
        }
    }
    // The old index referred to the previous list, so it must be reset before the columns are
    // built.
    m_expanded = -1;
    buildColumns();
}

void SBAppSwitcherPeopleViewController::buildColumns()
{
    auto view = msgSend<RefPtr<UIView>>(this, "view"_sel);
    for (auto& column : m_columns) {
        if (column)
            column->removeFromSuperview();
    }
    // The slots start empty and are filled as columns are made. Both vectors must have the new
    // size before makeShownColumns indexes them.
    m_columns.assign(m_people.size(), nullptr);
    m_names.assign(m_people.size(), nullptr);
    if (auto scroll = dynamicDowncast<UIScrollView>(view))
        scroll->setContentSize({margin * 2 + personWidth * CGFloat(m_people.size()), rowHeight});
    makeShownColumns();
    showExpansion();
}

void SBAppSwitcherPeopleViewController::makeShownColumns()
{
    if (m_people.empty())
        return;
    auto view = msgSend<RefPtr<UIView>>(this, "view"_sel);
    CGRect shown = view->bounds();
    // A view that has no width yet is treated as being as wide as the screen, so the first columns
    // are made before any layout.
    CGFloat width = shown.size.width > 0 ? shown.size.width : UIScreen::mainScreen()->bounds().size.width;
    // With 70-point columns, a width of 320 and an origin 100 points past the margin, first is
    // floor(100 / 70) = 1 and last is ceil(420 / 70) = 6, so columns 1 to 5 are made. The lower
    // bound of 0 matters because the origin minus the margin is negative at the start of the row,
    // and a negative value must not be converted to size_t.
    auto first = size_t(std::max<CGFloat>(0, std::floor((shown.origin.x - margin) / personWidth)));
    auto last = size_t(std::max<CGFloat>(0, std::ceil((shown.origin.x + width - margin) / personWidth)));
    for (size_t i = first; i < std::min(last, m_people.size()); ++i) {
        if (!m_columns[i])
            makeColumn(i);
    }
}

// Expects i to be a valid index with an empty slot; calling it for a filled slot would leave the
// earlier column in the view with nothing referring to it.
void SBAppSwitcherPeopleViewController::makeColumn(size_t i)
{
    auto view = msgSend<RefPtr<UIView>>(this, "view"_sel);
    auto column = makeView(CGRect {{margin + personWidth * CGFloat(i), 0}, {personWidth, rowHeight}});
    msgSend(column, "setBackgroundColor:"_sel, UIColor::create(0, 0, 0, 0).get());
    auto avatar = makeView(CGRect {{(personWidth - avatarSize) / 2, avatarY}, {avatarSize, avatarSize}});
    msgSend(avatar, "setBackgroundColor:"_sel, UIColor::create(0.56, 0.58, 0.64, 1).get());
    // Half of the 54-point side, 27, turns the square into a circle.
    avatar->setCornerRadius(avatarSize / 2);
    avatar->addSubview(makeLabel(CGRect {{0, 0}, {avatarSize, avatarSize}}, m_people[i]->initials().get(),
        UIFont::systemFont(22), UIColor::create(1, 1, 1, 1).get())
                           .get());
    column->addSubview(avatar.get());
    auto name = makeLabel(CGRect {{0, nameY}, {personWidth, 16}}, m_people[i]->displayName().get(),
        UIFont::systemFont(12), nameColor().get());
    column->addSubview(name.get());
    // A column scrolled into view while someone else is expanded must start dimmed, as
    // showExpansion ran before it existed.
    msgSend(column, "setAlpha:"_sel, CGFloat(m_expanded < 0 || NSInteger(i) == m_expanded ? 1 : dimmedAlpha));
    view->addSubview(column.get());
    m_columns[i] = column;
    // Kept apart from the column so that setLegibilitySettings can recolour the label later.
    m_names[i] = name;
}

void SBAppSwitcherPeopleViewController::showExpansion()
{
    // The strip is rebuilt from nothing on each call, which keeps m_actionButtons and m_actions
    // the same length and in the same order.
    for (auto& button : m_actionButtons)
        button->removeFromSuperview();
    m_actionButtons.clear();
    m_actions.clear();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i])
            msgSend(m_columns[i], "setAlpha:"_sel,
                CGFloat(m_expanded < 0 || NSInteger(i) == m_expanded ? 1 : dimmedAlpha));
    }
    // With nobody expanded the work ends here, with the buttons gone and the columns back at full
    // opacity.
    if (m_expanded < 0 || size_t(m_expanded) >= m_people.size())
        return;
    auto view = msgSend<RefPtr<UIView>>(this, "view"_sel);
    m_actions = m_people[size_t(m_expanded)]->actions();
    // The last button has no gap after it: three actions take 3 * 62 - 4 = 182 points.
    CGFloat stripWidth = CGFloat(m_actions.size()) * (actionWidth + actionGap) - actionGap;
    CGFloat centre = margin + personWidth * (CGFloat(m_expanded) + 0.5);
    CGFloat contentWidth = margin * 2 + personWidth * CGFloat(m_people.size());
    // The strip is centred under the person, then pushed back inside the content. With a centre at
    // 50 and a width of 182 it would start at -41, so it starts at 0. The lower bound is applied
    // last, so a strip wider than the content also starts at 0.
    CGFloat x = std::max<CGFloat>(0, std::min(centre - stripWidth / 2, contentWidth - stripWidth));
    for (size_t i = 0; i < m_actions.size(); ++i) {
        auto button = UIButton::buttonWithType(nullptr, 0);
        msgSend(button, "setFrame:"_sel,
            CGRect {{x + CGFloat(i) * (actionWidth + actionGap), actionsY}, {actionWidth, actionHeight}});
        msgSend(button, "setTitle:forState:"_sel,
            static_cast<NSObject*>(NSString::create(actionTitle(m_actions[i])).get()), NSUInteger(0));
        msgSend(
            button, "setTitleColor:forState:"_sel, static_cast<NSObject*>(nameColor().get()), NSUInteger(0));
        msgSend(msgSend<RefPtr<NSObject>>(button, "titleLabel"_sel), "setFont:"_sel,
            static_cast<NSObject*>(UIFont::systemFont(11).get()));
        msgSend(button, "setBackgroundColor:"_sel, UIColor::create(1, 1, 1, 0.22).get());
        button->setCornerRadius(actionHeight / 2);
        // The tag is the index into m_actions that actionButtonTapped reads back.
        msgSend(button, "setTag:"_sel, NSInteger(i));
        msgSend(button, "addTarget:action:forControlEvents:"_sel, static_cast<NSObject*>(this),
            "_actionButtonTapped:"_sel, NSUInteger(64));
        view->addSubview(button.get());
        m_actionButtons.push_back(button);
    }
}

void SBAppSwitcherPeopleViewController::configureGestureRecognizers()
{
    rt::assertIsMainThread();
    // A second recogniser would handle the same tap again and collapse the person just expanded.
    if (m_tapRecognizer)
        return;
    m_tapRecognizer = dynamicDowncast<UITapGestureRecognizer>(msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(UITapGestureRecognizer::classObject(), "alloc"_sel),
        "initWithTarget:action:"_sel, static_cast<NSObject*>(this), "_handleTap:"_sel));
    msgSend(msgSend<RefPtr<UIView>>(this, "view"_sel), "addGestureRecognizer:"_sel,
        static_cast<NSObject*>(m_tapRecognizer.get()));
}

void SBAppSwitcherPeopleViewController::setLegibilitySettings(NSObject* settings)
{
    rt::assertIsMainThread();
    m_legibility = dynamicDowncast<_UILegibilitySettings>(RefPtr<NSObject>(settings));
    // Slots of columns not made yet are empty; those labels take the new colour from nameColor()
    // when makeColumn runs.
    for (auto& name : m_names) {
        if (name)
            msgSend(name, "setTextColor:"_sel, static_cast<NSObject*>(nameColor().get()));
    }
    for (auto& button : m_actionButtons)
        msgSend(
            button, "setTitleColor:forState:"_sel, static_cast<NSObject*>(nameColor().get()), NSUInteger(0));
}

void SBAppSwitcherPeopleViewController::switcherWillBePresented(bool)
{
    rt::assertIsMainThread();
    // The row opens scrolled to its start with nobody expanded, whatever the argument says.
    msgSend(msgSend<RefPtr<NSObject>>(this, "view"_sel), "setContentOffset:"_sel, CGPoint {0, 0});
    m_expanded = -1;
    showExpansion();
}

void SBAppSwitcherPeopleViewController::tappedExpandCollapseForItem(NSObject* item)
{
    rt::assertIsMainThread();
    // People are matched by identity, not by content, so the item must be one of the objects held
    // in m_people. Nil matches nobody.
    auto found
        = std::find_if(m_people.begin(), m_people.end(), [&](auto& person) { return person.get() == item; });
    NSInteger index = found == m_people.end() ? -1 : NSInteger(found - m_people.begin());
    // With person 2 expanded, tapping 2 gives -1 and tapping 3 gives 3. An unknown item or nil
    // collapses the row.
    m_expanded = (index < 0 || index == m_expanded) ? -1 : index;
    showExpansion();
}

void SBAppSwitcherPeopleViewController::launchURL(NSObject* url)
{
    rt::assertIsMainThread();
    // Nil collapses the row before the URL is opened. It goes as a message, so a replaced
    // tappedExpandCollapseForItem: sees this too.
    msgSend(this, "tappedExpandCollapseForItem:"_sel, static_cast<NSObject*>(nullptr));
    msgSend<bool>(UIApplication::sharedApplication(), "openURL:"_sel, url);
}

RefPtr<NSArray> SBAppSwitcherPeopleViewController::displayedPeople() const
{
    // A new array, so later changes to m_people do not alter what the caller holds.
    return NSArray::create(NSArray::Objects(m_people.begin(), m_people.end()));
}

void SBAppSwitcherPeopleViewController::handleTap(NSObject* recognizer)
{
    auto view = msgSend<RefPtr<UIView>>(this, "view"_sel);
    CGPoint point = msgSend<CGPoint>(recognizer, "locationInView:"_sel, static_cast<NSObject*>(view.get()));
    // The column under the finger, whether or not it has been made yet.
    double column = std::floor((point.x - margin) / personWidth);
    // The range is checked while the value is still a double, before the conversion to an index.
    // With 70-point columns, a tap 150 points past the margin gives floor(150 / 70) = 2, the third
    // person.
    if (column < 0 || column >= double(m_people.size()) || point.y < 0 || point.y >= rowHeight)
        return;
    msgSend(this, "tappedExpandCollapseForItem:"_sel, static_cast<NSObject*>(m_people[size_t(column)].get()));
}

RefPtr<UIView> SBAppSwitcherPeopleViewController::personView(NSUInteger index) const
{
    // The result is nil both past the end and for a column not made yet.
    return index < m_columns.size() ? m_columns[index] : nullptr;
}

RefPtr<UIButton> SBAppSwitcherPeopleViewController::actionButton(NSObject* action) const
{
    auto name = dynamicDowncast<NSString>(RefPtr<NSObject>(action));
    auto found = name ? std::find(m_actions.begin(), m_actions.end(), name->utf8()) : m_actions.end();
    // The position in m_actions is also the button's position. With nobody expanded m_actions is
    // empty, so no name is found.
    return found == m_actions.end() ? nullptr : m_actionButtons[size_t(found - m_actions.begin())];
}

void SBAppSwitcherPeopleViewController::actionButtonTapped(NSObject* button)
{
    NSInteger tag = msgSend<NSInteger>(button, "tag"_sel);
    // The tag comes from the sender, so it is checked against the current actions before it is
    // used as an index.
    if (m_expanded < 0 || size_t(m_expanded) >= m_people.size() || tag < 0 || size_t(tag) >= m_actions.size())
        return;
    // The URL is obtained before launchURL: is sent, because that collapses the row and clears
    // m_actions. An action without a URL does nothing and leaves the person expanded.
    auto url = m_people[size_t(m_expanded)]->URLForAction(NSString::create(m_actions[size_t(tag)]).get());
    if (url)
        msgSend(this, "launchURL:"_sel, static_cast<NSObject*>(url.get()));
}
