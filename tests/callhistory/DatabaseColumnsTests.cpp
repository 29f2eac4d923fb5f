// Which columns a store's table has, as the stores ask before reading a file
// written by another version.

#include <sqlite/SQLiteDatabase.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

TEST(DatabaseColumnsTest, AnsweredFromTheSchemaAsSQLiteNamesColumns)
{
    // The process id keeps runs side by side apart. A file left under the same name is removed
    // first, because CREATE TABLE would fail on it.
    auto file = std::filesystem::temp_directory_path() / ("velmora-columns." + std::to_string(getpid()));
    std::filesystem::remove(file);
    {
        // The inner block closes the database before its file is removed.
        auto database = sqlite::Database::open(file.string(), sqlite::Database::Mode::Create);
        ASSERT_TRUE(database);
        ASSERT_TRUE(
            database->executeScript("CREATE TABLE ABPerson (First TEXT, \"Last Name\" TEXT, Birthday TEXT)"));
        struct Case {
            const char* table;
            std::initializer_list<std::string_view> columns;
            bool has;
        };
        // All the columns asked for must exist, so First with Middle is false. The explicit length
        // 7 keeps the zero byte and the x; a comparison that stopped at the zero would take it for
        // First. The quote belongs to the table's name and must not end it.
        const Case cases[] = {
            {"ABPerson", {"First", "Birthday"}, true},
            {"ABPerson", {"Last Name"}, true},
            {"ABPerson", {"birthday"}, true}, // SQLite's names ignore case
            {"abperson", {"First"}, true},
            {"ABPerson", {"First", "Middle"}, false},
            {"ABMultiValue", {"value"}, false},
            {"ABPerson", {std::string_view("First\0x", 7)}, false},
            {"ABPerson'", {"First"}, false},
        };
        for (const auto& c : cases)
            EXPECT_EQ(database->hasColumns(c.table, c.columns), c.has)
                << c.table << " " << *c.columns.begin();
    }
    std::filesystem::remove(file);
}

} // namespace
