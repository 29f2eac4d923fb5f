#include "SQLiteDatabase.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace sqlite {

bool isBusy(int errorCode)
{
    int primary = errorCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

Statement::Statement(sqlite3* database, std::string_view sql)
{
    if (!database) {
        m_succeeded = false;
        m_errorCode = SQLITE_MISUSE;
        m_errorMessage = "no database";
        return;
    }
    if (sqlite3_prepare_v2(database, sql.data(), int(sql.size()), &m_statement, nullptr) != SQLITE_OK)
        fail(database);
}

void Statement::fail(sqlite3* database)
{
    m_succeeded = false;
    m_errorCode = sqlite3_extended_errcode(database);
    m_errorMessage = sqlite3_errmsg(database);
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

Statement& Statement::bind(int index, int64_t value)
{
    if (m_statement)
        sqlite3_bind_int64(m_statement, index, value);
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    if (m_statement)
        sqlite3_bind_double(m_statement, index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text)
{
    if (m_statement)
        sqlite3_bind_text(m_statement, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bind(int index, std::span<const uint8_t> blob)
{
    if (m_statement)
        sqlite3_bind_blob(m_statement, index, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindNull(int index)
{
    if (m_statement)
        sqlite3_bind_null(m_statement, index);
    return *this;
}

bool Statement::step()
{
    if (!m_statement || !m_succeeded)
        return false;
    int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        fail(sqlite3_db_handle(m_statement));
    return false;
}

bool Statement::run()
{
    while (step()) { }
    return m_succeeded;
}

void Statement::reset()
{
    if (!m_statement)
        return;
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_succeeded = true;
    m_errorCode = 0;
    m_errorMessage.clear();
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

std::optional<std::string> Statement::text(int column) const
{
    auto view = textView(column);
    return view ? std::optional<std::string>(*view) : std::nullopt;
}

std::optional<std::string_view> Statement::textView(int column) const
{
    int type = sqlite3_column_type(m_statement, column);
    if (type == SQLITE_NULL)
        return std::nullopt;
    const char* bytes = type == SQLITE_BLOB
        ? static_cast<const char*>(sqlite3_column_blob(m_statement, column))
        : reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // The length is asked after the pointer, so it is the converted value's.
    return std::string_view(
        bytes ? bytes : "", bytes ? size_t(sqlite3_column_bytes(m_statement, column)) : 0);
}

namespace {

sqlite3* openHandle(const std::string& path, int flags)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return nullptr;
    }
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, Database::busyTimeoutMilliseconds);
    return handle;
}

// Reading the schema is the first read, where SQLite looks for a hot journal.
int firstRead(sqlite3* handle)
{
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(handle, "PRAGMA schema_version", -1, &statement, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return result;
}

// A writer that died mid-transaction leaves a hot journal, which a read-only
// connection may not roll back; a passing read-write connection lets SQLite
// do it, and the reader then sees the last committed state.
void rollBackHotJournal(const std::string& path)
{
    if (sqlite3* writer
        = openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW)) {
        firstRead(writer);
        sqlite3_close(writer);
    }
}

// SQLite opens the files it keeps beside a database (the rollback journal,
// the write-ahead log and its shared memory) by name: it would wait forever
// on a FIFO there and write through a link. Anything but a regular file in
// their place makes the database unusable rather than followed.
bool companionsAreRegularFiles(const std::string& path)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        struct stat status { };
        if (::lstat((path + suffix).c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            return false;
    }
    return true;
}

} // namespace

std::unique_ptr<Database> Database::open(const std::string& path, Mode mode)
{
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::Create:
        // A link, dangling or not, would make SQLite create the file wherever it points.
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
        break;
    }
    if (path.empty() || !companionsAreRegularFiles(path))
        return nullptr;
    sqlite3* handle = openHandle(path, flags);
    if (handle && mode == Mode::ReadOnly && firstRead(handle) == SQLITE_READONLY_ROLLBACK) {
        sqlite3_close(handle);
        rollBackHotJournal(path);
        handle = openHandle(path, flags);
    }
    if (!handle)
        return nullptr;
    return std::unique_ptr<Database>(new Database(handle));
}

Database::~Database()
{
    // Finalized first: a connection does not close while it has statements.
    m_kept.clear();
    sqlite3_close(m_handle);
}

Database::KeptStatement Database::kept(const std::string& sql)
{
    auto& statement = m_kept[sql];
    if (!statement || !statement->isValid())
        statement = std::make_unique<Statement>(m_handle, sql);
    return KeptStatement(*statement);
}

bool Database::executeScript(const char* sql)
{
    return sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int64_t Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_handle);
}

std::string Database::lastError() const
{
    return sqlite3_errmsg(m_handle);
}

int Database::lastErrorCode() const
{
    return sqlite3_extended_errcode(m_handle);
}

bool Database::inTransaction() const
{
    return !sqlite3_get_autocommit(m_handle);
}

void Database::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(m_handle, milliseconds);
}

bool Database::hasColumns(std::string_view table, std::initializer_list<std::string_view> columns)
{
    // Asked of the schema directly: a query of pragma_table_info costs a
    // statement compiled for each question.
    std::string tableName(table);
    for (auto column : columns) {
        std::string columnName(column);
        if (tableName.find('\0') != std::string::npos || columnName.find('\0') != std::string::npos
            || sqlite3_table_column_metadata(m_handle, "main", tableName.c_str(), columnName.c_str(), nullptr,
                   nullptr, nullptr, nullptr, nullptr)
                != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace sqlite
