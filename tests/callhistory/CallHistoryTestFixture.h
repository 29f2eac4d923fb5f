/*
 * Gives call history tests a device root with a known phone, ways to write calls and a way to
 * compare records whole. addCall() writes through the store, while execute() changes its file from
 * outside; a CHManager from makeManager() then loads the calls and recentCalls() hands them over.
 * describe() flattens a record to text, so two records can be compared with one string comparison.
 */
#pragma once

#include <foundation/DeviceRootFixture.h>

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
    // Strings are quoted and null is not, so an empty string ('') and a missing one (nil) stay
    // different. Numbers with fractions keep the stream's six significant digits: 2000.25 is
    // printed in full, but dates such as 480000000 and 480000100 would look alike.
    auto text = [](const RefPtr<NSString>& string) { return string ? "'" + string->utf8() + "'" : "nil"; };
    std::ostringstream out;
    out << call->callStatus() << " " << call->callType() << " " << call->duration() << " "
        << text(call->callerName()) << " " << text(call->callerId()) << " " << text(call->callerIdLabel())
        << " " << text(call->callerIdLocation()) << " " << call->date()->timeIntervalSinceReferenceDate()
        << " " << text(call->uniqueId()) << " " << call->addressBookRecordId()->integerValue() << " "
        << call->addressBookCallerIDMultiValueId()->integerValue() << " " << call->read() << " "
        << text(call->isoCountryCode()) << " " << call->dataUsage()->integerValue() << " "
        << call->multiCall();
    // Dates, numbers and the occurrence list are used without a null check, so the record must
    // have them; only strings may be missing.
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

class CallHistoryTest : public DeviceRootTest {
protected:
    ProcessEnvironment::Options environmentOptions() override
    {
        // The base options are kept. The device has to be emplaced before its fields are set.
        auto options = DeviceRootTest::environmentOptions();
        options.device.emplace();
        options.device->model = "iPhone7,2";
        options.device->locale = "en_US";
        return options;
    }

    static RefPtr<CHManager> makeManager(bool registered = true)
    {
        auto manager = msgSend<RefPtr<CHManager>>(
            msgSend<RefPtr<CHManager>>(CHManager::classObject(), "alloc"_sel), "init"_sel);
        // Pass false for a manager that has not been asked to listen for notifications.
        if (registered)
            msgSend(manager, "registerForNotifications"_sel);
        return manager;
    }

    static RefPtr<NSArray> recentCalls(CHManager* manager)
    {
        return msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel);
    }

    static std::string addCall(const std::string& address, double date,
        callhistory::CallDirection direction = callhistory::CallDirection::Incoming, double duration = 30,
        uint32_t type = callhistory::callTypePhone)
    {
        // Fields not set here keep the defaults of NewCall; a test that needs data usage or a
        // location fills its own.
        callhistory::NewCall call;
        call.address = address;
        call.date = date;
        call.direction = direction;
        call.duration = duration;
        call.callType = type;
        return callhistory::CallHistoryStore::open()->addCall(call);
    }

    // Runs SQL on the store's file directly, as another program would.
    void execute(const std::string& sql) const
    {
        sqlite3* database = nullptr;
        // SQLite creates a missing file but not its directories. A failed assertion leaves only
        // this function, so the calling test goes on.
        ASSERT_EQ(sqlite3_open(real(callhistory::callHistoryPath).c_str(), &database), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        // The message stays null when the statement succeeds, and freeing null does nothing.
        sqlite3_free(error);
        sqlite3_close(database);
    }
};
