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
        this, UIViewController::classObject(), sel_registerName("initWithNibName:bundle:"), nibName, bundle);
}

RefPtr<NSObject> UITableViewController::initWithStyle(NSInteger style)
{
    auto self = msgSend<RefPtr<NSObject>>(this, "initWithNibName:bundle:", nullptr, nullptr);
    if (self)
        m_style = style;
    return self;
}

void UITableViewController::loadView()
{
    auto allocated = msgSend<RefPtr<NSObject>>(UITableView::classObject(), "alloc");
    auto table = msgSend<RefPtr<NSObject>>(
        allocated, "initWithFrame:style:", msgSend<CGRect>(UIScreen::mainScreen(), "bounds"), m_style);
    msgSend(this, "setTableView:", table.get());
}

RefPtr<UITableView> UITableViewController::tableView()
{
    return dynamicDowncast<UITableView>(msgSend<RefPtr<UIView>>(this, "view"));
}

void UITableViewController::setTableView(NSObject* object)
{
    auto* table = dynamic_cast<UITableView*>(object);
    if (table) {
        msgSend(table, "setDataSource:", static_cast<NSObject*>(this));
        msgSend(table, "setDelegate:", static_cast<NSObject*>(this));
    }
    msgSend(this, "setView:", object);
}

void UITableViewController::setEditingAnimated(bool editing, bool animated)
{
    msgSendSuper(
        this, UIViewController::classObject(), sel_registerName("setEditing:animated:"), editing, animated);
    msgSend(tableView(), "setEditing:animated:", editing, animated);
}

void UITableViewController::viewWillAppear(bool animated)
{
    msgSendSuper(this, UIViewController::classObject(), sel_registerName("viewWillAppear:"), animated);
    auto table = tableView();
    if (!m_hasAppeared) {
        m_hasAppeared = true;
        msgSend(table, "reloadData");
    } else if (m_clearsSelectionOnViewWillAppear) {
        if (auto selected = msgSend<RefPtr<NSIndexPath>>(table, "indexPathForSelectedRow"))
            msgSend(table, "deselectRowAtIndexPath:animated:", selected.get(), animated);
    }
}
