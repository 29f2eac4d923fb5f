#pragma once

// The app switcher's row of people: one 70-point column per person of its
// active data source's sections (a monogram and the name), in a 162-point
// high horizontal scroll view (SBAppSwitcherPeopleScrollView) whose content
// is as wide as the people plus 5 points either side.
//
// A tap on a person (tappedExpandCollapseForItem: with the person) expands
// them: their action buttons show under them and the others dim; a tap on the
// expanded person, or nil, collapses. An action button sends launchURL: with
// the URL of the action (SBAppSwitcherPerson); the row's own launchURL:
// collapses the person and opens the URL through the application.
//
// Set-up, in the order the app switcher sends it, all as messages:
//
//     [row setActiveDataSource:dataSource];
//     [row _configureDataSourceIfNecessaryAndPossible]; // the data source loads its people, once
//     [row _configurePeopleScrollView];                 // the columns, from its sections
//     [row _configureGestureRecognizers];               // a tap on a person reaches the row from now on
//     [row setLegibilitySettings:[_UILegibilitySettings sharedInstanceForStyle:1]];
//     [row switcherWillBePresented:YES];                // back to the first person, collapsed
//
// The row does not keep its data source (the platform does not say it does):
// whoever sets one keeps it for as long as the row may use it.

#include <runtime/UnretainedPtr.h>

#include <uikit/UIButton.h>
#include <uikit/UITapGestureRecognizer.h>
#include <uikit/UIViewController.h>

#include <string>
#include <vector>

#include "SBAppSwitcherPerson.h"

#include "_UILegibilitySettings.h"

class SBAppSwitcherPeopleViewController : public UIViewController {
    VM_DECLARE_CLASS(SBAppSwitcherPeopleViewController, UIViewController)
public:
    static constexpr CGFloat rowHeight = 162;
    static constexpr CGFloat personWidth = 70;
    static constexpr CGFloat margin = 5;

    void loadView();

    // Not kept: the one who sets it keeps it.
    RefPtr<NSObject> activeDataSource() const { return m_dataSource.get("activeDataSource"); }
    void setActiveDataSource(NSObject*);
    void configureDataSourceIfNecessaryAndPossible();
    void configurePeopleScrollView();
    void configureGestureRecognizers();
    RefPtr<_UILegibilitySettings> legibilitySettings() const { return m_legibility; }
    void setLegibilitySettings(NSObject*);
    void switcherWillBePresented(bool animated);
    void tappedExpandCollapseForItem(NSObject* item);
    void launchURL(NSObject* url);

    RefPtr<NSArray> displayedPeople() const;
    NSInteger expandedIndex() const { return m_expanded; }
    // The column of a person, and the expanded person's button of an action
    // ("call", "message"...), for whoever wants to touch them.
    RefPtr<UIView> personView(NSUInteger index) const;
    RefPtr<UIButton> actionButton(NSObject* action) const;
    // The buttons of the expanded person, in the order of its actions.
    const std::vector<RefPtr<UIButton>>& actionButtons() const { return m_actionButtons; }
    // Makes the columns of the people in the row's view (its bounds, or a
    // screen's width before it has any): a row of thousands of favourites
    // makes the few that show. The row's view sends it at each layout.
    void makeShownColumns();

private:
    void actionButtonTapped(NSObject* button);
    void handleTap(NSObject* recognizer);
    void buildColumns();
    void makeColumn(size_t person);
    void showExpansion();
    RefPtr<UIColor> nameColor() const;

    UnretainedPtr<NSObject> m_dataSource;
    bool m_dataSourceConfigured {false};
    RefPtr<UITapGestureRecognizer> m_tapRecognizer;
    RefPtr<_UILegibilitySettings> m_legibility;
    std::vector<RefPtr<SBAppSwitcherPerson>> m_people;
    // Beside m_people; nil for a person whose column was not made.
    std::vector<RefPtr<UIView>> m_columns;
    std::vector<RefPtr<UILabel>> m_names;
    std::vector<RefPtr<UIButton>> m_actionButtons;
    std::vector<std::string> m_actions; // beside the buttons
    NSInteger m_expanded {-1};

protected:
    SBAppSwitcherPeopleViewController() = default;
};
