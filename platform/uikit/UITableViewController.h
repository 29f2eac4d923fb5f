#pragma once

// A controller whose view is a table that it feeds and steers itself (it is
// the table's data source and delegate). The table is loaded before the
// controller appears unless it already was (a layout loads it); otherwise
// the selection is cleared each time it appears;
// the controller's editing state is the table's.

#include "UITableView.h"
#include "UIViewController.h"

class UITableViewController : public UIViewController {
    VM_DECLARE_CLASS(UITableViewController, UIViewController)
public:
    RefPtr<NSObject> initWithNibNameBundle(NSObject* nibName, NSObject* bundle);
    RefPtr<NSObject> initWithStyle(NSInteger style);

    void loadView();
    RefPtr<UITableView> tableView();
    void setTableView(NSObject* tableView);
    void setEditingAnimated(bool editing, bool animated);
    void viewWillAppear(bool animated);
    bool clearsSelectionOnViewWillAppear() const { return m_clearsSelectionOnViewWillAppear; }
    void setClearsSelectionOnViewWillAppear(bool clears) { m_clearsSelectionOnViewWillAppear = clears; }

protected:
    UITableViewController() = default;

private:
    NSInteger m_style {UITableViewStylePlain};
    bool m_clearsSelectionOnViewWillAppear {true};
};
