#pragma once

// Rows written into a store by another program, with values of any SQLite
// type in any column, as the fuzz input spells them: how a store built by the
// platform's daemons, copied from another device or damaged looks to a reader.

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace fuzz {

// Binds one value of a kind the input chooses.
inline void bindFuzzedValue(sqlite3_stmt* statement, int index, FuzzedDataProvider& provider)
{
    switch (provider.ConsumeIntegralInRange(0, 4)) {
    case 0:
        sqlite3_bind_null(statement, index);
        break;
    case 1:
        sqlite3_bind_int64(statement, index, provider.ConsumeIntegral<sqlite3_int64>());
        break;
    case 2:
        sqlite3_bind_double(statement, index, provider.ConsumeFloatingPoint<double>());
        break;
    case 3: {
        std::string text = provider.ConsumeRandomLengthString(64);
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        std::string blob = provider.ConsumeRandomLengthString(64);
        sqlite3_bind_blob(statement, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    }
    }
}

// Inserts rows into the table until the input runs out or `maximumRows`;
// each row gives every column a fuzzed value. Rows SQLite refuses (a text
// primary key, a repeated unique value) are left out.
inline void insertFuzzedRows(const std::string& file, const std::string& table,
    const std::vector<std::string>& columns, FuzzedDataProvider& provider, size_t maximumRows)
{
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        return;
    }
    std::string names;
    std::string values;
    for (auto& column : columns) {
        names += (names.empty() ? "" : ", ") + column;
        values += values.empty() ? "?" : ", ?";
    }
    std::string sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")";
    sqlite3_stmt* insert = nullptr;
    sqlite3_exec(database, "BEGIN", nullptr, nullptr, nullptr);
    if (sqlite3_prepare_v2(database, sql.c_str(), -1, &insert, nullptr) == SQLITE_OK) {
        for (size_t row = 0; row < maximumRows && provider.remaining_bytes() > 0; ++row) {
            for (size_t column = 0; column < columns.size(); ++column)
                bindFuzzedValue(insert, static_cast<int>(column + 1), provider);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(database);
}

} // namespace fuzz
