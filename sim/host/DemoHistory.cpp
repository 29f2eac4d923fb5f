/*
 * Seeds a device with demo contacts, favourites and calls, each only where its file does not exist
 * yet. The constant tables describe the data, and installDemoHistory writes them through the
 * address book, favourites and call history stores. Contacts go first because favourites are
 * stored by the record and entry ids that the book assigns. The tables depend on one another
 * through names, labels and numbers, so a change in one may need a change in the others.
 */
#include "DemoHistory.h"

#include <addressbook/ABAddressBookStore.h>
#include <addressbook/FavoritesList.h>
#include <callhistory/CallHistoryStore.h>
#include <foundation/Clock.h>
#include <foundation/DeviceRoot.h>
#include <runtime/Log.h>

#include <filesystem>

namespace sim {
namespace {

using addressbook::emailProperty;
using addressbook::phoneProperty;
using callhistory::CallDirection;

// The label is stored as written, and the favourites find their entry by comparing this exact
// string.
struct DemoValue {
    int property;
    const char* label;
    const char* value;
};

// Names that do not apply are empty strings rather than null, as for the entry that has just an
// organization.
struct DemoPerson {
    const char* first;
    const char* last;
    const char* organization;
    std::vector<DemoValue> values;
};

// The table is built on the first call and then shared by reference. Values are added to the book
// in the order listed here.
const std::vector<DemoPerson>& demoPeople()
{
    static const std::vector<DemoPerson> people {
        {"Anna", "Smith", "",
            {{phoneProperty, "_$!<Mobile>!$_", "(415) 555-2671"},
                {phoneProperty, "_$!<Home>!$_", "(415) 555-0182"},
                {emailProperty, "_$!<Home>!$_", "anna.smith@icloud.com"},
                {addressbook::urlProperty, "_$!<HomePage>!$_", "annasmith.example.com"}}},
        {"Ben", "Carter", "",
            {{phoneProperty, "iPhone", "(212) 555-0147"}, {phoneProperty, "_$!<Work>!$_", "(212) 555-0190"}}},
        {"Clara", "Jones", "", {{phoneProperty, "_$!<Mobile>!$_", "+1 646-555-0133"}}},
        {"David", "Miller", "",
            {{phoneProperty, "_$!<Home>!$_", "718-555-0161"},
                {phoneProperty, "_$!<Mobile>!$_", "(917) 555-0122"}}},
        {"", "", "Acme Plumbing", {{phoneProperty, "_$!<Main>!$_", "(800) 555-0199"}}},
        {"Emma", "Wilson", "", {{phoneProperty, "_$!<Mobile>!$_", "(310) 555-0177"}}},
        {"Frank", "Lee", "", {{phoneProperty, "_$!<Work>!$_", "(503) 555-0108"}}},
    };
    return people;
}

// Points at a value by the person's full name, property and label, because the record ids are not
// known until the book exists. All three must match demoPeople, or the favourite is left out
// without a message.
struct DemoFavorite {
    const char* name;
    int property;
    const char* label;
};

// The Phone app's favourites, in the user's order.
const std::vector<DemoFavorite>& demoFavorites()
{
    static const std::vector<DemoFavorite> favorites {
        {"Anna Smith", phoneProperty, "_$!<Mobile>!$_"},
        {"Ben Carter", phoneProperty, "iPhone"},
        {"Clara Jones", phoneProperty, "_$!<Mobile>!$_"},
        {"David Miller", phoneProperty, "_$!<Mobile>!$_"},
        {"Emma Wilson", phoneProperty, "_$!<Mobile>!$_"},
    };
    return favorites;
}

// The duration is in seconds. The age in hours is relative to the moment of installation, so the
// history looks recent whenever it is made.
struct DemoCall {
    const char* address;
    CallDirection direction;
    uint32_t callType;
    double duration;
    double hoursAgo;
};

// Short names that keep each row of the call table on one line.
constexpr uint32_t phone = callhistory::callTypePhone;
constexpr uint32_t video = callhistory::callTypeFaceTimeVideo;
constexpr uint32_t audio = callhistory::callTypeFaceTimeAudio;
constexpr auto in = CallDirection::Incoming;
constexpr auto out = CallDirection::Outgoing;
constexpr auto missed = CallDirection::Missed;
constexpr auto elsewhere = CallDirection::AnsweredElsewhere;

// Newest first. Runs of the same party, type and compatible status merge into
// one row; the comments say where a run breaks.
const std::vector<DemoCall>& demoCalls()
{
    // The same number is written in several forms on purpose of matching: the first three rows are
    // one party as 4155552671, +1 415-555-2671 and (415) 555-2671. Order matters as much as
    // content: the missed calls at 600 and 620 hours share a number, but the call at 610 comes
    // from another party and keeps them from being neighbours. A new row belongs at the place its
    // age gives it.
    static const std::vector<DemoCall> calls {
        // today
        {"4155552671", missed, phone, 0, 0.3},
        {"+1 415-555-2671", missed, phone, 0, 0.5},
        {"(415) 555-2671", missed, phone, 0, 0.9},
        {"2125550147", out, phone, 120, 1.5},
        {"(212) 555-0147", in, phone, 300, 2},
        {"+1 202-555-0143", in, phone, 45, 3}, // unknown
        {"+16465550133", in, video, 600, 4},
        {"+16465550133", out, video, 240, 4.5},
        {"+16465550133", missed, phone, 0, 5}, // same party, phone: a row of its own
        {"#31#5551234", out, phone, 0, 6}, // cancelled
        // yesterday
        {"3105550177", elsewhere, phone, 95, 26},
        {"(917) 555-0122", out, phone, 0, 27},
        {"(917) 555-0122", out, phone, 0, 27.2},
        {"anna.smith@icloud.com", in, audio, 300, 28},
        {"8005550199", missed, phone, 0, 30},
        {"8005550199", in, phone, 90, 30.5},
        {"+44 20 7946 0958", missed, phone, 0, 33},
        {"5035550108", in, phone, 200, 36},
        // this week
        {"2125550147", missed, phone, 0, 48},
        {"2125550147", missed, audio, 0, 49},
        {"+16465550133", out, phone, 60, 72},
        {"4155552671", out, phone, 180, 74},
        {"4155552671", in, phone, 90, 75},
        {"611", out, phone, 400, 96},
        {"3105550177", out, audio, 900, 101},
        {"(415) 555-0000", missed, phone, 0, 120},
        {"(415) 555-0000", missed, phone, 0, 120.1},
        {"7185550161", in, phone, 50, 144},
        // older
        {"5035550108", missed, phone, 0, 192},
        {"5035550108", out, phone, 60, 193}, // a missed call and a call back stay apart
        {"8005550199", out, phone, 30, 240},
        {"anna.smith@icloud.com", missed, video, 0, 288},
        {"2125550190", in, phone, 700, 336},
        {"+16465550133", elsewhere, phone, 40, 360},
        {"3105550177", out, phone, 20, 480},
        {"7185550161", missed, phone, 0, 600},
        {"2125550147", in, phone, 35, 610},
        {"7185550161", missed, phone, 0, 620},
        {"+1 202-555-0143", out, phone, 35, 672},
        {"4155550182", in, phone, 1200, 720},
    };
    return calls;
}

// A link there, dangling or not, counts: a store is never created through one.
bool exists(const char* devicePath)
{
    // symlink_status looks at the link itself instead of following it. The error overload keeps a
    // failed lookup from throwing.
    std::error_code error;
    return std::filesystem::exists(
        std::filesystem::symlink_status(foundation::resolveDevicePath(devicePath), error));
}

// Names the demo people by the book's own record ids and entry identifiers.
void installDemoFavorites()
{
    // Opened afresh, so it also works when the book was there before and demoPeople was never
    // added to it.
    auto book = addressbook::ABAddressBookStore::open();
    std::vector<addressbook::Favorite> favorites;
    for (const auto& demo : demoFavorites()) {
        auto person = book->personNamed(demo.name);
        // A person missing from the book is skipped, and the others keep their order.
        if (!person)
            continue;
        for (const auto& entry : book->entries(person->recordId)) {
            // The label is needed as well as the property: the fourth favourite's person lists a
            // home number before the mobile one, so the first phone entry would be the wrong one.
            if (entry.property == demo.property && entry.label == demo.label) {
                favorites.push_back({person->recordId, entry.property, entry.identifier});
                break;
            }
        }
    }
    // The list is written even when no person was found. The file then exists, and later runs
    // leave it alone.
    if (!addressbook::writeFavoritesList(favorites))
        rt::logLine("velmora-sim: cannot write the demo favourites");
}

} // namespace

// The three parts are tested separately, so deleting one file brings back that part alone. A
// failure in one does not stop the next.
void installDemoHistory()
{
    if (!exists(addressbook::addressBookPath)) {
        // If the book cannot be opened for writing, the people are skipped and the later parts
        // still run.
        if (auto book = addressbook::ABAddressBookStore::openForWriting()) {
            for (auto& person : demoPeople()) {
                // The id returned for the new person ties the values below to that record.
                int64_t recordId = book->addPerson(person.first, person.last, person.organization);
                for (auto& value : person.values)
                    book->addValue(recordId, value.property, value.label, value.value);
            }
        }
    }
    // Has to follow the contacts, whose ids it looks up.
    if (!exists(addressbook::favoritesListPath))
        installDemoFavorites();
    if (!exists(callhistory::callHistoryPath)) {
        auto store = callhistory::CallHistoryStore::open();
        // Read once, so every age counts from the same instant and the gaps between calls stay
        // exactly as in the table.
        double now = foundation::now();
        for (auto& demo : demoCalls()) {
            callhistory::NewCall call;
            call.address = demo.address;
            call.direction = demo.direction;
            call.callType = demo.callType;
            call.duration = demo.duration;
            // Hours become seconds: a call 26 hours old is dated now - 93600.
            call.date = now - demo.hoursAgo * 3600;
            // Usage grows with the duration: 600 seconds of video give 600 * 180000 = 108000000,
            // and 300 seconds of audio give 3600000. Missed FaceTime calls have duration 0 and so
            // get 0; phone calls keep the default of NewCall.
            if (demo.callType != phone)
                call.dataUsage = int64_t(demo.duration * (demo.callType == video ? 180000 : 12000));
            // An empty result means that the call was not stored. The first failure ends the loop,
            // which gives one log line instead of one per call; calls added before it are not
            // removed here.
            if (store->addCall(call).empty()) {
                rt::logLine("velmora-sim: cannot write the demo call history");
                break;
            }
        }
    }
}

} // namespace sim
