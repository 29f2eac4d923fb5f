#include "CallDigest.h"

#include <cstring>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace callhistory {
namespace {

template <typename Value> void appendBytes(std::string& bytes, Value value)
{
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.append(raw, sizeof raw);
}

// Each value as its type and bytes, lengths included, so that no two rows of
// different values read as the same bytes; then one hash of the whole.
uint64_t rowDigest(int count, sqlite3_value** values)
{
    thread_local std::string bytes;
    bytes.clear();
    for (int i = 0; i < count; ++i) {
        int type = sqlite3_value_type(values[i]);
        bytes.push_back(char(type));
        switch (type) {
        case SQLITE_INTEGER:
            appendBytes(bytes, sqlite3_value_int64(values[i]));
            break;
        case SQLITE_FLOAT:
            appendBytes(bytes, sqlite3_value_double(values[i]));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // As stored: a blob's bytes are a text's bytes, unconverted.
            const void* data = sqlite3_value_blob(values[i]);
            int size = sqlite3_value_bytes(values[i]);
            appendBytes(bytes, size);
            if (data && size > 0)
                bytes.append(static_cast<const char*>(data), size_t(size));
            break;
        }
        default:
            break;
        }
    }
    return std::hash<std::string_view>()(bytes);
}

void callRowDigest(sqlite3_context* context, int count, sqlite3_value** values)
{
    sqlite3_result_int64(context, int64_t(rowDigest(count, values)));
}

// SQLite hands it out zeroed, which is the sum of no rows.
struct Sum {
    uint64_t digest;
    bool dateOtherThanDouble;
};

bool isExactDouble(sqlite3_value* date)
{
    constexpr int64_t exactLimit = int64_t(1) << 53;
    switch (sqlite3_value_type(date)) {
    case SQLITE_FLOAT:
        return true;
    case SQLITE_INTEGER: {
        int64_t value = sqlite3_value_int64(date);
        return value >= -exactLimit && value <= exactLimit;
    }
    default:
        return false;
    }
}

void callsDigestStep(sqlite3_context* context, int count, sqlite3_value** values)
{
    auto* sum = static_cast<Sum*>(sqlite3_aggregate_context(context, sizeof(Sum)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (count < 1)
        return;
    if (!isExactDouble(values[0]))
        sum->dateOtherThanDouble = true;
    // The date only decides the order; the row's digest is of the values after it.
    sum->digest += rowDigest(count - 1, values + 1);
}

void callsDigestFinal(sqlite3_context* context)
{
    // Nil when no row was stepped.
    auto* sum = static_cast<Sum*>(sqlite3_aggregate_context(context, 0));
    if (sum && sum->dateOtherThanDouble)
        sqlite3_result_null(context);
    else
        sqlite3_result_int64(context, sum ? int64_t(sum->digest) : 0);
}

} // namespace

bool addCallDigestFunctions(sqlite3* database)
{
    // Direct only: a store's own views and triggers cannot call them.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY;
    return sqlite3_create_function_v2(
               database, callRowDigestFunction, -1, flags, nullptr, callRowDigest, nullptr, nullptr, nullptr)
        == SQLITE_OK
        && sqlite3_create_function_v2(database, callsDigestFunction, -1, flags, nullptr, nullptr,
               callsDigestStep, callsDigestFinal, nullptr)
        == SQLITE_OK;
}

} // namespace callhistory
