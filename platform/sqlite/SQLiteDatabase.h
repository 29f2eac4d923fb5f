#pragma once

// A thin owner of a SQLite connection and its prepared statements, shared by
// the platform's stores. Every value reaches SQL through a bound parameter.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlite {

// Whether a failure's code says that another connection holds the lock.
bool isBusy(int errorCode);

class Statement {
public:
    Statement(sqlite3*, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_statement; }

    // Parameters count from 1, as in SQL.
    Statement& bind(int index, int64_t);
    Statement& bind(int index, double);
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::span<const uint8_t> blob);
    Statement& bindNull(int index);

    // True while a row is ready; false when done or on an error (see succeeded()).
    bool step();
    // Runs to the end; false on an error.
    bool run();
    bool succeeded() const { return m_succeeded; }
    // SQLite's extended code and message of the failure, as they were when it
    // happened: the connection's own are overwritten by its next statement.
    int errorCode() const { return m_errorCode; }
    const std::string& errorMessage() const { return m_errorMessage; }
    // Ready to run again from the start, its bindings cleared and any read it
    // had open ended.
    void reset();

    bool isNull(int column) const;
    int64_t integer(int column) const;
    double real(int column) const;
    // Text, or the bytes of a blob read as UTF-8; nullopt for NULL.
    std::optional<std::string> text(int column) const;
    // The same without a copy: valid until the next step.
    std::optional<std::string_view> textView(int column) const;

private:
    void fail(sqlite3*);

    sqlite3_stmt* m_statement {nullptr};
    bool m_succeeded {true};
    int m_errorCode {0};
    std::string m_errorMessage;
};

class Database {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };

    // How long a statement waits for another connection's lock before it fails.
    static constexpr int busyTimeoutMilliseconds = 2000;

    // Nil when the file cannot be opened in that mode. Waits a little for
    // another connection's write lock instead of failing at once.
    static std::unique_ptr<Database> open(const std::string& path, Mode);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return m_handle; }
    // For fixed SQL text only (schema, transactions); never for outside input.
    bool executeScript(const char* sql);
    int64_t lastInsertRowId() const;
    std::string lastError() const;
    int lastErrorCode() const;
    bool inTransaction() const;
    void setBusyTimeout(int milliseconds);
    // Whether the table exists and has every one of the columns.
    bool hasColumns(std::string_view table, std::initializer_list<std::string_view> columns);

    // A statement compiled once for this connection and kept for the next
    // use, for SQL run again and again; the use resets it when it ends, so
    // that no read stays open between uses. A statement that failed to
    // compile is compiled again at the next use. One thread at a time, as
    // the connection's other uses.
    class KeptStatement {
    public:
        explicit KeptStatement(Statement& statement)
            : m_statement(statement)
        {
        }
        ~KeptStatement() { m_statement.reset(); }
        KeptStatement(const KeptStatement&) = delete;
        KeptStatement& operator=(const KeptStatement&) = delete;
        Statement& operator*() const { return m_statement; }
        Statement* operator->() const { return &m_statement; }

    private:
        Statement& m_statement;
    };
    KeptStatement kept(const std::string& sql);

private:
    explicit Database(sqlite3* handle)
        : m_handle(handle)
    {
    }
    sqlite3* m_handle;
    std::map<std::string, std::unique_ptr<Statement>, std::less<>> m_kept;
};

} // namespace sqlite
