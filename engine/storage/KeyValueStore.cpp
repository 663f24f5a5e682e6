#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <climits>
#include <system_error>
#include <utility>

#include "engine/log/Log.h"

namespace engine {

namespace {

// Marks the file as ours in the SQLite header ("ORBK"), so the store never adopts another program's
// database, and the shape of the table so a later version can tell what it is reading.
constexpr int32_t kApplicationId = 0x4F52424B;
constexpr int kSchemaVersion = 1;

// Finalizes a prepared statement however the function leaves.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

std::string SqliteError(sqlite3* db) {
    return std::string(sqlite3_errmsg(db)) + " (code " + std::to_string(sqlite3_extended_errcode(db)) + ")";
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = std::string(message ? message : "unknown error") + " (code " +
            std::to_string(sqlite3_extended_errcode(db)) + ")";
    sqlite3_free(message);
    return false;
}

// Runs a statement that yields one integer (pragmas, counts).
bool QueryInt(sqlite3* db, const char* sql, int64_t& out, std::string& error) {
    Statement st(db, sql);
    if (!st.ok() || sqlite3_step(st.get()) != SQLITE_ROW) {
        error = SqliteError(db);
        return false;
    }
    out = sqlite3_column_int64(st.get(), 0);
    return true;
}

bool BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) return false;
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) ==
           SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// Checks that the open database is a store of ours (or an empty file that becomes one) and sets up the
// table on first use.
bool PrepareSchema(sqlite3* db, std::string& error) {
    int64_t applicationId = 0, tables = 0, version = 0;
    if (!QueryInt(db, "PRAGMA application_id", applicationId, error)) return false;
    if (!QueryInt(db, "SELECT count(*) FROM sqlite_master", tables, error)) return false;
    if (applicationId == kApplicationId) {
        if (!QueryInt(db, "PRAGMA user_version", version, error)) return false;
        if (version != kSchemaVersion) {
            error = "store format " + std::to_string(version) + " is not supported";
            return false;
        }
        return true;
    }
    if (applicationId != 0 || tables != 0) {
        error = "the file is a database of another kind, not a key-value store";
        return false;
    }
    // A brand-new file: create the table and stamp the header in one transaction.
    if (!Exec(db,
              "BEGIN IMMEDIATE;"
              "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
              "PRAGMA application_id = 1330790987;"
              "PRAGMA user_version = 1;"
              "COMMIT;",
              error)) {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

}  // namespace

static_assert(kApplicationId == 1330790987, "the CREATE script above spells the application id out");
static_assert(kSchemaVersion == 1, "the CREATE script above spells the schema version out");

KeyValueStore::OpenResult KeyValueStore::Open(const std::filesystem::path& path) {
    auto fail = [&path](const std::string& why) {
        std::string error = "cannot open key-value store " + path.string() + ": " + why;
        Log::Error(error);
        return OpenResult{nullptr, error};
    };
    if (path.empty()) return fail("no path given");

    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return fail("cannot create folder " + path.parent_path().string() + ": " + ec.message());
    }
    if (std::filesystem::is_directory(path, ec)) return fail("the path is a folder");

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = db ? SqliteError(db) : std::string(sqlite3_errstr(rc));
        sqlite3_close(db);
        return fail(why);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);

    std::string error;
    auto closeAndFail = [&](const std::string& why) {
        sqlite3_close(db);
        return fail(why);
    };

    // The first statement reads the header: a file that is not a database fails here.
    std::string mode;
    {
        Statement journal(db, "PRAGMA journal_mode = WAL");
        if (!journal.ok() || sqlite3_step(journal.get()) != SQLITE_ROW) {
            bool notADatabase = sqlite3_extended_errcode(db) == SQLITE_NOTADB;
            return closeAndFail(notADatabase ? "the file is not a key-value store" : SqliteError(db));
        }
        mode = ColumnText(journal.get(), 0);
    }
    if (mode != "wal")
        Log::Warning("key-value store " + path.string() + ": write-ahead log unavailable, using " + mode +
                     " journal");
    if (!Exec(db, "PRAGMA synchronous = FULL", error)) return closeAndFail(error);
    if (!PrepareSchema(db, error)) return closeAndFail(error);

    std::map<std::string, Value> values;
    {
        Statement select(db, "SELECT key, value FROM kv");
        if (!select.ok()) return closeAndFail(SqliteError(db));
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            std::string key = ColumnText(select.get(), 0);
            switch (sqlite3_column_type(select.get(), 1)) {
                case SQLITE_INTEGER: {
                    sqlite3_int64 n = sqlite3_column_int64(select.get(), 1);
                    if (n >= INT32_MIN && n <= INT32_MAX) {
                        values.emplace(std::move(key), static_cast<int32_t>(n));
                        continue;
                    }
                    break;
                }
                case SQLITE_TEXT:
                    values.emplace(std::move(key), ColumnText(select.get(), 1));
                    continue;
                default:
                    break;
            }
            // Not written by this store (edited by hand?): left untouched in the file, not offered to
            // readers.
            Log::Warning("key-value store " + path.string() + ": ignoring key \"" + key +
                         "\" with a value that is neither text nor a 32-bit integer");
        }
        if (rc != SQLITE_DONE) return closeAndFail(SqliteError(db));
    }
    return OpenResult{std::unique_ptr<KeyValueStore>(new KeyValueStore(db, path, std::move(values))), ""};
}

KeyValueStore::KeyValueStore(sqlite3* db, std::filesystem::path path, std::map<std::string, Value> values)
    : db_(db), path_(std::move(path)), values_(std::move(values)) {}

KeyValueStore::~KeyValueStore() {
    if (HasUnsavedChanges())
        Log::Warning("key-value store " + path_.string() +
                     " closed with unsaved changes; they are discarded");
    sqlite3_close_v2(db_);
}

bool KeyValueStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

int32_t KeyValueStore::GetInt(const std::string& key, int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* n = std::get_if<int32_t>(&it->second);
    return n ? *n : defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : defaultValue;
}

void KeyValueStore::MarkDirty(const std::string& key) {
    dirtyKeys_.insert(key);
}

void KeyValueStore::SetInt(const std::string& key, int32_t value) {
    values_[key] = value;
    MarkDirty(key);
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    MarkDirty(key);
}

void KeyValueStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) != 0 || !clearPending_) MarkDirty(key);
}

void KeyValueStore::DeleteAll() {
    values_.clear();
    dirtyKeys_.clear();
    clearPending_ = true;
}

bool KeyValueStore::Save() {
    if (!HasUnsavedChanges()) return true;
    std::string error;
    if (WriteChanges(error)) {
        dirtyKeys_.clear();
        clearPending_ = false;
        return true;
    }
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Error("key-value store " + path_.string() + ": save failed, nothing was stored: " + error);
    return false;
}

bool KeyValueStore::WriteChanges(std::string& error) {
    if (!Exec(db_, "BEGIN IMMEDIATE", error)) return false;
    if (clearPending_ && !Exec(db_, "DELETE FROM kv", error)) return false;

    Statement upsert(db_,
                     "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                     "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    Statement remove(db_, "DELETE FROM kv WHERE key = ?1");
    if (!upsert.ok() || !remove.ok()) {
        error = SqliteError(db_);
        return false;
    }
    for (const std::string& key : dirtyKeys_) {
        auto it = values_.find(key);
        sqlite3_stmt* stmt = it == values_.end() ? remove.get() : upsert.get();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        bool bound = BindText(stmt, 1, key);
        if (bound && it != values_.end()) {
            if (const auto* n = std::get_if<int32_t>(&it->second))
                bound = sqlite3_bind_int(stmt, 2, *n) == SQLITE_OK;
            else
                bound = BindText(stmt, 2, std::get<std::string>(it->second));
        }
        if (!bound) {
            error = "key \"" + key.substr(0, 64) + "\" or its value is too large to store";
            return false;
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            error = SqliteError(db_);
            return false;
        }
    }
    sqlite3_reset(upsert.get());
    sqlite3_reset(remove.get());
    return Exec(db_, "COMMIT", error);
}

}  // namespace engine
