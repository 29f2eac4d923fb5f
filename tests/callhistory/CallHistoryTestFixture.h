/*
 * Gives the call-history tests a device set up as a phone in the United States, and two helpers
 * that work outside the manager under test. execute() changes the store's file over an SQLite
 * connection of its own, and describe() flattens a record and its occurrences into one text, so
 * that two records can be compared as a whole and a difference shows up in the failure message.
 */
#pragma once

#include "support/HistoryBuilder.h"
#include "support/SimulatedDevice.h"

#include <callhistory/CHManager.h>
#include <callhistory/CallHistoryStore.h>
#include <callhistory/CallOccurrenceKeys.h>
#include <foundation/NSDictionary.h>
#include <foundation/RunLoop.h>
#include <system/DeviceDescription.h>

#include <sqlite3.h>
#include <sstream>
#include <string>

// Every answer of a record, as one text.
inline std::string describe(CHRecentCall* call)
{
    // Texts are quoted so that an empty string ('') and a missing one (nil) do not look the same.
    auto text = [](const RefPtr<NSString>& string) { return string ? "'" + string->utf8() + "'" : "nil"; };
    std::ostringstream out;
    out << call->callStatus() << " " << call->callType() << " " << call->duration() << " "
        << text(call->callerName()) << " " << text(call->callerId()) << " " << text(call->callerIdLabel())
        << " " << text(call->callerIdLocation()) << " " << call->date()->timeIntervalSinceReferenceDate()
        << " " << text(call->uniqueId()) << " " << call->addressBookRecordId()->integerValue() << " "
        << call->addressBookCallerIDMultiValueId()->integerValue() << " " << call->read() << " "
        << text(call->isoCountryCode()) << " " << call->dataUsage()->integerValue() << " "
        << call->multiCall();
    // Occurrences are written in their stored order, so two records with the same ones in another
    // order differ.
    for (auto& occurrence : *call->callOccurrences()) {
        auto dictionary = dynamicDowncast<NSDictionary>(occurrence);
        out << " [" << text(dictionary->get<NSString>(kCHCallOccurrenceUniqueIdKey)) << " "
            << dictionary->get<NSDate>(kCHCallOccurrenceDateKey)->timeIntervalSinceReferenceDate() << " "
            << dictionary->get<NSNumber>(kCHCallOccurrenceCallStatusKey)->integerValue() << " "
            << dictionary->get<NSNumber>(kCHCallOccurrenceDurationKey)->doubleValue() << " "
            << dictionary->get<NSNumber>(kCHCallOccurrenceCallTypeKey)->integerValue() << " "
            << dictionary->get<NSNumber>(kCHCallOccurrenceDataUsageKey)->integerValue() << "]";
    }
    return out.str();
}

// The phone of the call-history tests: in the United States.
inline SimulatedDevice::Options phoneInTheUS()
{
    return {.description = device::DeviceDescription {.model = "iPhone7,2", .locale = "en_US"}};
}

// Runs SQL on the store's file directly, as another program would.
inline void execute(const SimulatedDevice& device, const std::string& sql)
{
    sqlite3* database = nullptr;
    // SQLite creates a missing file here but not its directory. A failed assertion leaves only
    // this function, not the test that called it.
    ASSERT_EQ(sqlite3_open(device.real(callhistory::callHistoryPath).c_str(), &database), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    // The message belongs to SQLite and is freed by its own function, which accepts the null left
    // after a success.
    sqlite3_free(error);
    sqlite3_close(database);
}

class CallHistoryTest : public testing::Test {
protected:
    SimulatedDevice device {phoneInTheUS()};
};
