#pragma once

// Address books for a test, in the device root of the running environment,
// written as the Contacts app writes them: people with their values, and the
// favourites list that names some of them.

#include <addressbook/ABAddressBookStore.h>
#include <addressbook/FavoritesList.h>
#include <foundation/DeviceRoot.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// An address book of three people in the current device root, and the
// favourites that name them.
struct PeopleBook {
    addressbook::Favorite annaMobile;
    addressbook::Favorite annaEmail;
    addressbook::Favorite ben;
    addressbook::Favorite clara;

    static PeopleBook write()
    {
        using addressbook::emailProperty;
        using addressbook::phoneProperty;
        auto book = addressbook::ABAddressBookStore::openForWriting();
        EXPECT_TRUE(book);
        PeopleBook people;
        int64_t anna = book->addPerson("Anna", "Smith", "");
        people.annaMobile
            = {anna, phoneProperty, book->addValue(anna, phoneProperty, "_$!<Mobile>!$_", "(415) 555-2671")};
        people.annaEmail
            = {anna, emailProperty, book->addValue(anna, emailProperty, "_$!<Home>!$_", "anna@example.com")};
        int64_t ben = book->addPerson("Ben", "Carter", "");
        people.ben = {ben, phoneProperty, book->addValue(ben, phoneProperty, "iPhone", "+1 212-555-0147")};
        int64_t clara = book->addPerson("Clara", "Jones", "");
        people.clara
            = {clara, phoneProperty, book->addValue(clara, phoneProperty, "_$!<Mobile>!$_", "646-555-0133")};
        return people;
    }

    static void favor(const std::vector<addressbook::Favorite>& favorites)
    {
        std::filesystem::path list = foundation::resolveDevicePath(addressbook::favoritesListPath);
        std::filesystem::create_directories(list.parent_path());
        ASSERT_TRUE(addressbook::writeFavoritesList(favorites));
    }
};
