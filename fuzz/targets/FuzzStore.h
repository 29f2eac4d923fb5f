#pragma once

// Rows written into a store by another program, with values of any SQLite
// type in any column, as the fuzz input spells them: how a store built by the
// platform's daemons, copied from another device or damaged looks to a reader.
//
// The store file is made once per run by the system's own code; the harness
// keeps one connection to it, standing in for the daemon, and each input
// replaces the rows of the tables it fills in one transaction.

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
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

class FuzzStore {
public:
    // The file must already be a store of the system's schema.
    explicit FuzzStore(const std::string& file)
    {
        if (sqlite3_open_v2(file.c_str(), &m_database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_database);
            m_database = nullptr;
            return;
        }
        // The file lives in memory for the run; its durability is no part of
        // what is fuzzed, so this connection neither syncs nor keeps its
        // rollback journal in a file (the readers are not affected).
        sqlite3_exec(
            m_database, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
    }
    ~FuzzStore()
    {
        for (auto& [sql, prepared] : m_statements)
            sqlite3_finalize(prepared);
        sqlite3_close(m_database);
    }
    FuzzStore(const FuzzStore&) = delete;
    FuzzStore& operator=(const FuzzStore&) = delete;

    bool isOpen() const { return m_database; }

    void begin() { run(statement("BEGIN")); }
    // Nothing holds the store between inputs, so a commit cannot be refused
    // for a reader's lock; should it fail all the same, the rows are dropped
    // rather than left to lock the readers out.
    void commit()
    {
        sqlite3_stmt* commit = statement("COMMIT");
        if (commit && sqlite3_step(commit) != SQLITE_DONE)
            run(statement("ROLLBACK"));
        if (commit)
            sqlite3_reset(commit);
    }

    enum class Rows { Replace, Add };

    // Empties the table (for Replace), then inserts rows until the input
    // runs out or `maximumRows`; each row gives every column a fuzzed value.
    // An added row with the key of one already there replaces it; rows SQLite
    // refuses (a text primary key, a repeated unique value) are left out.
    // Table and column names are the harness's own, never the input's.
    void fillRows(Rows rows, const std::string& table, const std::vector<std::string>& columns,
        FuzzedDataProvider& provider, size_t maximumRows)
    {
        if (rows == Rows::Replace)
            run(statement("DELETE FROM " + table));
        std::string names;
        std::string values;
        for (auto& column : columns) {
            names += (names.empty() ? "" : ", ") + column;
            values += values.empty() ? "?" : ", ?";
        }
        sqlite3_stmt* insert
            = statement("INSERT OR REPLACE INTO " + table + " (" + names + ") VALUES (" + values + ")");
        for (size_t row = 0; insert && row < maximumRows && provider.remaining_bytes() > 0; ++row) {
            for (size_t column = 0; column < columns.size(); ++column)
                bindFuzzedValue(insert, static_cast<int>(column + 1), provider);
            run(insert);
        }
    }

private:
    // Prepared once for the run.
    sqlite3_stmt* statement(const std::string& sql)
    {
        auto& prepared = m_statements[sql];
        if (!prepared)
            sqlite3_prepare_v2(m_database, sql.c_str(), -1, &prepared, nullptr);
        return prepared;
    }
    static void run(sqlite3_stmt* statement)
    {
        if (!statement)
            return;
        sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

    sqlite3* m_database {nullptr};
    std::map<std::string, sqlite3_stmt*> m_statements;
};

// Removes a file and the journals SQLite may have left beside it.
inline void removeStoreFile(const std::string& file)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::remove((file + suffix).c_str());
}

} // namespace fuzz
