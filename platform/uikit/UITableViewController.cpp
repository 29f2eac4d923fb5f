/*
 * Builds a table, wires it to the controller and passes editing and appearance on to it. The table
 * has no field of its own: it is the controller's view, so tableView asks for that and casts it.
 * loadView hands the new table to setTableView:, which makes the connections and then installs it
 * as the view. These steps are sent as messages, so a subclass's overrides take part.
 */
#include "UITableViewController.h"

#include "UIScreen.h"

VM_DEFINE_CLASS(UITableViewController)

void UITableViewController::registerClass(rt::ClassBuilder<UITableViewController>& b)
{
    b.method<&UITableViewController::initWithNibNameBundle>("initWithNibName:bundle:");
    b.method<&UITableViewController::initWithStyle>("initWithStyle:");
    b.method<&UITableViewController::loadView>("loadView");
    b.method<&UITableViewController::tableView>("tableView");
    b.method<&UITableViewController::setTableView>("setTableView:");
    b.method<&UITableViewController::setEditingAnimated>("setEditing:animated:");
    b.method<&UITableViewController::viewWillAppear>("viewWillAppear:");
    b.method<&UITableViewController::clearsSelectionOnViewWillAppear>("clearsSelectionOnViewWillAppear");
    b.method<&UITableViewController::setClearsSelectionOnViewWillAppear>(
        "setClearsSelectionOnViewWillAppear:");
}

RefPtr<NSObject> UITableViewController::initWithNibNameBundle(NSObject* nibName, NSObject* bundle)
{
    return msgSendSuper<RefPtr<NSObject>>(
        this, UIViewController::classObject(), "initWithNibName:bundle:"_sel, nibName, bundle);
}

RefPtr<NSObject> UITableViewController::initWithStyle(NSInteger style)
{
    // Sent to this object, so a subclass's own initWithNibName:bundle: runs too. The style is
    // stored after it returns; a view loaded during that call would still get the plain style.
    auto self = msgSend<RefPtr<NSObject>>(this, "initWithNibName:bundle:"_sel, nullptr, nullptr);
    if (self)
        m_style = style;
    return self;
}

void UITableViewController::loadView()
{
    auto allocated = msgSend<RefPtr<NSObject>>(UITableView::classObject(), "alloc"_sel);
    auto table = msgSend<RefPtr<NSObject>>(allocated, "initWithFrame:style:"_sel,
        msgSend<CGRect>(UIScreen::mainScreen(), "bounds"_sel), m_style);
    msgSend(this, "setTableView:"_sel, table.get());
}

RefPtr<UITableView> UITableViewController::tableView()
{
    // Null when the view is something other than a table.
    return dynamicDowncast<UITableView>(msgSend<RefPtr<UIView>>(this, "view"_sel));
}

void UITableViewController::setTableView(NSObject* object)
{
    auto* table = dynamicDowncast<UITableView>(object);
    if (table) {
        // Connected before the table becomes the view, so it already has its source of rows when
        // it is installed. An object that is not a table skips this but is still set as the view.
        msgSend(table, "setDataSource:"_sel, static_cast<NSObject*>(this));
        msgSend(table, "setDelegate:"_sel, static_cast<NSObject*>(this));
    }
    msgSend(this, "setView:"_sel, object);
}

void UITableViewController::setEditingAnimated(bool editing, bool animated)
{
    msgSendSuper(this, UIViewController::classObject(), "setEditing:animated:"_sel, editing, animated);
    // The table gets the same two values once the superclass has handled them.
    msgSend(tableView(), "setEditing:animated:"_sel, editing, animated);
}

void UITableViewController::viewWillAppear(bool animated)
{
    msgSendSuper(this, UIViewController::classObject(), "viewWillAppear:"_sel, animated);
    auto table = tableView();
    // A table loads its data on first need, a layout's included: one that
    // has not yet is loaded now, one that has keeps what it read.
    if (table && !table->hasLoadedData()) {
        msgSend(table, "reloadData"_sel);
    } else if (m_clearsSelectionOnViewWillAppear) {
        // Reached when the data was loaded before this appearance. With no row selected there is
        // no index path and nothing is sent; otherwise the deselection is animated just when the
        // appearance is.
        if (auto selected = msgSend<RefPtr<NSIndexPath>>(table, "indexPathForSelectedRow"_sel))
            msgSend(table, "deselectRowAtIndexPath:animated:"_sel, selected.get(), animated);
    }
}
