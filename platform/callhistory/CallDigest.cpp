/*
 * Finds which stored calls differ from an earlier reading, in one pass run by SQLite. The step
 * function digests each row and walks the kept digests beside it, as when merging two sorted
 * lists: a key only in the old list is gone, a key only in the table is new. The final function
 * drains the rest of the old list and says whether the findings can be used. All of it works on
 * the connection's ChangeScan, which must be reset and pointed at the old rows before a pass.
 */
#include "CallDigest.h"

#include <absl/hash/hash.h>
#include <absl/types/span.h>

#include <array>
#include <bit>
#include <sqlite3.h>

namespace callhistory {
namespace {

// As sqlite::Statement converts a column for the reader: the same SQLite
// calls on the same value give the same result.
int64_t integer(sqlite3_value* value)
{
    return sqlite3_value_int64(value);
}

double real(sqlite3_value* value)
{
    return sqlite3_value_double(value);
}

std::optional<std::string_view> textView(sqlite3_value* value)
{
    int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL)
        return std::nullopt;
    // A blob is taken as its raw bytes; other types go through SQLite's text conversion. The
    // length is asked for only afterwards, since that conversion can change it.
    const char* bytes = type == SQLITE_BLOB ? static_cast<const char*>(sqlite3_value_blob(value))
                                            : reinterpret_cast<const char*>(sqlite3_value_text(value));
    // SQLite gives a null pointer for an empty blob. That becomes an empty view and not nullopt,
    // so it still differs from NULL.
    return std::string_view(bytes ? bytes : "", bytes ? size_t(sqlite3_value_bytes(value)) : 0);
}

StoredValues storedValues(sqlite3_value** column)
{
    StoredValues values;
    values.primaryKey = integer(column[0]);
    values.uniqueId = textView(column[1]);
    values.address = textView(column[2]);
    values.originated = integer(column[3]);
    values.answered = integer(column[4]);
    values.callType = integer(column[5]);
    values.disconnectedCause = integer(column[6]);
    values.duration = real(column[7]);
    values.date = real(column[8]);
    // NULL must stay absent: integer() would turn it into 0, while the store takes a missing value
    // as 1.
    if (sqlite3_value_type(column[9]) != SQLITE_NULL)
        values.read = integer(column[9]);
    values.isoCountryCode = textView(column[10]);
    values.location = textView(column[11]);
    values.dataUsage = integer(column[12]);
    return values;
}

template <typename From, typename To> StoredColumns<To> convert(const StoredColumns<From>& from)
{
    auto text
        = [](const std::optional<From>& value) { return value ? std::optional<To>(*value) : std::nullopt; };
    // Filled by position, so this list has to follow the field order of StoredColumns.
    return {from.primaryKey, text(from.uniqueId), text(from.address), from.originated, from.answered,
        from.callType, from.disconnectedCause, from.duration, from.date, from.read, text(from.isoCountryCode),
        text(from.location), from.dataUsage};
}

bool isExactDouble(sqlite3_value* date)
{
    // Above 2^53 neighbouring integers share a double: 9007199254740993 becomes 9007199254740992,
    // so SQLite would order two dates that look equal to a reader.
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

void callChangesStep(sqlite3_context* context, int count, sqlite3_value** arguments)
{
    auto& scan = *static_cast<ChangeScan*>(sqlite3_user_data(context));
    // Outside a pass the scan has no seen rows, and the call is refused.
    if (count != 1 + storedValueCount || !scan.seen)
        return sqlite3_result_error(context, "callChanges takes the date and the stored values", -1);
    if (!isExactDouble(arguments[0]))
        scan.dateOtherThanDouble = true;
    StoredValues values = storedValues(arguments + 1);
    RowDigest row {values.primaryKey, rowDigest(values)};
    // The comparison includes equality, so a repeated key counts as out of order too.
    if (!scan.rows.empty() && row.primaryKey <= scan.rows.back().primaryKey)
        scan.keysOutOfOrder = true;
    scan.rows.push_back(row);

    const auto& seen = *scan.seen;
    // With keys 1, 2, 4 seen and 1, 4, 5 in the table, row 4 first puts 2 into gone and is then
    // compared with the old 4; row 5 finds the old list used up and is new.
    for (; scan.nextSeen < seen.size() && seen[scan.nextSeen].primaryKey < row.primaryKey; ++scan.nextSeen)
        scan.gone.push_back(seen[scan.nextSeen].primaryKey);
    bool known = scan.nextSeen < seen.size() && seen[scan.nextSeen].primaryKey == row.primaryKey;
    // The position moves on whether or not the digests agree; otherwise the next row would report
    // this key as gone again.
    if (known && seen[scan.nextSeen++].digest == row.digest)
        return;
    // A changed row is listed in both gone and changed, so a reader drops its old record and takes
    // in the new one.
    if (known)
        scan.gone.push_back(row.primaryKey);
    // With a limit of 64, the 64th changed row is still kept and the 65th ends the pass.
    if (scan.changed.size() >= scan.changeLimit)
        return sqlite3_result_error(context, "callChanges: too many changes", -1);
    scan.changed.push_back(convert<std::string_view, std::string>(values));
}

void callChangesFinal(sqlite3_context* context)
{
    auto& scan = *static_cast<ChangeScan*>(sqlite3_user_data(context));
    // SQLite calls this for an empty table as well, without any step before it, and then all the
    // seen keys end up in gone.
    if (scan.seen) {
        for (; scan.nextSeen < scan.seen->size(); ++scan.nextSeen)
            scan.gone.push_back((*scan.seen)[scan.nextSeen].primaryKey);
    }
    if (scan.dateOtherThanDouble || scan.keysOutOfOrder)
        sqlite3_result_null(context);
    else
        sqlite3_result_int64(context, 1);
}

} // namespace

StoredValues view(const StoredValuesCopy& copy)
{
    return convert<std::string, std::string_view>(copy);
}

uint64_t rowDigest(const StoredValues& values)
{
    // Which values are present is a word of its own, so that nil and empty
    // differ; reals by their bits, as a reader converts them. The words at
    // once and each text after them, by Abseil's hash (the same in one
    // process, which is as long as a reading is kept): a few mixing steps
    // instead of one for each value.
    auto text = [](std::optional<std::string_view> value) {
        return value ? absl::string_view(value->data(), value->size()) : absl::string_view();
    };
    // A row with a unique id, an address and a location but no read flag or country gives 1 + 2 +
    // 16 = 19.
    uint64_t present = uint64_t(values.uniqueId.has_value()) | uint64_t(values.address.has_value()) << 1
        | uint64_t(values.read.has_value()) << 2 | uint64_t(values.isoCountryCode.has_value()) << 3
        | uint64_t(values.location.has_value()) << 4;
    const std::array<uint64_t, 10> words {uint64_t(values.primaryKey), uint64_t(values.originated),
        uint64_t(values.answered), uint64_t(values.callType), uint64_t(values.disconnectedCause),
        std::bit_cast<uint64_t>(values.duration), std::bit_cast<uint64_t>(values.date),
        uint64_t(values.read.value_or(0)), uint64_t(values.dataUsage), present};
    return absl::HashOf(absl::MakeConstSpan(words), text(values.uniqueId), text(values.address),
        text(values.isoCountryCode), text(values.location));
}

bool addCallChangesFunction(sqlite3* database, ChangeScan* scan)
{
    // Direct only: a store's own views and triggers cannot call it.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
    return sqlite3_create_function_v2(database, callChangesFunction, 1 + storedValueCount, flags, scan,
               nullptr, callChangesStep, callChangesFinal, nullptr)
        == SQLITE_OK;
}

} // namespace callhistory
