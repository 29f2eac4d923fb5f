#pragma once

// The body of a contact card, which both card controllers show, scrolling
// when it is longer than the screen: an optional
// header view at the top, the name (and for an unknown caller a message
// under it), one transport cell per value in the order phones, e-mail
// addresses, web addresses, birthday, dates, social profiles (the primary
// property first when one is set), then the card's action rows.
//
// A finger that comes down on a value's row and lifts there (beside its
// transport buttons, which are buttons of their own) asks the
// contactDelegate (the card, held weakly)
//     contactViewController:shouldPerformDefaultActionForContact:property:labeledValue:
// with the property's key and the item, and when it answers YES (or does not
// answer) performs the value's default action, an ABPropertyAction whose
// delegate is this controller. The Send Message and FaceTime rows perform
// their own actions the same way, for the first number or address; the
// other action rows do nothing here.

#include <runtime/WeakPtr.h>

#include <addressbook/ABPerson.h>

#include <uikit/UIViewController.h>

#include <optional>
#include <string>
#include <vector>

#include "ABPropertyGroupItem.h"
#include "ABPropertySimpleTransportCell.h"

class ABContactViewController : public UIViewController {
    VM_DECLARE_CLASS(ABContactViewController, UIViewController)
public:
    struct Options {
        bool allowsActions {true};
        bool allowsOnlyPhoneActions {false};
        bool allowsSendingTextMessage {true};
        bool allowsAddingToAddressBook {false};
        bool allowsSharing {false};
        bool allowsAddToFavorites {false};
        bool allowsContactBlocking {false};
    };
    struct Highlight {
        ABPropertyID property {0};
        ABMultiValueIdentifier identifier {kABMultiValueInvalidIdentifier};
        bool important {false};
    };

    static RefPtr<ABContactViewController> create();
    // The body of a card: the card is its contactDelegate and parent.
    static RefPtr<ABContactViewController> createForCard(UIViewController* card);

    // What a card answers when a tap on a value asks it: the card's delegate
    // is asked `ask` (card, person, property, identifier); YES when it does
    // not answer.
    static bool askCardDelegate(NSObject* delegate, SEL ask, NSObject* card, NSObject* contact,
        NSObject* propertyKey, NSObject* labeledValue);

    RefPtr<NSObject> contactDelegate() const { return m_contactDelegate.get(); }
    void setContactDelegate(NSObject* delegate) { m_contactDelegate = delegate; }

    RefPtr<ABPerson> contact() const { return m_person; }
    void setContact(ABPerson*);
    RefPtr<UIView> headerView() const { return m_headerView; }
    void setHeaderView(UIView*);
    RefPtr<NSString> displayName() const { return m_name; }
    void setDisplayName(NSString*);
    RefPtr<NSString> message() const { return m_message; }
    void setMessage(NSString*);
    // -1 for none.
    void setPrimaryProperty(ABPropertyID property);
    const Options& options() const { return m_options; }
    Options& options() { return m_options; }
    // Sets one option and lays the card out again.
    void setOption(bool Options::*member, bool value)
    {
        m_options.*member = value;
        reloadData();
    }
    const std::optional<Highlight>& highlight() const { return m_highlight; }
    void setHighlight(std::optional<Highlight>);
    // The highlighted value, when the person has it.
    RefPtr<ABPropertyGroupItem> highlightedItem() const;

    // The values shown, in order; those of one property, in order.
    std::vector<RefPtr<ABPropertyGroupItem>> items() const;
    std::vector<RefPtr<ABPropertyGroupItem>> itemsOf(ABPropertyID) const;
    // The titles of the action rows shown.
    std::vector<std::string> actionTitles() const;
    bool offersMessage() const;
    bool offersFaceTime() const;

    // The transport cell of the item, and the row of an action title, while
    // the view is loaded: where a finger touches them.
    RefPtr<ABPropertySimpleTransportCell> cellFor(const ABPropertyGroupItem*) const;
    RefPtr<UIView> actionRow(const std::string& title) const;
    // The words of the Send Message and FaceTime rows.
    static std::string sendMessageTitle();
    static std::string faceTimeTitle();

    // From the card's view: a tap on the row or cell that was touched.
    void rowTapped(UIView*);

    // Lays the card out again from what it was given, after an option changed.
    void reloadData() { rebuild(); }

    void loadView();
    void viewWillAppear(bool animated);

protected:
    ABContactViewController() = default;

private:
    bool tapItem(ABPropertyGroupItem*);
    bool sendMessage();
    bool faceTime();
    void rebuild();
    // The item the action rows act on.
    RefPtr<ABPropertyGroupItem> firstReachableItem() const;

    WeakPtr<NSObject> m_contactDelegate;
    RefPtr<ABPerson> m_person;
    RefPtr<UIView> m_headerView;
    RefPtr<NSString> m_name;
    RefPtr<NSString> m_message;
    ABPropertyID m_primaryProperty {-1};
    Options m_options;
    std::optional<Highlight> m_highlight;
    std::vector<RefPtr<ABPropertySimpleTransportCell>> m_cells;
    std::vector<std::pair<std::string, RefPtr<UIView>>> m_actionRows;
};
