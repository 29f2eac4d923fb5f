// The URLs a contact card and the favourites row open, from an address book
// whose people, values and labels hold values of any type (as AddressBook
// target fills it) and a favourites list of any bytes (the Phone app's file,
// which the row reads).
//
// Every value of a card (numbers, addresses, web addresses, social profiles,
// birthdays, dates) makes the URLs its actions open: a number's or an
// address's carry it whole as the path of tel:, mailto:, sms:, facetime: or
// facetime-audio: (CallURLCheck.h); a web address opens as http or https or
// not at all; a date opens the calendar at a whole second, or not at all. The
// favourites row shows only people that the list names, in its order, each
// with the entry it names, and a person's actions carry the number or
// address whole.

#include <addressbook/ABAddressBookStore.h>
#include <addressbook/ABPerson.h>
#include <addressbook/AddressBook.h>
#include <addressbook/FavoritesList.h>
#include <addressbookui/ABPropertyGroupItem.h>
#include <addressbookui/ABPropertyURLs.h>
#include <foundation/NSDate.h>
#include <runtime/MessageSend.h>
#include <springboard/SBAppSwitcherPeopleRecentsPlusFavoritesDataSource.h>
#include <springboard/SBAppSwitcherPerson.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>

#include "CallURLCheck.h"
#include "FuzzAddressBook.h"

namespace {

void fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

std::string textOf(const NSObject* value)
{
    auto* text = dynamic_cast<const NSString*>(value);
    return text ? text->utf8() : std::string();
}

std::string urlText(const NSURL* url)
{
    return url ? url->absoluteString()->utf8() : std::string();
}

// tel:, mailto:, sms:, facetime: and facetime-audio: of a number or an address.
void expectValueURL(const NSURL* url, const char* scheme, const std::string& value)
{
    if (value.empty()) {
        if (url)
            fail("a URL from an empty value", urlText(url));
        return;
    }
    if (!url)
        fail("no URL from a value", value);
    fuzz::expectCallURL(urlText(url), scheme, value);
}

void expectWebURL(const NSURL* url)
{
    if (!url)
        return;
    auto scheme = url->scheme();
    std::string lower = scheme ? scheme->utf8() : "";
    for (auto& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower != "http" && lower != "https")
        fail("a web address opens another scheme", urlText(url));
}

void expectCalendarURL(const NSURL* url, const NSObject* value)
{
    auto* date = dynamic_cast<const NSDate*>(value);
    if (!url)
        return;
    double seconds = date ? std::floor(date->timeIntervalSinceReferenceDate()) : NAN;
    if (!std::isfinite(seconds)
        || urlText(url) != "calshow:" + std::to_string(static_cast<long long>(seconds)))
        fail("a calendar URL not at the date's second", urlText(url));
}

void checkCardItem(const ABPropertyGroupItem& item)
{
    std::string value = textOf(item.value().get());
    auto opened = addressbookui::defaultURL(&item);
    auto message = addressbookui::messageURL(&item);
    auto video = addressbookui::faceTimeURL(&item, false);
    auto audio = addressbookui::faceTimeURL(&item, true);
    bool reachable = item.property() == kABPersonPhoneProperty || item.property() == kABPersonEmailProperty;
    if (reachable) {
        expectValueURL(opened.get(), item.property() == kABPersonPhoneProperty ? "tel" : "mailto", value);
        expectValueURL(message.get(), "sms", value);
        expectValueURL(video.get(), "facetime", value);
        expectValueURL(audio.get(), "facetime-audio", value);
        return;
    }
    if (message || video || audio)
        fail("a message or FaceTime URL from a value that is no number or address", value);
    if (item.property() == kABPersonURLProperty || item.property() == kABPersonSocialProfileProperty)
        expectWebURL(opened.get());
    else
        expectCalendarURL(opened.get(), item.value().get());
}

void checkCard(ABRecordRef person)
{
    for (ABPropertyID property : {kABPersonPhoneProperty, kABPersonEmailProperty, kABPersonURLProperty,
             kABPersonSocialProfileProperty, kABPersonBirthdayProperty, kABPersonDateProperty}) {
        for (const auto& item : ABPropertyGroupItem::itemsOf(static_cast<ABPerson*>(person), property))
            checkCardItem(*item);
    }
}

void checkPersonActions(const SBAppSwitcherPerson& person)
{
    std::string value = textOf(person.value().get());
    for (const auto& action : person.actions()) {
        const char* scheme = action == "call" ? "tel"
            : action == "message"             ? "sms"
            : action == "facetime"            ? "facetime"
                                              : "facetime-audio";
        auto url = person.URLForAction(NSString::create(action).get());
        expectValueURL(url.get(), scheme, value);
    }
}

// The row's favourites: each named by a later entry of the list than the one
// before, with the value of the book's entry that the list names.
void checkFavourites(const addressbook::ABAddressBookStore& book)
{
    auto source
        = dynamicDowncast<SBAppSwitcherPeopleRecentsPlusFavoritesDataSource>(msgSend<RefPtr<NSObject>>(
            msgSend<RefPtr<NSObject>>(
                SBAppSwitcherPeopleRecentsPlusFavoritesDataSource::classObject(), "alloc"_sel),
            "init"_sel));
    if (!source)
        std::abort();
    msgSend(source, "loadPeople"_sel);
    auto list = addressbook::readFavoritesList();
    auto people = source->favoritePeople();
    if (!list) {
        if (people)
            fail("favourites without a list", std::to_string(people->count()));
        return;
    }
    size_t next = 0;
    for (NSUInteger i = 0; people && i < people->count(); ++i) {
        auto person = people->objectAs<SBAppSwitcherPerson>(i);
        if (!person)
            fail("not a person", std::to_string(i));
        std::string value = textOf(person->value().get());
        auto names = [&](const addressbook::Favorite& favorite) {
            if (favorite.recordId != person->recordID() || favorite.property != person->property())
                return false;
            auto entry = book.entry(favorite.recordId, favorite.property, favorite.identifier);
            return entry && entry->value == value;
        };
        while (next < list->size() && !names((*list)[next]))
            ++next;
        if (next++ == list->size())
            fail("a favourite the list does not name, or with another entry", value);
        checkPersonActions(*person);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& device = fuzz::FuzzDevice::shared();
    auto& store = fuzz::addressBookDaemon();
    FuzzedDataProvider provider(data, size);
    using Rows = fuzz::FuzzStore::Rows;
    store.begin();
    store.fillRows(Rows::Replace, "ABMultiValueLabel", {"ROWID", "value"}, provider, 4);
    store.fillRows(Rows::Replace, "ABPerson", {"ROWID", "First", "Last", "Organization", "Birthday"},
        provider, provider.ConsumeIntegralInRange<size_t>(0, 4));
    store.fillRows(Rows::Replace, "ABMultiValue", {"record_id", "property", "identifier", "label", "value"},
        provider, provider.ConsumeIntegralInRange<size_t>(0, 16));
    store.commit();
    device.write(addressbook::favoritesListPath, provider.ConsumeRemainingBytes<uint8_t>());

    auto book = addressbook::ABAddressBookStore::open();
    std::set<int64_t> people;
    for (int64_t id = -1; id <= 4; ++id)
        people.insert(id);
    if (auto list = addressbook::readFavoritesList()) {
        for (const auto& favorite : *list)
            people.insert(favorite.recordId);
    }
    for (int64_t id : people) {
        if (id < INT32_MIN || id > INT32_MAX)
            continue;
        if (auto person = ABAddressBookCopyPersonWithRecordID(ABRecordID(id)))
            checkCard(person.get());
    }
    checkFavourites(*book);
    return 0;
}
