/*
 * Exercises a key-value store that answers reads from its pending state and writes to a SQLite
 * file only on Save. Tests open the store through the fixture, close it by leaving a scope, and
 * open it again to see what lasted; separate raw connections read the table or change it behind
 * the store's back. Further tests feed it keys and values that are hard to store, files it must
 * refuse, a save that fails and rows of types it does not use.
 */
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"
#include "tests/support/TempDir.h"

using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogChannel;

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    // ASSERT macros return void and cannot be used here, so a failed open is recorded with EXPECT
    // and the function still returns.
    std::unique_ptr<KeyValueStore> OpenStore() {
        auto result = KeyValueStore::Open(path_);
        EXPECT_TRUE(result) << result.error();
        return std::move(result).value();
    }

    // A second, raw connection: what really is in the file, independent of the store's memory.
    std::map<std::string, std::string> RowsOnDisk() {
        // The cast lets integers and texts share one map, so 33 is compared as "33". Keys and
        // values are read as C strings and end at their first zero byte, which is enough for
        // counting rows and comparing plain text.
        std::map<std::string, std::string> rows;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM kv", -1, &st, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW)
            rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    }

    void ExecRaw(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
        sqlite3_free(message);
        sqlite3_close(db);
    }

    testing_support::TempDir dir_{"orbit-kv"};
    // Built from dir_, so it must be declared after it. The two folders between do not exist yet
    // and Open has to create them; the raw helpers need the store opened first, as SQLite creates
    // no folders.
    std::filesystem::path path_ = dir_.path() / "nested" / "folders" / "store.db";
};

TEST_F(KeyValueStoreTest, ReadsOfMissingKeysAndOfTheOtherKindGiveTheDefault) {
    auto store = OpenStore();
    store->SetInt("count", 7);
    store->SetString("name", "Nova");

    struct Case {
        const char* key;
        int32_t intDefault;
        int32_t expectedInt;
        const char* stringDefault;
        const char* expectedString;
    };
    const Case cases[] = {
        {"missing", 0, 0, "", ""},
        {"missing", -5, -5, "fallback", "fallback"},
        {"count", 99, 7, "fallback", "fallback"},  // an integer key read as text
        {"name", 99, 99, "fallback", "Nova"},      // a text key read as integer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->GetInt(c.key, c.intDefault), c.expectedInt);
        EXPECT_EQ(store->GetString(c.key, c.stringDefault), c.expectedString);
    }
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetString("missing"), "");
    EXPECT_TRUE(store->HasKey("count"));
    EXPECT_FALSE(store->HasKey("missing"));

    // A key changes kind when written with the other setter.
    store->SetString("count", "seven");
    // A key holds one value of one kind: the text replaced the integer 7, so an integer read falls
    // back to its default.
    EXPECT_EQ(store->GetInt("count", -1), -1);
    EXPECT_EQ(store->GetString("count"), "seven");
}

TEST_F(KeyValueStoreTest, ChangesAreVisibleAtOnceButDurableOnlyAfterSave) {
    {
        auto store = OpenStore();
        store->SetInt("Level", 3);
        store->SetString("current_user", "{\"Level\":3}");
        EXPECT_EQ(store->GetInt("Level"), 3);
        EXPECT_TRUE(store->HasUnsavedChanges());
        ASSERT_TRUE(store->Save());
        EXPECT_FALSE(store->HasUnsavedChanges());

        store->SetInt("Level", 4);
        store->DeleteKey("current_user");
        EXPECT_EQ(store->GetInt("Level"), 4);
        EXPECT_FALSE(store->HasKey("current_user"));
        // Closed without Save: what a crash does to unsaved changes.
    }
    {
        auto store = OpenStore();
        // Both the overwrite with 4 and the deletion are gone, so closing a store must not save on
        // its own.
        EXPECT_EQ(store->GetInt("Level"), 3);
        EXPECT_EQ(store->GetString("current_user"), "{\"Level\":3}");
        store->SetInt("Level", 4);
        store->DeleteKey("current_user");
        ASSERT_TRUE(store->Save());
    }
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("Level"), 4);
    EXPECT_FALSE(store->HasKey("current_user"));
}

TEST_F(KeyValueStoreTest, DeleteAllWipesEveryKeyOnTheNextSave) {
    {
        auto store = OpenStore();
        for (int i = 0; i < 10; ++i) store->SetInt("key" + std::to_string(i), i);
        ASSERT_TRUE(store->Save());
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("key3"));
    }
    EXPECT_EQ(RowsOnDisk().size(), 10u) << "DeleteAll without Save must not reach the file";
    {
        auto store = OpenStore();
        store->DeleteAll();
        store->SetString("after", "kept");  // a key written after the wipe survives it
        store->SetInt("key3", 33);
        store->DeleteKey("key4");  // a deleted key that the wipe removes anyway
        ASSERT_TRUE(store->Save());
    }
    // Of key0 to key9 only key3 is left, with the new 33 and not the old 3: writes made after the
    // wipe must be applied after it.
    EXPECT_EQ(RowsOnDisk(), (std::map<std::string, std::string>{{"after", "kept"}, {"key3", "33"}}));
}

TEST_F(KeyValueStoreTest, AwkwardKeysAndValuesRoundTripUnchanged) {
    std::string allBytes;
    // Starts at 1 because a zero byte has its own pair below. The 255 bytes are not valid UTF-8,
    // so the store must pass text through without checking or converting it.
    for (int b = 1; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
    // The strings with a zero byte give their lengths, 8 and 3, since a plain literal would be cut
    // at the zero. The keys and values with quotes and SQL come back unchanged only if they reach
    // the database as data.
    const std::pair<std::string, std::string> pairs[] = {
        {"", "empty key"},
        {"quote'key", "it's \"quoted\""},
        {"semi;colon", "a; b; c;"},
        {"x'); DROP TABLE kv; --", "'); DELETE FROM kv; --"},
        {"Level-7", "{\"blocks\":[{\"x\":1,\"y\":-2}],\"name\":\"Ünïcødé ✓ 🚀\"}"},
        {"line\nbreak\ttab", "\r\n\\%_*?"},
        {"bytes", allBytes},
        {std::string("with\0nul", 8), std::string("a\0b", 3)},
        {"long", std::string(1 << 20, 'z')},
    };
    const std::pair<std::string, int32_t> ints[] = {
        {"min", INT32_MIN}, {"max", INT32_MAX}, {"zero", 0}, {"minus", -1}};
    {
        auto store = OpenStore();
        for (auto& [key, value] : pairs) store->SetString(key, value);
        for (auto& [key, value] : ints) store->SetInt(key, value);
        ASSERT_TRUE(store->Save());
    }
    auto store = OpenStore();
    for (auto& [key, value] : pairs) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(store->HasKey(key));
        EXPECT_EQ(store->GetString(key, "<missing>"), value);
    }
    for (auto& [key, value] : ints) EXPECT_EQ(store->GetInt(key, 12345), value) << key;
    // 9 texts and 4 integers make 13 rows; the key with a zero byte shows up as "with" in the raw
    // map, still distinct from the rest.
    EXPECT_EQ(RowsOnDisk().size(), std::size(pairs) + std::size(ints));
}

TEST_F(KeyValueStoreTest, FilesThatAreNotAStoreGiveAClearErrorAndAreLeftAlone) {
    const std::string garbage = "These are not the bytes of a database.\n";
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* errorFragment;
    };
    const Case cases[] = {
        {"text file",
         [&](const std::filesystem::path& p) { std::ofstream(p) << std::string(4096, 'x') << garbage; },
         "not a key-value store"},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); }, "folder"},
        {"parent is a file", [](const std::filesystem::path& p) { std::ofstream(p) << "file"; },
         "cannot create folder"},
        {"database of another program",
         [](const std::filesystem::path& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "another kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir("orbit-kv-bad");
        std::filesystem::path target = dir.path() / "store.db";
        c.make(target);
        // Here the obstacle is the parent, so the store is opened one level below the file that
        // make created.
        std::filesystem::path openPath =
            std::string(c.name) == "parent is a file" ? target / "store.db" : target;

        auto before = std::filesystem::is_regular_file(target) ? std::filesystem::file_size(target) : 0;
        LogCapture log;
        auto result = KeyValueStore::Open(openPath);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.value(), nullptr);
        EXPECT_NE(result.error().find(c.errorFragment), std::string::npos) << result.error();
        EXPECT_NE(result.error().find(openPath.string()), std::string::npos) << result.error();
        EXPECT_TRUE(log.Contains(LogChannel::Error, result.error()));
        if (std::filesystem::is_regular_file(target)) {
            EXPECT_EQ(std::filesystem::file_size(target), before) << "a refused file must stay as it was";
        }
    }
}

TEST_F(KeyValueStoreTest, AFailedSaveStoresNothingReportsItAndKeepsTheChangesPending) {
    auto store = OpenStore();
    store->SetString("keep", "old");
    ASSERT_TRUE(store->Save());
    // Another writer narrows the table so that one of the two pending rows is refused mid-transaction.
    ExecRaw(
        "DROP TABLE kv;"
        "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK (value <> 'poison')) WITHOUT "
        "ROWID;"
        "INSERT INTO kv VALUES ('keep', 'old');");

    // Three changes are pending and only "poison" breaks the CHECK; the other two would pass
    // alone, so finding just the old row afterwards proves that they were not kept.
    store->SetString("a-first", "fine");
    store->SetString("b-second", "poison");
    store->SetString("keep", "new");
    LogCapture log;
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(log.Contains("save failed"));
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(RowsOnDisk(), (std::map<std::string, std::string>{{"keep", "old"}})) << "all or nothing";

    // Once the refused value is gone the pending changes go through on the next attempt.
    store->SetString("b-second", "cured");
    // Only b-second is set again; a-first and keep reach the file because the failed save left
    // them pending.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(RowsOnDisk(), (std::map<std::string, std::string>{
                                {"a-first", "fine"}, {"b-second", "cured"}, {"keep", "new"}}));
}

TEST_F(KeyValueStoreTest, RowsOfForeignTypesAreIgnoredNotMisread) {
    // The temporary store is destroyed at the end of this statement, so the table exists and the
    // store is closed before the rows are put in.
    OpenStore()->Save();
    // 4294967296 is 2^32, too large for int32_t; cut to 32 bits it would read as a plausible 0.
    ExecRaw("INSERT INTO kv VALUES ('real', 1.5), ('huge', 4294967296), ('blob', x'00ff'), ('ok', 5)");
    LogCapture log;
    auto store = OpenStore();
    EXPECT_FALSE(store->HasKey("real"));
    EXPECT_FALSE(store->HasKey("huge"));
    EXPECT_FALSE(store->HasKey("blob"));
    EXPECT_EQ(store->GetInt("huge", -1), -1);
    EXPECT_EQ(store->GetInt("ok"), 5);
    EXPECT_EQ(log.Count("ignoring key"), 3);
}

}  // namespace
