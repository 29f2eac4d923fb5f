#pragma once

// A call history for a test, in the device root of the running environment:
// calls written into the store as the phone records them, and managers that
// read it back as the plug-in reads it.
//
//     auto ids = addHistory({{"100", CallDirection::Missed}, {"200"}});

#include "support/SimulatedDevice.h"

#include <callhistory/CHManager.h>
#include <callhistory/CallHistoryStore.h>
#include <foundation/NSArray.h>
#include <runtime/MessageSend.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct HistoryCall {
    std::string address;
    callhistory::CallDirection direction {callhistory::CallDirection::Incoming};
    uint32_t type {callhistory::callTypePhone};
    std::string location {};
};

// Newest first, a minute apart from `newest`, each answered for 30 seconds
// unless missed; the unique identifiers in that order.
inline std::vector<std::string> addHistory(
    const std::vector<HistoryCall>& calls, double newest = clockStart - 60)
{
    std::vector<std::string> ids;
    auto store = callhistory::CallHistoryStore::open();
    double date = newest;
    for (const HistoryCall& call : calls) {
        callhistory::NewCall made;
        made.address = call.address;
        made.direction = call.direction;
        made.callType = call.type;
        made.duration = call.direction == callhistory::CallDirection::Missed ? 0 : 30;
        made.date = date;
        made.location = call.location;
        date -= 60;
        ids.push_back(store->addCall(made));
        EXPECT_FALSE(ids.back().empty()) << "the store took the call from " << call.address;
    }
    return ids;
}

// One call, as given; its unique identifier, or empty when the store refused it.
inline std::string addCall(const std::string& address, double date,
    callhistory::CallDirection direction = callhistory::CallDirection::Incoming, double duration = 30,
    uint32_t type = callhistory::callTypePhone)
{
    callhistory::NewCall call;
    call.address = address;
    call.date = date;
    call.direction = direction;
    call.duration = duration;
    call.callType = type;
    return callhistory::CallHistoryStore::open()->addCall(call);
}

// A manager as the plug-in makes one, registered for the history's
// notifications unless asked not to be.
inline RefPtr<CHManager> makeManager(bool registered = true)
{
    auto manager = msgSend<RefPtr<CHManager>>(
        msgSend<RefPtr<CHManager>>(CHManager::classObject(), "alloc"_sel), "init"_sel);
    if (registered)
        msgSend(manager, "registerForNotifications"_sel);
    return manager;
}

inline RefPtr<NSArray> recentCalls(CHManager* manager)
{
    return msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel);
}
