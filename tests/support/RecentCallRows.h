#pragma once

// The plug-in's lists of recent calls as the tests compare them, each row as
// its caller and the number of calls it stands for ("100:2"), and the
// history's calls by their unique identifier, newest first.

#include "support/HistoryBuilder.h"

#include <callhistory/CHRecentCall.h>
#include <foundation/NSArray.h>

#include <string>
#include <vector>

#include "RecentCallsList.h"

inline std::vector<std::string> describeRows(const NSArray* list)
{
    std::vector<std::string> rows;
    for (const auto& object : list ? list->objects() : NSArray::Objects {}) {
        auto* record = static_cast<CHRecentCall*>(object.get());
        rows.push_back(record->callerId()->utf8() + ":" + std::to_string(record->callOccurrences()->count()));
    }
    return rows;
}

inline std::vector<std::string> allRows()
{
    return describeRows(velmora::recents::state().allCalls.get());
}

inline std::vector<std::string> missedRows()
{
    return describeRows(velmora::recents::state().missedCalls.get());
}

inline std::vector<std::string> historyIds()
{
    std::vector<std::string> ids;
    auto calls = recentCalls(makeManager(false).get());
    for (const auto& object : *calls)
        ids.push_back(static_cast<CHRecentCall*>(object.get())->uniqueId()->utf8());
    return ids;
}
