// SQLite back end: one connection in WAL mode with durable commits, every statement prepared once
// and run with bound parameters. Writes are committed in groups: writers that arrive while a
// commit is on its way to disk wait together, and the next of them commits them all in one
// transaction with one sync, each in a savepoint of its own so that one failing write does not
// take the others along. Every writer returns only after the commit that holds its write.
// Reads outside a write go through a second, read-only connection: a look-up never waits for a
// commit's sync, so the writers that arrive meanwhile can queue up for the next group instead of
// standing in line behind it one by one.
// The thread that commits does nothing but the groups' statements and their commits: the callers
// that do not wait (match uploads) are called back from a thread of their own, in commit order,
// while the next group is being written, and the write-ahead log is copied back into the database
// (the checkpoint, with its two syncs) by a third thread on a connection of its own.
#include "server/store/SqliteStore.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "server/store/Schema.h"

namespace server {

namespace {

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Owners of SQLite's handles: each is released exactly once and none can be copied.
struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
struct FreeText {
    void operator()(char* text) const { sqlite3_free(text); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;
using ErrorText = std::unique_ptr<char, FreeText>;

// One SQLite connection and its prepared statements. The statements are declared after the
// handle so that every one is finalized before the handle is closed.
struct Connection {
    Database db;
    std::map<std::string, Statement> statements;

    sqlite3_stmt* Prepare(const std::string& sql) {
        auto it = statements.find(sql);
        if (it != statements.end()) return it->second.get();
        sqlite3_stmt* prepared = nullptr;
        const int rc =
            sqlite3_prepare_v3(db.get(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        Statement stmt(prepared);
        if (rc != SQLITE_OK) throw StoreError(std::string("SQLite prepare: ") + sqlite3_errmsg(db.get()));
        return statements.emplace(sql, std::move(stmt)).first->second.get();
    }
};

class SqliteStore final : public Store {
public:
    explicit SqliteStore(const std::string& path) {
        sqlite3* opened = nullptr;
        const int rc =
            sqlite3_open_v2(path.c_str(), &opened,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
        writer_.db.reset(opened);  // even a failed open hands back a handle to close
        if (rc != SQLITE_OK) {
            throw StoreError("cannot open SQLite database " + path + ": " +
                             (writer_.db ? sqlite3_errmsg(writer_.db.get()) : "out of memory"));
        }
        sqlite3_busy_timeout(writer_.db.get(), 5000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");  // an acknowledged write survives a crash or power loss
        Exec("PRAGMA foreign_keys=ON");
        Migrate();
        PrepareMatchStatements();
        OpenReader(path);
        OpenCheckpointer(path);
        answerer_ = std::thread([this] { AnswerLoop(); });
        committer_ = std::thread([this] { CommitLoop(); });
    }

    ~SqliteStore() override {
        // The committer answers every queued write before it stops, the answerer every committed
        // one; only then is there nothing left to copy into the database.
        {
            std::lock_guard lock(groupMutex_);
            stopping_ = true;
            writesQueued_.notify_one();
        }
        committer_.join();
        {
            std::lock_guard lock(answerMutex_);
            answersStopping_ = true;
            answersQueued_.notify_one();
        }
        answerer_.join();
        if (checkpointer_.joinable()) {
            {
                std::lock_guard lock(checkpointMutex_);
                checkpointStopping_ = true;
                checkpointWanted_.notify_one();
            }
            checkpointer_.join();
        }
    }

    std::string Kind() const override { return "sqlite"; }

    void ForEachAccount(const std::function<void(const Account&)>& visit) override {
        Reading reading(*this);
        Query q(reading, "SELECT " + kAccountColumns + " FROM accounts ORDER BY seq");
        while (q.Step()) visit(ReadAccount(q));
    }

    Account CreateAccount(const Account& account) override {
        Account stored;
        Write([&] { stored = InsertAccount(account); });
        return stored;
    }

    std::optional<Account> FindAccount(std::string_view id) override {
        Reading reading(*this);
        return FindBy(reading, "id", id);
    }

    std::optional<Account> FindAccountByFacebook(std::string_view fbId) override {
        Reading reading(*this);
        return FindBy(reading, "fb_id", fbId);
    }

    Account FindOrCreateFacebookAccount(const Account& candidate, bool& created) override {
        Account stored;
        Write([&] {
            created = false;
            if (auto existing = FindBy(writer_, "fb_id", candidate.fbId)) {
                stored = *existing;
                return;
            }
            stored = InsertAccount(candidate);
            created = true;
        });
        return stored;
    }

    std::vector<Account> FindAccountsByFacebook(const std::vector<std::string>& fbIds) override {
        Reading reading(*this);
        std::vector<Account> found;
        for (const auto& fbId : fbIds) {
            if (auto account = FindBy(reading, "fb_id", fbId)) found.push_back(std::move(*account));
        }
        return found;
    }

    void SetPasswordHash(std::int64_t seq, std::string_view hash) override {
        UpdateText("UPDATE accounts SET password_hash = ?1 WHERE seq = ?2", hash, seq);
    }
    void SetNickname(std::int64_t seq, std::string_view nickname) override {
        UpdateText("UPDATE accounts SET nickname = ?1 WHERE seq = ?2", nickname, seq);
    }
    void SetCountry(std::int64_t seq, std::string_view country) override {
        UpdateText("UPDATE accounts SET country = ?1 WHERE seq = ?2", country, seq);
    }

    MatchTotals ApplyMatch(std::int64_t seq, std::string_view requestKey,
                           const std::function<MatchTotals(const MatchTotals&)>& compute,
                           bool& replayed) override {
        MatchTotals result;
        Write([&] { result = ApplyMatchNow(seq, requestKey, compute, replayed); });
        return result;
    }

    bool CommitsInBackground() const override { return true; }

    void ApplyMatchLater(std::int64_t seq, std::string requestKey,
                         std::function<MatchTotals(const MatchTotals&)> compute, MatchDone done) override {
        struct Result {
            MatchTotals totals;
            bool replayed = false;
        };
        auto result = std::make_shared<Result>();
        WriteLater([this, seq, requestKey = std::move(requestKey), compute = std::move(compute),
                    result] { result->totals = ApplyMatchNow(seq, requestKey, compute, result->replayed); },
                   [result, done = std::move(done)](std::exception_ptr error) {
                       done(result->totals, result->replayed, error);
                   });
    }

    // Three statements, each prepared once: the account's totals (an unknown account fails here,
    // before anything changed), the upload's key (already there: a replay, nothing more changes)
    // and the new totals.
    MatchTotals ApplyMatchNow(std::int64_t seq, std::string_view requestKey,
                              const std::function<MatchTotals(const MatchTotals&)>& compute, bool& replayed) {
        MatchTotals current;
        {
            Query q(writer_, match_.totals);
            q.Bind(1, seq);
            if (!q.Step()) throw StoreError("no such account");
            current = {q.Int(0), q.Int(1), q.Int(2), q.Int(3), q.Int(4)};
        }
        {
            Query q(writer_, match_.recordUpload);
            q.Bind(1, seq);
            q.Bind(2, requestKey);
            q.Bind(3, Now());
            q.Run();
            replayed = sqlite3_changes(writer_.db.get()) == 0;
        }
        if (replayed) return current;
        const MatchTotals next = compute(current);
        {
            Query q(writer_, match_.setTotals);
            q.Bind(1, next.trophy);
            q.Bind(2, next.maxTrophy);
            q.Bind(3, next.gold);
            q.Bind(4, next.winSequence);
            q.Bind(5, next.crownLevel);
            q.Bind(6, seq);
            q.Run();
        }
        return next;
    }

    void SaveEditorLevels(std::string_view designer, const std::vector<EditorLevel>& levels) override {
        Write([&] { SaveEditorLevelsNow(designer, levels); });
    }

    void SaveEditorLevelsNow(std::string_view designer, const std::vector<EditorLevel>& levels) {
        const std::int64_t now = Now();
        for (const auto& level : levels) {
            Query q(
                writer_,
                "INSERT INTO editor_levels (designer, level, level_data, updated_at) VALUES (?1, ?2, ?3, ?4) "
                "ON CONFLICT (designer, level) DO UPDATE SET level_data = excluded.level_data, "
                "updated_at = excluded.updated_at");
            q.Bind(1, designer);
            q.Bind(2, level.level);
            q.Bind(3, level.levelData);
            q.Bind(4, now);
            q.Run();
        }
    }

    std::vector<EditorLevel> GetEditorLevels(std::string_view designer) override {
        Reading reading(*this);
        std::vector<EditorLevel> levels;
        Query q(reading, "SELECT level, level_data FROM editor_levels WHERE designer = ?1 ORDER BY level");
        q.Bind(1, designer);
        while (q.Step()) levels.push_back({q.Int(0), q.Text(1)});
        return levels;
    }

    void SaveLevelAnalytics(const LevelAnalyticsRow& row) override {
        Write([&] { SaveLevelAnalyticsNow(row); });
    }

    void SaveLevelAnalyticsNow(const LevelAnalyticsRow& row) {
        Query q(writer_,
                "INSERT INTO level_analytics (level_id, level_version, is_success, account_id, session_hash, "
                "received_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        q.Bind(1, row.levelId);
        q.Bind(2, row.levelVersion);
        q.Bind(3, static_cast<std::int64_t>(row.isLevelSuccess ? 1 : 0));
        q.Bind(4, row.accountId);
        q.Bind(5, row.sessionHash);
        q.Bind(6, row.receivedAt);
        q.Run();
    }

    void SaveSupportTicket(const SupportTicketRow& row) override {
        Write([&] {
            Query q(
                writer_,
                "INSERT INTO support_tickets (email, content, game_id, received_at) VALUES (?1, ?2, ?3, ?4)");
            q.Bind(1, row.email);
            q.Bind(2, row.content);
            q.Bind(3, row.gameId);
            q.Bind(4, row.receivedAt);
            q.Run();
        });
    }

    bool ArchivePeriod(const ArchivedPeriod& period) override {
        bool archived = false;
        Write([&] {
            Query q(writer_,
                    "INSERT INTO archived_periods (sequence, end_date, rows_json) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT (sequence) DO NOTHING");
            q.Bind(1, period.sequence);
            q.Bind(2, period.endDate);
            q.Bind(3, period.rowsJson);
            q.Run();
            archived = sqlite3_changes(writer_.db.get()) > 0;
        });
        return archived;
    }

    std::optional<ArchivedPeriod> GetArchivedPeriod(std::int32_t sequence) override {
        Reading reading(*this);
        Query q(reading, "SELECT sequence, end_date, rows_json FROM archived_periods WHERE sequence = ?1");
        q.Bind(1, sequence);
        if (!q.Step()) return std::nullopt;
        return ArchivedPeriod{q.Int(0), q.Int64(1), q.Text(2)};
    }

    void InsertAccounts(const std::vector<Account>& accounts) override {
        std::lock_guard lock(mutex_);
        Transaction tx(*this);
        for (const auto& account : accounts) InsertAccount(account);
        tx.Commit();
    }

    std::int64_t CountAccounts() override {
        Reading reading(*this);
        Query q(reading, "SELECT COUNT(*) FROM accounts");
        q.Step();
        return q.Int64(0);
    }

    std::int64_t CountRecords(std::string_view kind) override {
        // The table name comes from this fixed list, never from the caller's text.
        const char* sql = kind == "level_analytics"   ? "SELECT COUNT(*) FROM level_analytics"
                          : kind == "support_tickets" ? "SELECT COUNT(*) FROM support_tickets"
                                                      : nullptr;
        if (sql == nullptr) throw StoreError("unknown record kind");
        Reading reading(*this);
        Query q(reading, sql);
        q.Step();
        return q.Int64(0);
    }

private:
    // A checkpoint is started once this many pages of the log are not in the database yet (SQLite's
    // own default); past the long mark (128 MiB of log) the committer copies the last few itself, so
    // rarely that the few milliseconds it takes do not show in the writes' p99.
    static constexpr int kCheckpointFrames = 1000;
    static constexpr int kLongLogFrames = 32768;
    static constexpr int kCatchUpFrames = 128;

    inline static const std::string kAccountColumns =
        "seq, id, password_hash, nickname, country, COALESCE(fb_id, ''), trophy, max_trophy, gold, "
        "win_sequence, "
        "crown_level, created_at";

    // One prepared statement, reset and cleared of its bindings when the query ends.
    class Query {
    public:
        Query(Connection& connection, const std::string& sql)
            : db_(connection.db.get()), stmt_(connection.Prepare(sql)) {}
        Query(Connection& connection, sqlite3_stmt* prepared) : db_(connection.db.get()), stmt_(prepared) {}
        ~Query() {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
        void Bind(int index, std::int64_t value) { Check(sqlite3_bind_int64(stmt_, index, value)); }
        void Bind(int index, std::int32_t value) { Check(sqlite3_bind_int(stmt_, index, value)); }
        void Bind(int index, std::string_view text) {
            Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                    SQLITE_TRANSIENT));
        }
        void BindNull(int index) { Check(sqlite3_bind_null(stmt_, index)); }
        bool Step() {
            const int rc = sqlite3_step(stmt_);
            if (rc == SQLITE_ROW) return true;
            if (rc == SQLITE_DONE) return false;
            throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db_));
        }
        void Run() {
            while (Step()) {
            }
        }
        std::int32_t Int(int column) const { return sqlite3_column_int(stmt_, column); }
        std::int64_t Int64(int column) const { return sqlite3_column_int64(stmt_, column); }
        std::string Text(int column) const {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
            return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                        : "";
        }

    private:
        void Check(int rc) {
            if (rc != SQLITE_OK) throw StoreError(std::string("SQLite bind: ") + sqlite3_errmsg(db_));
        }
        sqlite3* db_;
        sqlite3_stmt* stmt_;  // borrowed from the store's statement cache
    };

    class Transaction {
    public:
        explicit Transaction(SqliteStore& store) : store_(store) { store_.Exec("BEGIN IMMEDIATE"); }
        ~Transaction() {
            if (!done_) sqlite3_exec(store_.writer_.db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
        void Commit() {
            store_.Exec("COMMIT");
            done_ = true;
        }

    private:
        SqliteStore& store_;
        bool done_ = false;
    };

    // A read outside a write: on the read-only connection, or on the writer's when the database
    // has only one (an in-memory one).
    class Reading {
    public:
        explicit Reading(SqliteStore& store)
            : lock_(store.reader_ ? store.readerMutex_ : store.mutex_),
              connection_(store.reader_ ? *store.reader_ : store.writer_) {}
        operator Connection&() { return connection_; }

    private:
        std::unique_lock<std::recursive_mutex> lock_;
        Connection& connection_;
    };

    void OpenReader(const std::string& path) {
        if (path == ":memory:" || path.rfind("file:", 0) == 0) return;
        sqlite3* opened = nullptr;
        const int rc =
            sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
        auto reader = std::make_unique<Connection>();
        reader->db.reset(opened);
        if (rc != SQLITE_OK) {
            throw StoreError("cannot open SQLite database " + path + " for reading: " +
                             (reader->db ? sqlite3_errmsg(reader->db.get()) : "out of memory"));
        }
        sqlite3_busy_timeout(reader->db.get(), 5000);
        reader_ = std::move(reader);
    }

    // The statements every match upload and every group runs, prepared once; the writer's cache
    // owns them.
    void PrepareMatchStatements() {
        std::lock_guard lock(mutex_);
        match_.totals = writer_.Prepare(
            "SELECT trophy, max_trophy, gold, win_sequence, crown_level FROM accounts WHERE seq = ?1");
        match_.recordUpload = writer_.Prepare(
            "INSERT INTO applied_matches (account_seq, request_key, applied_at) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (account_seq, request_key) DO NOTHING");
        match_.setTotals = writer_.Prepare(
            "UPDATE accounts SET trophy = ?1, max_trophy = ?2, gold = ?3, win_sequence = ?4, "
            "crown_level = ?5 WHERE seq = ?6");
        match_.savepoint = writer_.Prepare("SAVEPOINT write");
        match_.release = writer_.Prepare("RELEASE write");
        match_.rollbackTo = writer_.Prepare("ROLLBACK TO write");
    }

    // The checkpoints move to a connection and a thread of their own: a commit then costs the
    // committer one sync of the log, not now and then the copy of a thousand pages and two more
    // syncs. The copy runs beside the commits (a passive checkpoint takes no lock a writer needs).
    // The log only starts over once everything in it is copied while no commit is on its way,
    // so when it has grown long the committer copies the little that is left itself.
    void OpenCheckpointer(const std::string& path) {
        if (path == ":memory:" || path.rfind("file:", 0) == 0) return;
        sqlite3* opened = nullptr;
        const int rc =
            sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
        auto connection = std::make_unique<Connection>();
        connection->db.reset(opened);
        if (rc != SQLITE_OK) {
            throw StoreError("cannot open SQLite database " + path + " for checkpoints: " +
                             (connection->db ? sqlite3_errmsg(connection->db.get()) : "out of memory"));
        }
        sqlite3_busy_timeout(connection->db.get(), 5000);
        char* text = nullptr;
        // The copy is synced before the log may start over, as the writer's own checkpoints were.
        const int pragma =
            sqlite3_exec(connection->db.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, &text);
        ErrorText error(text);
        if (pragma != SQLITE_OK)
            throw StoreError(std::string("SQLite: ") + (error ? error.get() : "unknown error"));
        checkpointConnection_ = std::move(connection);
        checkpointer_ = std::thread([this] { CheckpointLoop(); });
        std::lock_guard lock(mutex_);
        sqlite3_wal_hook(writer_.db.get(), &SqliteStore::AfterCommit, this);
    }

    static int AfterCommit(void* store, sqlite3*, const char*, int frames) {
        static_cast<SqliteStore*>(store)->LogGrew(frames);
        return SQLITE_OK;
    }

    // After each commit on the writer (with mutex_ held): `frames` are in the log now.
    void LogGrew(int frames) {
        {
            std::lock_guard lock(checkpointMutex_);
            if (frames < backfilledFrames_) backfilledFrames_ = 0;  // the log started over
            if (checkpointRunning_) return;
            const int uncopied = frames - backfilledFrames_;
            const bool isLong = frames >= kLongLogFrames;
            if (!isLong || uncopied > kCatchUpFrames) {
                // A long log gets one pass after the other, each shorter than the last (it copies
                // what was committed during the one before), until little enough is left.
                if (isLong || uncopied >= kCheckpointFrames) {
                    checkpointRunning_ = true;
                    checkpointWanted_.notify_one();
                }
                return;
            }
        }
        // Long, and only a few pages not copied yet: they are copied now, while no other commit can
        // come, so the next write starts the log over.
        int log = 0;
        int copied = 0;
        if (sqlite3_wal_checkpoint_v2(writer_.db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied) ==
            SQLITE_OK) {
            std::lock_guard lock(checkpointMutex_);
            backfilledFrames_ = copied;
        }
    }

    void CheckpointLoop() {
        std::unique_lock lock(checkpointMutex_);
        for (;;) {
            checkpointWanted_.wait(lock, [&] { return checkpointStopping_ || checkpointRunning_; });
            if (checkpointStopping_) return;
            lock.unlock();
            int log = 0;
            int copied = 0;
            const int rc = sqlite3_wal_checkpoint_v2(checkpointConnection_->db.get(), nullptr,
                                                     SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
            if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
                // Nothing is lost: the log keeps every committed write, and the next try copies it.
                std::fprintf(stderr, "SQLite checkpoint: %s\n",
                             sqlite3_errmsg(checkpointConnection_->db.get()));
            }
            lock.lock();
            if (rc == SQLITE_OK) backfilledFrames_ = copied;
            checkpointRunning_ = false;
        }
    }

    void Exec(const char* sql) {
        char* text = nullptr;
        const int rc = sqlite3_exec(writer_.db.get(), sql, nullptr, nullptr, &text);
        ErrorText error(text);
        if (rc != SQLITE_OK)
            throw StoreError(std::string("SQLite: ") + (error ? error.get() : "unknown error"));
    }

    void Migrate() {
        std::lock_guard lock(mutex_);
        Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        int current = 0;
        {
            Query q(writer_, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
            if (q.Step()) current = q.Int(0);
        }
        for (const auto& migration : SqliteMigrations()) {
            if (migration.version <= current) continue;
            Transaction tx(*this);
            for (const auto& statement : migration.statements) Exec(statement.c_str());
            Query q(writer_, "INSERT INTO schema_version (version) VALUES (?1)");
            q.Bind(1, migration.version);
            q.Run();
            tx.Commit();
        }
    }

    Account ReadAccount(const Query& q) const {
        Account a;
        a.seq = q.Int64(0);
        a.id = q.Text(1);
        a.passwordHash = q.Text(2);
        a.nickname = q.Text(3);
        a.country = q.Text(4);
        a.fbId = q.Text(5);
        a.trophy = q.Int(6);
        a.maxTrophy = q.Int(7);
        a.gold = q.Int(8);
        a.winSequence = q.Int(9);
        a.crownLevel = q.Int(10);
        a.createdAt = q.Int64(11);
        return a;
    }

    // `column` is one of two fixed names chosen by the callers above, never outside input.
    std::optional<Account> FindBy(Connection& connection, const char* column, std::string_view value) {
        Query q(connection, "SELECT " + kAccountColumns + " FROM accounts WHERE " + column + " = ?1");
        q.Bind(1, value);
        if (!q.Step()) return std::nullopt;
        return ReadAccount(q);
    }

    Account InsertAccount(const Account& account) {
        Query q(
            writer_,
            "INSERT INTO accounts (id, password_hash, nickname, country, fb_id, trophy, max_trophy, gold, "
            "win_sequence, crown_level, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
        q.Bind(1, account.id);
        q.Bind(2, account.passwordHash);
        q.Bind(3, account.nickname);
        q.Bind(4, account.country);
        if (account.fbId.empty())
            q.BindNull(5);
        else
            q.Bind(5, account.fbId);
        q.Bind(6, account.trophy);
        q.Bind(7, account.maxTrophy);
        q.Bind(8, account.gold);
        q.Bind(9, account.winSequence);
        q.Bind(10, account.crownLevel);
        q.Bind(11, account.createdAt);
        q.Run();
        Account stored = account;
        stored.seq = sqlite3_last_insert_rowid(writer_.db.get());
        return stored;
    }

    void UpdateText(const char* sql, std::string_view text, std::int64_t seq) {
        Write([&] {
            Query q(writer_, sql);
            q.Bind(1, text);
            q.Bind(2, seq);
            q.Run();
        });
    }

    // One write waiting for its group commit. A caller that waits (Write) is told through
    // `finished`; one that does not (WriteLater) through `then`, on the committer's thread.
    struct PendingWrite {
        std::function<void()> work;
        std::function<void(std::exception_ptr)> then;
        std::exception_ptr error;
        bool finished = false;
    };

    // Runs `work` inside the next group commit and returns once that commit is durable; rethrows
    // what `work` threw (its changes rolled back, the group's kept) or the commit's failure.
    void Write(const std::function<void()>& work) {
        PendingWrite write{[&work] { work(); }, nullptr, nullptr, false};
        std::unique_lock lock(groupMutex_);
        Enqueue(&write);
        groupDone_.wait(lock, [&] { return write.finished; });
        lock.unlock();
        if (write.error) std::rethrow_exception(write.error);
    }

    // Queues `work` for the next group commit and returns at once; `then` gets what `work` threw
    // or the commit's failure (null when the write is durable) once that commit is over.
    void WriteLater(std::function<void()> work, std::function<void(std::exception_ptr)> then) {
        auto write = std::make_unique<PendingWrite>();
        write->work = std::move(work);
        write->then = std::move(then);
        std::lock_guard lock(groupMutex_);
        Enqueue(write.release());  // the committer owns it from here
    }

    // With groupMutex_ held.
    void Enqueue(PendingWrite* write) {
        queued_.push_back(write);
        if (committerWaiting_) writesQueued_.notify_one();
    }

    // The committer: whatever queued while the last group was on its way to disk goes in the
    // next group, so the more writers arrive together, the fewer syncs each of them waits for. It
    // hands a committed group's callbacks to the answerer in one go and goes straight on to the
    // next group: answers (the boards, the signed reply) are made while that one is written.
    void CommitLoop() {
        std::unique_lock lock(groupMutex_);
        for (;;) {
            committerWaiting_ = true;
            writesQueued_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
            committerWaiting_ = false;
            if (queued_.empty()) return;  // stopping, and every write is answered
            std::vector<PendingWrite*> group;
            group.swap(queued_);
            lock.unlock();
            CommitGroup(group);
            std::vector<PendingWrite*> later;
            bool anyWaiting = false;
            for (PendingWrite* member : group) {
                if (member->then)
                    later.push_back(member);
                else
                    anyWaiting = true;
            }
            if (!later.empty()) {
                std::lock_guard answerLock(answerMutex_);
                answers_.push_back(std::move(later));
                if (answererWaiting_) answersQueued_.notify_one();
            }
            lock.lock();
            if (anyWaiting) {
                for (PendingWrite* member : group) {
                    if (!member->then) member->finished = true;
                }
                groupDone_.notify_all();
            }
        }
    }

    // The answerer: the callbacks of committed groups, one group after the other and each in the
    // order of its commit, so an account's later write reaches the boards after its earlier one.
    void AnswerLoop() {
        std::unique_lock lock(answerMutex_);
        for (;;) {
            answererWaiting_ = true;
            answersQueued_.wait(lock, [&] { return answersStopping_ || !answers_.empty(); });
            answererWaiting_ = false;
            if (answers_.empty()) return;  // stopping, and every committed write is answered
            std::vector<PendingWrite*> group = std::move(answers_.front());
            answers_.pop_front();
            lock.unlock();
            for (PendingWrite* member : group) {
                std::unique_ptr<PendingWrite> owned(member);
                try {
                    owned->then(owned->error);
                } catch (...) {
                    // An answer that cannot be built is the caller's to report; the write stands.
                }
            }
            lock.lock();
        }
    }

    void CommitGroup(const std::vector<PendingWrite*>& group) {
        std::lock_guard lock(mutex_);
        try {
            Transaction tx(*this);
            for (PendingWrite* member : group) {
                Query(writer_, match_.savepoint).Run();
                try {
                    member->work();
                    Query(writer_, match_.release).Run();
                } catch (...) {
                    member->error = std::current_exception();
                    Query(writer_, match_.rollbackTo).Run();
                    Query(writer_, match_.release).Run();
                }
            }
            tx.Commit();
        } catch (...) {
            // Nothing of the group is stored: every member hears of it.
            for (PendingWrite* member : group) {
                if (!member->error) member->error = std::current_exception();
            }
        }
    }

    // The connection that writes (guarded by mutex_), and the read-only one (guarded by
    // readerMutex_; none for an in-memory database).
    Connection writer_;
    std::recursive_mutex mutex_;
    // Prepared once at open; owned by the writer's statement cache.
    struct MatchStatements {
        sqlite3_stmt* totals = nullptr;
        sqlite3_stmt* recordUpload = nullptr;
        sqlite3_stmt* setTotals = nullptr;
        sqlite3_stmt* savepoint = nullptr;
        sqlite3_stmt* release = nullptr;
        sqlite3_stmt* rollbackTo = nullptr;
    };
    MatchStatements match_;
    std::unique_ptr<Connection> reader_;
    std::recursive_mutex readerMutex_;
    // The group commit: writes queued for the next group, and the thread that commits them
    // (started last, stopped first).
    std::mutex groupMutex_;
    std::condition_variable groupDone_;
    std::condition_variable writesQueued_;
    std::vector<PendingWrite*> queued_;
    bool committerWaiting_ = false;
    bool stopping_ = false;
    // Committed groups whose callers are still to be called back, oldest first.
    std::mutex answerMutex_;
    std::condition_variable answersQueued_;
    std::deque<std::vector<PendingWrite*>> answers_;
    bool answererWaiting_ = false;
    bool answersStopping_ = false;
    // The checkpoints: a connection and a thread of their own (none for an in-memory database).
    std::unique_ptr<Connection> checkpointConnection_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWanted_;
    int backfilledFrames_ = 0;  // pages of the log copied into the database
    bool checkpointRunning_ = false;
    bool checkpointStopping_ = false;
    std::thread checkpointer_;
    std::thread answerer_;
    std::thread committer_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

}  // namespace server
