#pragma once

// Device roots with a call history shaped like a phone's, for the benchmarks
// of the first pull: the demo device (its contacts, favourites and settings)
// with a generated address book and history beside them. A phone calls
// hundreds of parties: a few contacts often, many numbers once or twice, and
// often the same party several times in a row; about eleven calls a number,
// as the 2,456 calls from 223 numbers of a real device. Contacts are filed
// as people type them ("(415) 555-0123") while the history holds the
// numbers as the phone recorded them ("+14155550123"), so matching a caller
// takes the address book's comparison. FaceTime calls come from e-mail
// addresses. Everything is drawn from one fixed seed, so every run of every
// build measures the same store.
//
// Each device is made once per program, in a child process that boots the
// home screen on it (which lays out the demo device) and then writes the
// generated stores, so the benchmark's own process starts nothing.

#include <filesystem>
#include <map>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <addressbook/ABAddressBookStore.h>
#include <callhistory/CallHistoryStore.h>
#include <foundation/DeviceRoot.h>

#include "BenchRoot.h"
#include "Host.h"

namespace bench {

// 2026-03-01 09:30:00 UTC, in seconds since 2001: the virtual clock of every
// process that boots a bench phone, so that "today" is the same in each.
inline constexpr double phoneClockStart = 794050200;

struct HistoryShape {
    int64_t calls {0}; // 0: the demo device's own history, about forty calls
    int64_t parties {0};
    int contacts {80}; // of the parties, those in the address book
};

// About eleven calls a number, at least 223 numbers.
inline HistoryShape phoneShape(int64_t calls)
{
    return {calls, std::max<int64_t>(223, calls / 11)};
}

inline std::filesystem::path benchLibraryDirectory()
{
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return executable.parent_path().parent_path() / "lib";
}

namespace detail {

struct Party {
    std::string address; // as the history stores it
    std::string typed; // as the address book has it; empty for a stranger
    bool email {false};
};

inline std::vector<Party> makeParties(const HistoryShape& shape, std::mt19937_64& random)
{
    std::vector<Party> parties;
    for (int64_t i = 0; i < shape.parties; ++i) {
        Party party;
        bool contact = i < shape.contacts;
        if (contact && i % 9 == 4) {
            party.email = true;
            party.address = "friend" + std::to_string(i) + "@example.com";
            party.typed = party.address;
        } else {
            // Distinct ten-digit numbers of real area codes.
            static const int areas[] {415, 212, 646, 718, 917, 310, 503, 206, 312, 617, 202, 305};
            int area = areas[random() % std::size(areas)];
            int64_t line = 2000000 + i * 7919 % 7999999;
            std::string digits = std::to_string(area) + std::to_string(line);
            party.address = (random() % 3 ? "+1" : "") + digits;
            if (contact)
                party.typed = "(" + digits.substr(0, 3) + ") " + digits.substr(3, 3) + "-" + digits.substr(6);
        }
        parties.push_back(std::move(party));
    }
    return parties;
}

inline void writeAddressBook(const std::vector<Party>& parties)
{
    auto book = addressbook::ABAddressBookStore::openForWriting();
    if (!book)
        return;
    static const char* firsts[] {"Olivia", "Liam", "Mia", "Noah", "Zoe", "Ethan", "Lily", "Lucas", "Ava"};
    static const char* lasts[] {"Brown", "Garcia", "Nguyen", "Khan", "Rossi", "Novak", "Silva", "Kim"};
    for (size_t i = 0; i < parties.size(); ++i) {
        if (parties[i].typed.empty())
            continue;
        int64_t person
            = book->addPerson(firsts[i % std::size(firsts)], lasts[(i / 9) % std::size(lasts)], "");
        book->addValue(person, parties[i].email ? addressbook::emailProperty : addressbook::phoneProperty,
            parties[i].email ? "_$!<Home>!$_" : "_$!<Mobile>!$_", parties[i].typed);
        if (!parties[i].email)
            book->addValue(person, addressbook::phoneProperty, "_$!<Work>!$_",
                "(800) 555-" + std::to_string(1000 + i % 9000));
    }
}

inline std::string uuid(std::mt19937_64& random)
{
    uint64_t high = random(), low = random();
    char text[37];
    std::snprintf(text, sizeof text, "%08X-%04X-4%03X-%04X-%012llX", unsigned(high >> 32),
        unsigned(high >> 16 & 0xffff), unsigned(high & 0xfff), unsigned(0x8000 | (low >> 48 & 0x3fff)),
        static_cast<unsigned long long>(low & 0xffffffffffffull));
    return text;
}

// Newest first from a few minutes before the clock's start.
inline bool writeHistory(const std::string& path, const HistoryShape& shape,
    const std::vector<Party>& parties, std::mt19937_64& random)
{
    sqlite3* database = nullptr;
    if (sqlite3_open(path.c_str(), &database) != SQLITE_OK)
        return false;
    sqlite3_exec(database, "BEGIN; DELETE FROM ZCALLRECORD;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(database,
        "INSERT INTO ZCALLRECORD (Z_PK, Z_ENT, Z_OPT, ZANSWERED, ZCALLTYPE, ZDISCONNECTED_CAUSE, "
        "ZFACE_TIME_DATA, ZNUMBER_AVAILABILITY, ZORIGINATED, ZREAD, ZDATE, ZDURATION, ZISO_COUNTRY_CODE, "
        "ZLOCATION, ZUNIQUE_ID, ZADDRESS) VALUES (?, 2, 1, ?, ?, 0, ?, 0, ?, 1, ?, ?, 'us', ?, ?, ?)",
        -1, &insert, nullptr);
    // Often called parties first: weight 1 / (rank + 2).
    std::vector<double> weights;
    for (size_t rank = 0; rank < parties.size(); ++rank)
        weights.push_back(1.0 / double(rank + 2));
    std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
    std::vector<size_t> sequence;
    std::vector<bool> called(parties.size());
    for (int64_t i = 0; i < shape.calls; ++i) {
        // A quarter of the calls are with the party of the call before.
        sequence.push_back(i == 0 || random() % 4 ? pick(random) : sequence.back());
        called[sequence.back()] = true;
    }
    // Every party calls at least once.
    for (size_t party = 0; party < parties.size() && !sequence.empty(); ++party) {
        if (!called[party])
            sequence[random() % sequence.size()] = party;
    }
    double date = phoneClockStart - 300;
    for (int64_t i = 0; i < shape.calls; ++i) {
        const Party& with = parties[sequence[size_t(i)]];
        bool outgoing = random() % 5 < 2;
        bool answered = random() % 10 < (outgoing ? 8 : 7);
        int64_t callType = with.email ? (random() % 3 ? 8 : 16) : 1;
        double duration = answered ? double(5 + random() % 1800) : 0;
        int64_t dataUsage = callType == 1 || !answered ? 0 : int64_t(duration) * 40000;
        std::string location
            = with.typed.empty() && random() % 2 ? "San Francisco, CA" : callhistory::locationNotFound;
        std::string id = uuid(random);
        sqlite3_bind_int64(insert, 1, i + 1);
        sqlite3_bind_int64(insert, 2, answered);
        sqlite3_bind_int64(insert, 3, callType);
        sqlite3_bind_int64(insert, 4, dataUsage);
        sqlite3_bind_int64(insert, 5, outgoing);
        sqlite3_bind_double(insert, 6, date);
        sqlite3_bind_double(insert, 7, duration);
        sqlite3_bind_text(insert, 8, location.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 9, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 10, with.address.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE)
            break;
        sqlite3_reset(insert);
        date -= double(300 + random() % 21600);
    }
    sqlite3_finalize(insert);
    bool done = sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(database);
    return done;
}

} // namespace detail

// The root of a phone of this shape, made on first use.
inline std::filesystem::path phoneWithHistory(const HistoryShape& shape)
{
    static std::map<std::pair<int64_t, int64_t>, std::filesystem::path> phones;
    auto& root = phones[{shape.calls, shape.parties}];
    if (!root.empty())
        return root;
    root = benchRoot("phone-" + std::to_string(shape.calls) + "-" + std::to_string(shape.parties));
    std::filesystem::remove_all(root);
    pid_t child = fork();
    if (child == 0) {
        sim::HostOptions options;
        options.deviceRoot = root;
        options.buildLibraryDirectory = benchLibraryDirectory();
        options.virtualClockStart = phoneClockStart;
        auto host = sim::Host::boot(options);
        if (!host)
            _exit(1);
        if (shape.calls) {
            std::mt19937_64 random(20260301);
            auto parties = detail::makeParties(shape, random);
            detail::writeAddressBook(parties);
            std::string history = foundation::resolveDevicePath(callhistory::callHistoryPath);
            if (!detail::writeHistory(history, shape, parties, random))
                _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status))
        root.clear();
    return root;
}

} // namespace bench
