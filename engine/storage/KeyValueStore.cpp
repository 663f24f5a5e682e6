/*
 * Loads the table into values_ when the store opens, answers reads from that map, and records
 * changed keys in dirtyKeys_ until Save writes them. Open refuses a file that is not a store of
 * this format before it reads any key. Save hands the work to WriteChanges, which looks up the
 * current value of each dirty key, so only the last of several changes is written, and it clears
 * the pending state only after the commit has succeeded.
 */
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
    Statement(sqlite3* db, const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        stmt_.reset(stmt);
    }
    // An empty SQL text prepares with SQLITE_OK and no statement, so both are tested.
    bool ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_.get(); }

private:
    Handle<sqlite3_stmt, FreeWith<sqlite3_finalize>> stmt_;
    int rc_;
};

// Call it before anything else uses the connection, because SQLite keeps only the latest error.
std::string SqliteError(sqlite3* db) {
    return std::string(sqlite3_errmsg(db)) + " (code " + std::to_string(sqlite3_extended_errcode(db)) + ")";
}

Result<void> Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    // sqlite3_exec stops at the first failing statement, so a script that began a transaction can
    // leave it open for the caller to roll back.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return Ok();
    const Handle<char, FreeWith<sqlite3_free>> owned(message);
    return Fail(std::string(message ? message : "unknown error") + " (code " +
                std::to_string(sqlite3_extended_errcode(db)) + ")");
}

// Runs a statement that yields one integer (pragmas, counts).
Result<int64_t> QueryInt(sqlite3* db, const char* sql) {
    Statement st(db, sql);
    if (!st.ok() || sqlite3_step(st.get()) != SQLITE_ROW) return Fail(SqliteError(db));
    return static_cast<int64_t>(sqlite3_column_int64(st.get(), 0));
}

// SQLITE_STATIC means SQLite keeps the pointer without copying, so text must live unchanged until
// the statement has run. The length is passed as an int, hence the limit, and text with embedded
// zero bytes keeps its full size.
bool BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) return false;
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) ==
           SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    // Text is fetched before its size, since the fetch may convert the value and change the byte
    // count. The bytes are copied because the pointer does not outlast the next step.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// Checks that the open database is a store of ours (or an empty file that becomes one) and sets up the
// table on first use.
Result<void> PrepareSchema(sqlite3* db) {
    auto applicationId = QueryInt(db, "PRAGMA application_id");
    if (!applicationId) return Fail(applicationId.error());
    auto tables = QueryInt(db, "SELECT count(*) FROM sqlite_master");
    if (!tables) return Fail(tables.error());
    if (*applicationId == kApplicationId) {
        auto version = QueryInt(db, "PRAGMA user_version");
        if (!version) return Fail(version.error());
        if (*version != kSchemaVersion)
            return Fail("store format " + std::to_string(*version) + " is not supported");
        return Ok();
    }
    // Only id 0 with no tables counts as new; a file with id 0 and three tables belongs to another
    // program and is refused.
    if (*applicationId != 0 || *tables != 0)
        return Fail("the file is a database of another kind, not a key-value store");
    // A brand-new file: create the table and stamp the header in one transaction.
    auto created =
        Exec(db,
             "BEGIN IMMEDIATE;"
             "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
             "PRAGMA application_id = 1330790987;"
             "PRAGMA user_version = 1;"
             "COMMIT;");
    // Autocommit is off while a transaction is open, so this rolls back only when BEGIN went
    // through; the error text is already held in created.
    if (!created && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return created;
}

}  // namespace

static_assert(kApplicationId == 1330790987, "the CREATE script above spells the application id out");
static_assert(kSchemaVersion == 1, "the CREATE script above spells the schema version out");

void KeyValueStore::CloseConnection::operator()(sqlite3* db) const noexcept {
    // The v2 form accepts a connection that still has unfinalized statements and frees it when the
    // last one goes.
    sqlite3_close_v2(db);
}

Result<std::unique_ptr<KeyValueStore>> KeyValueStore::Open(const std::filesystem::path& path) {
    // The log line and the error are the same text: the player-facing fallback shows what the log says.
    auto fail = [&path](const std::string& why) {
        std::string error = "cannot open key-value store " + path.string() + ": " + why;
        Log::Error(error);
        return Fail(error);
    };
    if (path.empty()) return fail("no path given");

    std::error_code ec;
    // A bare file name such as "store.db" has no parent, so there is no folder to create.
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return fail("cannot create folder " + path.parent_path().string() + ": " + ec.message());
    }
    if (std::filesystem::is_directory(path, ec)) return fail("the path is a folder");

    // Declared before every statement below, so it closes after they are finalized.
    Connection db;
    {
        sqlite3* opened = nullptr;
        const int rc =
            sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Taken over before rc is checked, because SQLite usually hands back a connection even
        // when opening fails, and it must still be closed.
        db.reset(opened);
        if (rc != SQLITE_OK) return fail(db ? SqliteError(db.get()) : std::string(sqlite3_errstr(rc)));
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // A lock held by another connection is waited for up to about 2000 ms before a call fails as
    // busy.
    sqlite3_busy_timeout(db.get(), 2000);

    // The first statement reads the header: a file that is not a database fails here.
    std::string mode;
    {
        Statement journal(db.get(), "PRAGMA journal_mode = WAL");
        if (!journal.ok() || sqlite3_step(journal.get()) != SQLITE_ROW) {
            bool notADatabase = sqlite3_extended_errcode(db.get()) == SQLITE_NOTADB;
            return fail(notADatabase ? "the file is not a key-value store" : SqliteError(db.get()));
        }
        mode = ColumnText(journal.get(), 0);
    }
    if (mode != "wal")
        Log::Warning("key-value store " + path.string() + ": write-ahead log unavailable, using " + mode +
                     " journal");
    if (auto synchronous = Exec(db.get(), "PRAGMA synchronous = FULL"); !synchronous)
        return fail(synchronous.error());
    if (auto schema = PrepareSchema(db.get()); !schema) return fail(schema.error());

    std::map<std::string, Value> values;
    {
        Statement select(db.get(), "SELECT key, value FROM kv");
        if (!select.ok()) return fail(SqliteError(db.get()));
        int rc;
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            std::string key = ColumnText(select.get(), 0);
            switch (sqlite3_column_type(select.get(), 1)) {
                case SQLITE_INTEGER: {
                    sqlite3_int64 n = sqlite3_column_int64(select.get(), 1);
                    // In this switch continue goes on to the next row, while break reaches the
                    // warning: 2147483648 is one past the range and gets ignored.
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
        // The loop also ends on errors; without this test a partly read table would pass for the
        // whole store.
        if (rc != SQLITE_DONE) return fail(SqliteError(db.get()));
    }
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(db), path, std::move(values)));
}

KeyValueStore::KeyValueStore(Connection db, std::filesystem::path path, std::map<std::string, Value> values)
    : db_(std::move(db)), path_(std::move(path)), values_(std::move(values)) {}

KeyValueStore::~KeyValueStore() {
    if (HasUnsavedChanges())
        Log::Warning("key-value store " + path_.string() +
                     " closed with unsaved changes; they are discarded");
}

bool KeyValueStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

int32_t KeyValueStore::GetInt(const std::string& key, int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if yields null for the other kind, so the text "12" is not read as the number 12.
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
    // A key absent from values_ can still have a row, as Open skips values of other kinds, so it
    // is marked for deletion. After DeleteAll that is needless, since the wipe removes the row.
    if (values_.erase(key) != 0 || !clearPending_) MarkDirty(key);
}

void KeyValueStore::DeleteAll() {
    values_.clear();
    // Earlier changes are covered by the wipe; keys set from now on are recorded afresh and
    // written after it.
    dirtyKeys_.clear();
    clearPending_ = true;
}

bool KeyValueStore::Save() {
    if (!HasUnsavedChanges()) return true;
    auto written = WriteChanges();
    if (written) {
        dirtyKeys_.clear();
        clearPending_ = false;
        return true;
    }
    // WriteChanges can return with its transaction still open; left that way, it would make the
    // BEGIN of the next attempt fail.
    if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Error("key-value store " + path_.string() + ": save failed, nothing was stored: " + written.error());
    return false;
}

Result<void> KeyValueStore::WriteChanges() {
    sqlite3* db = db_.get();
    // The write lock is taken at the start, so a competing writer shows up here and not halfway
    // through.
    if (auto begun = Exec(db, "BEGIN IMMEDIATE"); !begun) return begun;
    if (clearPending_)
        if (auto cleared = Exec(db, "DELETE FROM kv"); !cleared) return cleared;

    Statement upsert(db,
                     "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                     "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    Statement remove(db, "DELETE FROM kv WHERE key = ?1");
    if (!upsert.ok() || !remove.ok()) return Fail(SqliteError(db));
    for (const std::string& key : dirtyKeys_) {
        auto it = values_.find(key);
        // A dirty key missing from values_ was deleted, so its row is removed.
        sqlite3_stmt* stmt = it == values_.end() ? remove.get() : upsert.get();
        // Both statements are reused across keys, and a stepped one must be reset before new
        // values can be bound.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        bool bound = BindText(stmt, 1, key);
        if (bound && it != values_.end()) {
            if (const auto* n = std::get_if<int32_t>(&it->second))
                bound = sqlite3_bind_int(stmt, 2, *n) == SQLITE_OK;
            else
                bound = BindText(stmt, 2, std::get<std::string>(it->second));
        }
        if (!bound) return Fail("key \"" + key.substr(0, 64) + "\" or its value is too large to store");
        if (sqlite3_step(stmt) != SQLITE_DONE) return Fail(SqliteError(db));
    }
    sqlite3_reset(upsert.get());
    sqlite3_reset(remove.get());
    return Exec(db, "COMMIT");
}

}  // namespace engine
