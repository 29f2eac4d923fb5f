/*
 * Keeps an ordered list of distinct controllers and one selected index, and shows the selected
 * controller's view in a content area under a segmented control. A change to the list gives new
 * controllers a page through addPage() and then has updateSegments() build a fresh control from
 * the titles. A new selection goes through the _setSelectedSegmentIndex: message, which pairs the
 * appearance calls of the old and new mode and swaps the visible page. The list may be filled
 * before the view exists: addPage() and updateSegments() do nothing until loadView() has made
 * their containers, and loadView() then runs both.
 */
#include "SBModeViewController.h"

#include <runtime/MainThread.h>

#include <foundation/NSString.h>
#include <uikit/UIColor.h>

#include <algorithm>

VM_DEFINE_CLASS(SBModeViewController)

void SBModeViewController::registerClass(rt::ClassBuilder<SBModeViewController>& b)
{
    using C = SBModeViewController;
    b.method<&C::viewControllers>("viewControllers");
    b.method<&C::setViewControllers>("setViewControllers:");
    b.method<&C::addViewController>("addViewController:");
    b.method<&C::selectedViewController>("selectedViewController");
    b.method<&C::setSelectedViewControllerAnimated>("setSelectedViewController:animated:");
    b.method<&C::setSelectedSegmentIndex>("_setSelectedSegmentIndex:");
    b.method<&C::segmentedControlValueChanged>("_segmentedControlValueChanged:");
    b.method<&C::loadView>("loadView");
    b.method<&C::viewWillAppear>("viewWillAppear:");
    b.method<&C::viewDidAppear>("viewDidAppear:");
    b.method<&C::viewWillDisappear>("viewWillDisappear:");
    b.method<&C::viewDidDisappear>("viewDidDisappear:");
    b.ivar<&C::m_segmentedControl>("_segmentedControl");
    b.ivar<&C::m_contentView>("_contentView");
}

RefPtr<NSArray> SBModeViewController::viewControllers() const
{
    // The caller gets a new array, so later changes to the list do not show in it.
    return NSArray::create(NSArray::Objects(m_controllers.begin(), m_controllers.end()));
}

NSInteger SBModeViewController::indexOf(const NSObject* controller) const
{
    // Matches by identity, not equality. The list holds no null entries, so a null controller
    // gives -1 too; setViewControllers() relies on this when nothing was selected.
    auto it = std::find_if(m_controllers.begin(), m_controllers.end(),
        [&](const RefPtr<UIViewController>& c) { return c.get() == controller; });
    return it == m_controllers.end() ? -1 : NSInteger(it - m_controllers.begin());
}

UIViewController* SBModeViewController::selected() const
{
    // The range check covers both -1 and an index left over from a longer list. While
    // setViewControllers() swaps a list of three for a list of one, an old index of 2 gives null
    // here.
    return m_selectedIndex >= 0 && size_t(m_selectedIndex) < m_controllers.size()
        ? m_controllers[size_t(m_selectedIndex)].get()
        : nullptr;
}

RefPtr<NSObject> SBModeViewController::selectedViewController() const
{
    return selected();
}

void SBModeViewController::setViewControllers(NSObject* object)
{
    rt::assertIsMainThread();
    auto* list = dynamicDowncast<NSArray>(object);
    // Held by reference because the list that owns it is replaced below, and it is still looked up
    // afterwards.
    RefPtr<UIViewController> wasSelected = selected();
    std::vector<RefPtr<UIViewController>> kept;
    // Anything but an array counts as an empty list. Elements that are not view controllers are
    // dropped, and a repeated one keeps its first place: A, B, A becomes A, B.
    for (const auto& element : list ? list->objects() : NSArray::Objects {}) {
        auto controller = dynamicDowncast<UIViewController>(element);
        if (controller && std::find(kept.begin(), kept.end(), controller) == kept.end())
            kept.push_back(controller);
    }
    for (auto& old : m_controllers) {
        if (std::find(kept.begin(), kept.end(), old) != kept.end())
            continue;
        // Only the selected mode of a visible centre has had its appear calls, so only it is told
        // to disappear, and before its page is taken out.
        if (old == wasSelected && isVisible()) {
            msgSend(old, "beginAppearanceTransition:animated:"_sel, false, false);
            msgSend(old, "endAppearanceTransition"_sel);
        }
        if (old->isViewLoaded())
            msgSend(old->view(), "removeFromSuperview"_sel);
    }
    m_controllers = std::move(kept);
    // The index still belongs to the old list here, so the hidden flag a new page gets is
    // provisional; the page is shown or hidden again once the index is settled.
    for (auto& controller : m_controllers)
        addPage(controller.get());
    NSInteger stillThere = indexOf(wasSelected.get());
    // The same mode stays on screen, so only its index moves and no appearance calls are sent.
    // With A, B and B selected, the new list B, C moves the index from 1 to 0.
    if (stillThere >= 0) {
        m_selectedIndex = stillThere;
        updateSegments();
        return;
    }
    // Must come before the selection below: if the old index were 0, choosing 0 would count as no
    // change and the new first mode would never appear. It also keeps the removed mode from being
    // told to disappear twice.
    m_selectedIndex = -1;
    updateSegments();
    if (!m_controllers.empty())
        msgSend(this, "_setSelectedSegmentIndex:"_sel, 0);
}

void SBModeViewController::addViewController(NSObject* object)
{
    rt::assertIsMainThread();
    auto controller = dynamicDowncast<UIViewController>(RefPtr<NSObject>(object));
    // Appending leaves the earlier indexes valid. The new mode is not selected, even when it is
    // the first in the list.
    if (!controller || indexOf(controller.get()) >= 0)
        return;
    m_controllers.push_back(controller);
    addPage(controller.get());
    updateSegments();
}

void SBModeViewController::setSelectedViewControllerAnimated(NSObject* controller, bool)
{
    // The animated argument is not used; the pages swap at once. A controller outside the list is
    // ignored.
    NSInteger index = indexOf(controller);
    if (index >= 0)
        msgSend(this, "_setSelectedSegmentIndex:"_sel, int(index));
}

void SBModeViewController::setSelectedSegmentIndex(int index)
{
    rt::assertIsMainThread();
    // Choosing the current index again stops here, so a mode never gets a second round of
    // appearance calls for it.
    if (index < 0 || size_t(index) >= m_controllers.size() || index == m_selectedIndex)
        return;
    RefPtr<UIViewController> old = selected();
    RefPtr<UIViewController> next = m_controllers[size_t(index)];
    // Read once, so the old mode's begin and end calls are either both sent or both left out,
    // whatever the controllers do in between.
    bool shown = isVisible();
    if (old && shown)
        msgSend(old, "beginAppearanceTransition:animated:"_sel, false, false);
    if (shown)
        msgSend(next, "beginAppearanceTransition:animated:"_sel, true, false);
    // Moved only after the begin calls, so selected() still names the old mode while they run.
    // showSelectedPage() reads the new value, so it has to follow.
    m_selectedIndex = index;
    showSelectedPage();
    msgSend(m_segmentedControl, "setSelectedSegmentIndex:"_sel, NSInteger(index));
    if (old && shown)
        msgSend(old, "endAppearanceTransition"_sel);
    // While the centre is still coming in, the mode appears with it.
    if (shown && m_appeared)
        msgSend(next, "endAppearanceTransition"_sel);
}

void SBModeViewController::segmentedControlValueChanged(NSObject* control)
{
    auto index = msgSend<NSInteger>(control, "selectedSegmentIndex"_sel);
    msgSend(this, "_setSelectedSegmentIndex:"_sel, int(index));
}

void SBModeViewController::loadView()
{
    // The size is only a starting point that the masks below stretch from: the header keeps its
    // height of 44 and the content takes the other 436.
    auto view = makeView(CGRectMake(0, 0, 320, 480));
    view->setOpaque(false);
    CGFloat width = view->bounds().size.width;
    m_headerView = makeView(CGRectMake(0, 0, width, headerHeight));
    m_headerView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    m_headerView->setOpaque(false);
    view->addSubview(m_headerView.get());
    m_contentView = makeView(CGRectMake(0, headerHeight, width, view->bounds().size.height - headerHeight));
    m_contentView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_contentView->setOpaque(false);
    m_contentView->setClipsToBounds(true);
    view->addSubview(m_contentView.get());
    msgSend(this, "setView:"_sel, view.get());
    // Controllers that joined before the view was loaded were passed over by addPage() and get
    // their pages now.
    for (auto& controller : m_controllers)
        addPage(controller.get());
    updateSegments();
}

void SBModeViewController::addPage(UIViewController* controller)
{
    if (!m_contentView)
        return;
    auto page = msgSend<RefPtr<UIView>>(controller, "view"_sel);
    // A page already in place keeps its frame, so running addPage() over the whole list again is
    // harmless.
    if (!page || page->superview() == m_contentView)
        return;
    // The content view's bounds, not its frame: the page is placed in the content view's own
    // coordinates and so is not pushed down by the header a second time.
    msgSend(page, "setFrame:"_sel, m_contentView->bounds());
    msgSend(page, "setAutoresizingMask:"_sel,
        NSUInteger(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight));
    msgSend(page, "setHidden:"_sel, controller != selected());
    msgSend(m_contentView, "addSubview:"_sel, page.get());
}

void SBModeViewController::showSelectedPage()
{
    for (auto& controller : m_controllers) {
        if (controller->isViewLoaded())
            msgSend(controller->view(), "setHidden:"_sel, controller.get() != selected());
    }
}

// The header's control has one segment per mode; it is made again when the
// modes change.
void SBModeViewController::updateSegments()
{
    if (!m_headerView)
        return;
    NSArray::Objects titles;
    for (auto& controller : m_controllers) {
        auto title = msgSend<RefPtr<NSObject>>(controller, "title"_sel);
        // A missing title still takes a segment, because segment numbers are used directly as
        // indexes into m_controllers.
        titles.push_back(title ? title : RefPtr<NSObject>(NSString::create("")));
    }
    if (m_segmentedControl)
        msgSend(m_segmentedControl, "removeFromSuperview"_sel);
    auto allocated = msgSend<RefPtr<NSObject>>(UISegmentedControl::classObject(), "alloc"_sel);
    m_segmentedControl = dynamicDowncast<UISegmentedControl>(
        msgSend<RefPtr<NSObject>>(allocated, "initWithItems:"_sel, NSArray::create(titles).get()));
    if (!m_segmentedControl)
        return;
    CGFloat width = m_headerView->bounds().size.width;
    // In a header 320 wide the control is 304 wide and 28 high.
    msgSend(m_segmentedControl, "setFrame:"_sel, CGRectMake(8, 8, width - 16, headerHeight - 16));
    msgSend(m_segmentedControl, "setAutoresizingMask:"_sel, NSUInteger(UIViewAutoresizingFlexibleWidth));
    msgSend(m_segmentedControl, "setTintColor:"_sel, UIColor::whiteColor(nullptr).get());
    // Set before the target is added, so bringing the new control to the current index cannot come
    // back as a selection. An index of -1 leaves no segment selected.
    msgSend(m_segmentedControl, "setSelectedSegmentIndex:"_sel, m_selectedIndex);
    msgSend(m_segmentedControl, "addTarget:action:forControlEvents:"_sel, static_cast<NSObject*>(this),
        "_segmentedControlValueChanged:"_sel, NSUInteger(UIControlEventValueChanged));
    m_headerView->addSubview(m_segmentedControl.get());
    showSelectedPage();
}

void SBModeViewController::viewWillAppear(bool animated)
{
    // Until viewDidAppear() sets this again, a newly selected mode gets its begin call but not its
    // end call.
    m_appeared = false;
    msgSend(selected(), "beginAppearanceTransition:animated:"_sel, true, animated);
}

void SBModeViewController::viewDidAppear(bool)
{
    m_appeared = true;
    // Goes to whichever mode is selected by now, which completes the appearance of one chosen
    // while the centre was still coming in.
    msgSend(selected(), "endAppearanceTransition"_sel);
}

void SBModeViewController::viewWillDisappear(bool animated)
{
    msgSend(selected(), "beginAppearanceTransition:animated:"_sel, false, animated);
}

void SBModeViewController::viewDidDisappear(bool)
{
    m_appeared = false;
    msgSend(selected(), "endAppearanceTransition"_sel);
}
