// Loading the call history through CHManager's recentCalls against a bare
// SQLite scan of the same rows.

#include <benchmark/benchmark.h>

#include <addressbook/ABAddressBookStore.h>
#include <callhistory/CHManager.h>
#include <callhistory/CallHistoryStore.h>
#include <foundation/DeviceRoot.h>
#include <system/DeviceDescription.h>

#include <filesystem>
#include <map>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// One device root per history size, filled once: rows cycle through a
// hundred parties, a few of them contacts.
std::string deviceWithCalls(int64_t count)
{
    static std::map<int64_t, std::string> roots;
    auto& root = roots[count];
    if (!root.empty()) {
        foundation::setDeviceRoot(root);
        return root;
    }
    root = (std::filesystem::temp_directory_path()
        / ("velmora-bench-" + std::to_string(getpid()) + "-" + std::to_string(count)))
               .string();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    foundation::setDeviceRoot(root);
    device::DeviceDescription description;
    description.model = "iPhone7,2";
    description.locale = "en_US";
    device::setCurrent(description);
    auto book = addressbook::ABAddressBookStore::openForWriting();
    for (int i = 0; i < 10; ++i) {
        int64_t person = book->addPerson("Person", std::to_string(i), "");
        book->addValue(
            person, addressbook::phoneProperty, "_$!<Mobile>!$_", "(415) 555-01" + std::to_string(10 + i));
    }
    callhistory::CallHistoryStore::open();
    sqlite3* database = nullptr;
    sqlite3_open(foundation::resolveDevicePath(callhistory::callHistoryPath).c_str(), &database);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(database,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO ZCALLRECORD (Z_ENT, Z_OPT, ZANSWERED, ZCALLTYPE, ZORIGINATED, ZREAD, ZDATE, ZDURATION, "
        "ZISO_COUNTRY_CODE, ZLOCATION, ZUNIQUE_ID, ZADDRESS) SELECT 2, 1, i % 3 != 0, 1, i % 2, 1, i * 60.0, "
        "(i % 7) * 30.0, 'us', '<<RecentsNumberLocationNotFound>>', 'U-' || i, '(415) 555-01' || (10 + i % "
        "100) "
        "FROM n",
        -1, &insert, nullptr);
    sqlite3_bind_int64(insert, 1, count);
    sqlite3_step(insert);
    sqlite3_finalize(insert);
    sqlite3_close(database);
    return root;
}

void recentCalls(benchmark::State& state)
{
    deviceWithCalls(state.range(0));
    for (auto _ : state) {
        auto manager = msgSend<RefPtr<CHManager>>(
            msgSend<RefPtr<CHManager>>(CHManager::classObject(), "alloc"), "init");
        auto calls = msgSend<RefPtr<NSArray>>(manager, "recentCalls");
        if (calls->count() != size_t(state.range(0)))
            state.SkipWithError("wrong number of calls");
        benchmark::DoNotOptimize(calls);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void bareScan(benchmark::State& state)
{
    deviceWithCalls(state.range(0));
    std::string path = foundation::resolveDevicePath(callhistory::callHistoryPath);
    for (auto _ : state) {
        sqlite3* database = nullptr;
        sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(database,
            "SELECT Z_PK, ZUNIQUE_ID, ZADDRESS, ZORIGINATED, ZANSWERED, ZCALLTYPE, ZDISCONNECTED_CAUSE, "
            "ZDURATION, "
            "ZDATE, ZREAD, ZISO_COUNTRY_CODE, ZLOCATION, ZFACE_TIME_DATA FROM ZCALLRECORD ORDER BY ZDATE "
            "DESC, Z_PK DESC",
            -1, &select, nullptr);
        int64_t rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int column = 0; column < 13; ++column) {
                if (sqlite3_column_type(select, column) == SQLITE_TEXT)
                    benchmark::DoNotOptimize(sqlite3_column_text(select, column));
                else
                    benchmark::DoNotOptimize(sqlite3_column_double(select, column));
            }
            ++rows;
        }
        sqlite3_finalize(select);
        sqlite3_close(database);
        if (rows != state.range(0))
            state.SkipWithError("wrong number of rows");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(recentCalls)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(bareScan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
