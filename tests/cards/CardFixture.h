#pragma once

#include "support/HistoryBuilder.h"
#include "support/HomeScreen.h"
#include "support/NotificationCentre.h"
#include "support/PortraitPhone.h"
#include "support/RecentCallRows.h"
#include "support/SimulatedDevice.h"
#include "support/SpringBoardApp.h"
#include "support/Touches.h"

#include <addressbook/ABAddressBookStore.h>
#include <addressbookui/ABContactViewController.h>
#include <addressbookui/ABPropertyURLs.h>
#include <uikit/UINavigationController.h>

#include <TLVelmoraUtils.h>

#include <gtest/gtest.h>

#include "ContactCard.h"

// The home screen with the plug-in's rows, a device whose passcode is 1234,
// and an address book that knows Anna Smith: two numbers, an address, a web
// address, a birthday, an anniversary and a social profile. Cards are opened
// from the recent-calls list in the Notification Center.
class CardTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto book = addressbook::ABAddressBookStore::openForWriting();
        ASSERT_TRUE(book);
        anna = book->addPerson("Anna", "Smith", "");
        annaMobile = book->addValue(anna, addressbook::phoneProperty, "_$!<Mobile>!$_", "(415) 555-2671");
        annaHome = book->addValue(anna, addressbook::phoneProperty, "_$!<Home>!$_", "(415) 555-0182");
        annaEmail = book->addValue(anna, addressbook::emailProperty, "_$!<Home>!$_", "anna@example.com");
        book->addValue(anna, addressbook::urlProperty, "_$!<HomePage>!$_", "example.com/anna");
        // 17 May 1990 and 1 June 2012, midnight UTC.
        ASSERT_TRUE(book->setBirthday(anna, -334886400));
        book->addValue(anna, addressbook::dateProperty, "_$!<Anniversary>!$_", "360201600");
        book->addValue(anna, addressbook::socialProfileProperty, "twitter", "https://social.example/anna");
    }

    void TearDown() override
    {
        if (auto shown = navigation())
            msgSend(shown, "dismissViewControllerAnimated:completion:"_sel, false,
                UIViewController::Completion());
        RunLoop::main().runUntilIdle();
        screen = nullptr;
        table = nullptr;
    }

    // Newest first, a minute apart; the list is pulled down in the centre.
    void showList(const std::vector<HistoryCall>& calls)
    {
        addHistory(calls);
        centre.pull();
        centre.tapSegment(modeClass::recentCalls);
        screen = msgSend<RefPtr<NSObject>>(home.recentCallsMode(), "bulletinViewController"_sel);
        table = msgSend<RefPtr<UITableView>>(screen, "tableView"_sel);
        ASSERT_TRUE(table);
        table->layoutIfNeeded();
    }

    // The row's detail button; the card is built in a later turn and slides in.
    void openCard(NSInteger row)
    {
        // As a person looks at the list, whatever it was busy with done, before a finger goes down.
        settle();
        EXPECT_TRUE(touches::tapDetailButton(table.get(), row));
        settle();
    }

    // A finger on the card's left bar button, on its title.
    bool pressLeftButton()
    {
        auto shown = navigation();
        if (!shown || !leftButton())
            return false;
        auto bar = shown->navigationBar();
        bar->layoutIfNeeded();
        touches::tapAt(touches::middleOf(bar->leftLabel().get()));
        return true;
    }

    // A finger on the value of an item's row, beside its transport buttons.
    void tapValue(const RefPtr<ABPropertyGroupItem>& value)
    {
        auto cell = content()->cellFor(value.get());
        ASSERT_TRUE(cell);
        touches::bringIntoView(cell.get());
        touches::tapAt(touches::middleOf(cell.get(), cell->valueLabel()->frame()));
    }

    void tapActionRow(const std::string& title)
    {
        auto row = content()->actionRow(title);
        ASSERT_TRUE(row);
        touches::bringIntoView(row.get());
        EXPECT_TRUE(touches::tap(row.get()));
    }

    // The first run handles the pending turns that build the card and start its slide. Moving the
    // clock by 400 ms makes the animation's end due, and the second run carries it out.
    static void settle()
    {
        RunLoop::main().runUntilIdle();
        RunLoop::main().advanceClock(std::chrono::milliseconds(400));
        RunLoop::main().runUntilIdle();
    }

    RefPtr<UINavigationController> navigation() const
    {
        return dynamicDowncast<UINavigationController>(
            msgSend<RefPtr<NSObject>>(screen, "presentedViewController"_sel));
    }

    // The top of the stack, so a controller pushed from the card counts as the card until it is
    // popped. Null when nothing is presented.
    RefPtr<UIViewController> card() const
    {
        auto shown = navigation();
        return shown ? shown->topViewController() : nullptr;
    }

    std::string cardClass() const { return card() ? object_getClassName(card().get()) : "(none)"; }

    // Known and unknown people have separate card classes, each with its own content. Null for
    // another class or when no card is open.
    RefPtr<ABContactViewController> content() const
    {
        auto shown = card();
        if (auto known = dynamicDowncast<ABPersonViewController_Modern>(shown))
            return known->content();
        if (auto unknown = dynamicDowncast<ABUnknownPersonViewController_Modern>(shown))
            return unknown->content();
        return nullptr;
    }

    RefPtr<UIBarButtonItem> leftButton() const
    {
        auto item = msgSend<RefPtr<UINavigationItem>>(card(), "navigationItem"_sel);
        return item ? item->leftBarButtonItem() : nullptr;
    }

    // Needs an open card that has content. An index past the last item gives null, so a test can
    // check that a row is absent.
    RefPtr<ABPropertyGroupItem> item(ABPropertyID property, size_t index = 0) const
    {
        auto items = content()->itemsOf(property);
        return index < items.size() ? items[index] : nullptr;
    }

    SimulatedDevice device {springBoardWithPasscode()};
    HomeScreen home {device, {.onLockScreen = true, .observers = true}};
    NotificationCentre centre;
    SpringBoardApp springBoard;
    int64_t anna {0};
    int64_t annaMobile {0};
    int64_t annaHome {0};
    int64_t annaEmail {0};
    RefPtr<NSObject> screen;
    RefPtr<UITableView> table;
};
