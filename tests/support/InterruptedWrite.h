#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sqlite3.h>
#include <string>

// What a store looks like on disk when its writer died inside a transaction:
// the database file half changed and a hot journal beside it.
inline void copyStoreInterruptedMidWrite(
    const std::filesystem::path& source, const std::filesystem::path& target, const char* change)
{
    auto contents = [](const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const std::string committed = contents(source);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(source.c_str(), &writer), SQLITE_OK);
    std::string transaction = std::string("PRAGMA cache_size=1; BEGIN; ") + change + ";";
    ASSERT_EQ(sqlite3_exec(writer, transaction.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    std::filesystem::path journal = source;
    journal += "-journal";
    ASSERT_TRUE(std::filesystem::exists(journal));
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::path targetJournal = target;
    targetJournal += "-journal";
    std::filesystem::copy_file(journal, targetJournal, std::filesystem::copy_options::overwrite_existing);
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    // The copy really is changed on disk: a reader that ignored the journal would see it.
    EXPECT_NE(contents(target), committed) << "the copy holds the unfinished change";
}
