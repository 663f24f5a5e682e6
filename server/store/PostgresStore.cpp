// PostgreSQL back end through libpq: a small pool of connections, each preparing every statement
// once under a fixed name; values always travel as bound parameters.
#include "server/store/PostgresStore.h"

#include <libpq-fe.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "server/store/Schema.h"

namespace server {

namespace {

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

using Params = std::vector<std::string>;

// Owners of libpq's handles: each is released exactly once and none can be copied.
struct ClearResult {
    void operator()(PGresult* result) const { PQclear(result); }
};
struct FinishConnection {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};

// Move-only owner of a libpq result. Cells arrive as text, because the queries here ask for text
// format, so numbers are parsed on reading. A null result converts to false, which is how
// InsertAccounts finds the end of a COPY.
class Result {
public:
    // Takes ownership on the spot, so a libpq call's result can be handed straight in.
    Result(PGresult* owned) : result_(owned) {}

    explicit operator bool() const { return result_ != nullptr; }
    PGresult* Get() const { return result_.get(); }
    int Rows() const { return PQntuples(result_.get()); }
    std::string Text(int row, int column) const {
        return std::string(PQgetvalue(result_.get(), row, column),
                           static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
    }
    // An SQL NULL reads as empty text, on which std::stoll throws, so numeric columns read this
    // way must hold a value.
    std::int64_t Int64(int row, int column) const { return std::stoll(Text(row, column)); }
    std::int32_t Int(int row, int column) const { return static_cast<std::int32_t>(Int64(row, column)); }
    bool IsNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }

private:
    std::unique_ptr<PGresult, ClearResult> result_;
};

// One server session and the names of the statements prepared in it. The set must match the
// session: a name listed here but unknown to the server makes Exec skip the prepare and the
// execution fail.
struct Connection {
    std::unique_ptr<PGconn, FinishConnection> handle;
    std::set<std::string> prepared;
    PGconn* conn() const { return handle.get(); }
};

// A store call borrows a connection through Lease, runs its SQL through Exec or Simple, and relies
// on Check to turn a failure into StoreError. Work that must succeed as a whole adds a
// TransactionGuard, declared after the lease: locals are destroyed in reverse order, so a rollback
// is sent before the connection goes back to the pool.
class PostgresStore final : public Store {
public:
    // Opens the whole pool up front, so a bad address fails at start-up rather than on a later
    // call. `poolSize` must be at least 1, because the lease taken below waits until a connection
    // is idle.
    PostgresStore(const std::string& conninfo, int poolSize) : conninfo_(conninfo) {
        for (int i = 0; i < poolSize; ++i) {
            auto connection = std::make_unique<Connection>();
            connection->handle.reset(PQconnectdb(conninfo.c_str()));
            if (PQstatus(connection->conn()) != CONNECTION_OK) {
                std::string message = PQerrorMessage(connection->conn());
                // Connections opened before this one are closed as well, since members already
                // constructed are destroyed when a constructor throws.
                throw StoreError("cannot connect to PostgreSQL: " + message);
            }
            idle_.push_back(connection.get());
            all_.push_back(std::move(connection));
        }
        // The pool must be filled before this point: the migration borrows from it like a normal
        // store call.
        Lease lease(*this);
        Migrate(lease);
    }

    ~PostgresStore() override = default;

    std::string Kind() const override { return "postgres"; }

    // Visits the accounts in ascending seq. The connection stays leased while `visit` runs, so
    // with a pool of one a callback that calls the store again would wait forever.
    void ForEachAccount(const std::function<void(const Account&)>& visit) override {
        Lease lease(*this);
        // A cursor keeps memory flat while a million accounts are read at start-up.
        Simple(lease, "BEGIN");
        // A cursor declared this way lives only inside a transaction, hence the BEGIN before it.
        Simple(lease, ("DECLARE all_accounts NO SCROLL CURSOR FOR SELECT " + kAccountColumns +
                       " FROM accounts ORDER BY seq")
                          .c_str());
        try {
            for (;;) {
                // With 120000 accounts the fetches bring 50000, 50000 and 20000 rows, then an
                // empty batch that ends the loop.
                Result batch = Check(lease, PQexec(lease->conn(), "FETCH 50000 FROM all_accounts"));
                if (batch.Rows() == 0) break;
                for (int row = 0; row < batch.Rows(); ++row) visit(ReadAccount(batch, row));
            }
        } catch (...) {
            // Reached when `visit` throws as well as when a fetch fails. Without it the connection
            // would return to the pool inside an open transaction. The outcome is not checked, so
            // the first exception is the one the caller gets.
            Result rollback = PQexec(lease->conn(), "ROLLBACK");
            throw;
        }
        Simple(lease, "COMMIT");
    }

    Account CreateAccount(const Account& account) override {
        Lease lease(*this);
        // The plain insert either returns a row or makes Check throw, so the optional holds a
        // value here.
        return InsertAccount(lease, account, false).value();
    }

    std::optional<Account> FindAccount(std::string_view id) override {
        Lease lease(*this);
        return FindOne(lease, "account_by_id", "SELECT " + kAccountColumns + " FROM accounts WHERE id = $1",
                       {std::string(id)});
    }

    std::optional<Account> FindAccountByFacebook(std::string_view fbId) override {
        Lease lease(*this);
        return FindOne(lease, "account_by_fb",
                       "SELECT " + kAccountColumns + " FROM accounts WHERE fb_id = $1", {std::string(fbId)});
    }

    // Inserts first and looks up second. A lookup followed by an insert would let two simultaneous
    // logins both find nothing; here the database decides which insert wins, and the loser reads
    // the winner's account. `created` tells the caller which case it was.
    Account FindOrCreateFacebookAccount(const Account& candidate, bool& created) override {
        Lease lease(*this);
        auto inserted = InsertAccount(lease, candidate, true);
        created = inserted.has_value();
        if (inserted) return *inserted;
        auto existing =
            FindOne(lease, "account_by_fb", "SELECT " + kAccountColumns + " FROM accounts WHERE fb_id = $1",
                    {candidate.fbId});
        // Possible when the conflicting row is removed between the two statements, which do not
        // share a transaction.
        if (!existing) throw StoreError("Facebook account vanished during connection");
        return *existing;
    }

    // Runs one query per id and keeps the input order. Unknown ids are left out, so the result can
    // be shorter than the input, and a repeated id yields its account twice.
    std::vector<Account> FindAccountsByFacebook(const std::vector<std::string>& fbIds) override {
        Lease lease(*this);
        std::vector<Account> found;
        for (const auto& fbId : fbIds) {
            auto account = FindOne(lease, "account_by_fb",
                                   "SELECT " + kAccountColumns + " FROM accounts WHERE fb_id = $1", {fbId});
            if (account) found.push_back(std::move(*account));
        }
        return found;
    }

    // Like the two setters below, an unknown `seq` updates no row and raises no error.
    void SetPasswordHash(std::int64_t seq, std::string_view hash) override {
        Lease lease(*this);
        Exec(lease, "set_password", "UPDATE accounts SET password_hash = $1 WHERE seq = $2",
             {std::string(hash), std::to_string(seq)});
    }
    void SetNickname(std::int64_t seq, std::string_view nickname) override {
        Lease lease(*this);
        Exec(lease, "set_nickname", "UPDATE accounts SET nickname = $1 WHERE seq = $2",
             {std::string(nickname), std::to_string(seq)});
    }
    void SetCountry(std::int64_t seq, std::string_view country) override {
        Lease lease(*this);
        Exec(lease, "set_country", "UPDATE accounts SET country = $1 WHERE seq = $2",
             {std::string(country), std::to_string(seq)});
    }

    // Applies a match result at most once per account and `requestKey`. `compute` turns the stored
    // totals into the new ones and runs inside the transaction while the account row is locked, so
    // it should be quick; if it throws, the guard rolls everything back.
    MatchTotals ApplyMatch(std::int64_t seq, std::string_view requestKey,
                           const std::function<MatchTotals(const MatchTotals&)>& compute,
                           bool& replayed) override {
        Lease lease(*this);
        TransactionGuard tx(*this, lease);
        const std::string seqText = std::to_string(seq);
        // FOR UPDATE makes a second match for the same account wait here until the first commits.
        // It then reads the updated totals and the key recorded with them, so no update is lost
        // and a repeated request is recognised. Looking for the key before taking the lock would
        // let two copies of a request both pass.
        Result row = Exec(lease, "lock_totals",
                          "SELECT trophy, max_trophy, gold, win_sequence, crown_level FROM accounts "
                          "WHERE seq = $1 FOR UPDATE",
                          {seqText});
        if (row.Rows() == 0) throw StoreError("no such account");
        MatchTotals current{row.Int(0, 0), row.Int(0, 1), row.Int(0, 2), row.Int(0, 3), row.Int(0, 4)};
        Result applied = Exec(lease, "match_applied",
                              "SELECT 1 FROM applied_matches WHERE account_seq = $1 AND request_key = $2",
                              {seqText, std::string(requestKey)});
        replayed = applied.Rows() > 0;
        // A repeat returns the totals as they stand now, which may include later matches, and does
        // not call `compute`.
        if (replayed) {
            tx.Commit();
            return current;
        }
        const MatchTotals next = compute(current);
        Exec(lease, "store_totals",
             "UPDATE accounts SET trophy = $1, max_trophy = $2, gold = $3, win_sequence = $4, crown_level = "
             "$5 "
             "WHERE seq = $6",
             {std::to_string(next.trophy), std::to_string(next.maxTrophy), std::to_string(next.gold),
              std::to_string(next.winSequence), std::to_string(next.crownLevel), seqText});
        // Recorded in the same transaction as the totals: either both are stored or neither, so a
        // retry after a failure applies the match afresh.
        Exec(lease, "mark_applied",
             "INSERT INTO applied_matches (account_seq, request_key, applied_at) VALUES ($1, $2, $3)",
             {seqText, std::string(requestKey), std::to_string(Now())});
        tx.Commit();
        return next;
    }

    // Stores the levels as one unit: a failure on any of them undoes the rest. Existing levels are
    // overwritten, stored levels absent from the list stay, and when a number occurs twice in the
    // list the later entry wins.
    void SaveEditorLevels(std::string_view designer, const std::vector<EditorLevel>& levels) override {
        Lease lease(*this);
        TransactionGuard tx(*this, lease);
        const std::string now = std::to_string(Now());
        for (const auto& level : levels) {
            Exec(
                lease, "save_level",
                "INSERT INTO editor_levels (designer, level, level_data, updated_at) VALUES ($1, $2, $3, $4) "
                "ON CONFLICT (designer, level) DO UPDATE SET level_data = EXCLUDED.level_data, "
                "updated_at = EXCLUDED.updated_at",
                {std::string(designer), std::to_string(level.level), level.levelData, now});
        }
        tx.Commit();
    }

    std::vector<EditorLevel> GetEditorLevels(std::string_view designer) override {
        Lease lease(*this);
        Result rows = Exec(lease, "get_levels",
                           "SELECT level, level_data FROM editor_levels WHERE designer = $1 ORDER BY level",
                           {std::string(designer)});
        std::vector<EditorLevel> levels;
        for (int i = 0; i < rows.Rows(); ++i) levels.push_back({rows.Int(i, 0), rows.Text(i, 1)});
        return levels;
    }

    void SaveLevelAnalytics(const LevelAnalyticsRow& row) override {
        Lease lease(*this);
        Exec(lease, "save_analytics",
             "INSERT INTO level_analytics (level_id, level_version, is_success, account_id, session_hash, "
             "received_at) VALUES ($1, $2, $3, $4, $5, $6)",
             {std::to_string(row.levelId), std::to_string(row.levelVersion),
              row.isLevelSuccess ? "true" : "false", row.accountId, row.sessionHash,
              std::to_string(row.receivedAt)});
    }

    void SaveSupportTicket(const SupportTicketRow& row) override {
        Lease lease(*this);
        Exec(lease, "save_ticket",
             "INSERT INTO support_tickets (email, content, game_id, received_at) VALUES ($1, $2, $3, $4)",
             {row.email, row.content, row.gameId, std::to_string(row.receivedAt)});
    }

    // Returns true if this call stored the period. When the sequence is already archived, the
    // conflict clause keeps the old row and RETURNING yields none, so a repeated call gives false
    // and changes nothing.
    bool ArchivePeriod(const ArchivedPeriod& period) override {
        Lease lease(*this);
        Result result =
            Exec(lease, "archive_period",
                 "INSERT INTO archived_periods (sequence, end_date, rows_json) VALUES ($1, $2, $3) "
                 "ON CONFLICT (sequence) DO NOTHING RETURNING sequence",
                 {std::to_string(period.sequence), std::to_string(period.endDate), period.rowsJson});
        return result.Rows() > 0;
    }

    std::optional<ArchivedPeriod> GetArchivedPeriod(std::int32_t sequence) override {
        Lease lease(*this);
        Result rows = Exec(lease, "get_period",
                           "SELECT sequence, end_date, rows_json FROM archived_periods WHERE sequence = $1",
                           {std::to_string(sequence)});
        if (rows.Rows() == 0) return std::nullopt;
        return ArchivedPeriod{rows.Int(0, 0), rows.Int64(0, 1), rows.Text(0, 2)};
    }

    // Loads accounts through COPY, which avoids a round trip per row. One text line is sent per
    // account, with fields in the order of the column list below; change both together. Unlike
    // CreateAccount it does not report the new seq values. A failure rolls back the whole batch.
    void InsertAccounts(const std::vector<Account>& accounts) override {
        Lease lease(*this);
        TransactionGuard tx(*this, lease);
        // The server must answer that it is ready to receive data before any line is sent.
        Result started = Check(lease,
                               PQexec(lease->conn(),
                                      "COPY accounts (id, password_hash, nickname, country, fb_id, trophy, "
                                      "max_trophy, gold, win_sequence, crown_level, created_at) FROM STDIN"),
                               PGRES_COPY_IN);
        std::string line;
        for (const auto& a : accounts) {
            line.clear();
            AppendCopyText(line, a.id);
            AppendCopyText(line, a.passwordHash);
            AppendCopyText(line, a.nickname);
            AppendCopyText(line, a.country);
            // The NULL marker is written directly, since AppendCopyText would double its backslash
            // and store the two characters as text.
            if (a.fbId.empty())
                line += "\\N\t";
            else
                AppendCopyText(line, a.fbId);
            // The values are widened to one type so that a single loop can write them.
            for (std::int64_t n : {std::int64_t{a.trophy}, std::int64_t{a.maxTrophy}, std::int64_t{a.gold},
                                   std::int64_t{a.winSequence}, std::int64_t{a.crownLevel}, a.createdAt}) {
                line += std::to_string(n);
                line += '\t';
            }
            // Each field ended with a tab; the last one becomes the end of the line.
            line.back() = '\n';
            if (PQputCopyData(lease->conn(), line.data(), static_cast<int>(line.size())) != 1) {
                throw StoreError(std::string("COPY: ") + PQerrorMessage(lease->conn()));
            }
        }
        if (PQputCopyEnd(lease->conn(), nullptr) != 1)
            throw StoreError(std::string("COPY: ") + PQerrorMessage(lease->conn()));
        // PQputCopyEnd only ends the sending. Whether the server accepted the rows, for instance
        // against a unique constraint, shows in this result.
        Check(lease, PQgetResult(lease->conn()));
        // libpq counts the command as finished only once PQgetResult returns null, so the results
        // are drained before COMMIT.
        for (Result extra = PQgetResult(lease->conn()); extra; extra = PQgetResult(lease->conn())) {
        }
        tx.Commit();
    }

    std::int64_t CountAccounts() override {
        Lease lease(*this);
        Result rows = Exec(lease, "count_accounts", "SELECT COUNT(*) FROM accounts", {});
        return rows.Int64(0, 0);
    }

    std::int64_t CountRecords(std::string_view kind) override {
        // The table name comes from this fixed list, never from the caller's text.
        const char* sql = kind == "level_analytics"   ? "SELECT COUNT(*) FROM level_analytics"
                          : kind == "support_tickets" ? "SELECT COUNT(*) FROM support_tickets"
                                                      : nullptr;
        // Rejected before a lease is taken, so an unknown kind does not occupy a connection.
        if (sql == nullptr) throw StoreError("unknown record kind");
        Lease lease(*this);
        Result rows = Exec(lease, std::string("count_") + std::string(kind), sql, {});
        return rows.Int64(0, 0);
    }

private:
    // ReadAccount reads these columns by position, so the order here and the indexes there must
    // change together. COALESCE turns a missing Facebook id into the empty text that Account uses
    // for it.
    inline static const std::string kAccountColumns =
        "seq, id, password_hash, nickname, country, COALESCE(fb_id, ''), trophy, max_trophy, gold, "
        "win_sequence, "
        "crown_level, created_at";

    // A connection taken from the pool for the length of one store call.
    class Lease {
    public:
        // Blocks without a time limit until a connection is idle. A method that holds a lease
        // should pass it on to its helpers rather than take a second one: if all callers did that,
        // the pool could run dry with each waiting for another.
        explicit Lease(PostgresStore& store) : store_(store) {
            std::unique_lock lock(store_.poolMutex_);
            store_.poolReady_.wait(lock, [&] { return !store_.idle_.empty(); });
            connection_ = store_.idle_.back();
            store_.idle_.pop_back();
            // The lock is released before the status check, because a reconnect can take long and
            // other callers should not wait for it.
            lock.unlock();
            // The status reflects what libpq noticed during earlier use, so a lost connection is
            // usually replaced on the lease after the call that failed. If the reset fails too,
            // the next command reports it through Check.
            if (PQstatus(connection_->conn()) != CONNECTION_OK) {
                PQreset(connection_->conn());
                connection_->prepared.clear();  // statements die with the old session
            }
        }
        // Runs on exceptions too, so a failed call does not shrink the pool. One returned
        // connection can serve one waiter, hence notify_one.
        ~Lease() {
            std::lock_guard lock(store_.poolMutex_);
            store_.idle_.push_back(connection_);
            store_.poolReady_.notify_one();
        }
        Connection* operator->() const { return connection_; }

    private:
        PostgresStore& store_;
        Connection* connection_;
    };

    // Opens a transaction and rolls it back on destruction unless Commit succeeded. It keeps a
    // reference to the lease, which must outlive it.
    class TransactionGuard {
    public:
        TransactionGuard(PostgresStore& store, Lease& lease) : store_(store), lease_(lease) {
            store_.Simple(lease_, "BEGIN");
        }
        ~TransactionGuard() {
            if (!done_) {
                // The result is not checked, because a destructor that throws during another
                // exception would end the program.
                Result rollback = PQexec(lease_->conn(), "ROLLBACK");
            }
        }
        void Commit() {
            store_.Simple(lease_, "COMMIT");
            // Set after COMMIT has succeeded; if it throws, the destructor still sends ROLLBACK.
            done_ = true;
        }

    private:
        PostgresStore& store_;
        Lease& lease_;
        bool done_ = false;
    };

    // Appends one field in COPY's text format, followed by the tab that separates fields. A
    // backslash, tab or line break inside the value is escaped, or it would be read as markup and
    // shift the columns. The value \N, for example, goes out as \\N and stays distinct from the
    // NULL marker.
    static void AppendCopyText(std::string& line, const std::string& text) {
        for (char c : text) {
            switch (c) {
                case '\\':
                    line += "\\\\";
                    break;
                case '\t':
                    line += "\\t";
                    break;
                case '\n':
                    line += "\\n";
                    break;
                case '\r':
                    line += "\\r";
                    break;
                default:
                    line += c;
            }
        }
        line += '\t';
    }

    // Passes a good result through and throws StoreError otherwise, with the connection's current
    // error text. Rows and plain completion are accepted in every case; `expected` names one
    // further status, used for the start of a COPY.
    Result Check(Lease& lease, Result result, ExecStatusType expected = PGRES_COMMAND_OK) {
        const ExecStatusType status = PQresultStatus(result.Get());
        if (!result || (status != expected && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)) {
            throw StoreError(std::string("PostgreSQL: ") + PQerrorMessage(lease->conn()));
        }
        return result;
    }

    // For statements without parameters that are sent as they are and whose result is not needed.
    void Simple(Lease& lease, const char* sql) { Check(lease, PQexec(lease->conn(), sql)); }

    // Runs a statement under `name`, preparing it on first use in this session. The set is
    // searched by name alone, so a name must stand for the same SQL wherever it is used, as
    // "account_by_fb" does in three methods. Values go as text and cannot be NULL, which is why
    // InsertAccount builds its own array.
    Result Exec(Lease& lease, const std::string& name, const std::string& sql, const Params& params) {
        if (!lease->prepared.count(name)) {
            Check(lease, PQprepare(lease->conn(), name.c_str(), sql.c_str(), static_cast<int>(params.size()),
                                   nullptr));
            // Added after the prepare succeeded, so a failed one is tried again. Prepared
            // statements belong to the session and survive a rollback, so the set stays correct
            // then too.
            lease->prepared.insert(name);
        }
        std::vector<const char*> values;
        values.reserve(params.size());
        // These pointers borrow from `params`, which outlives the call below.
        for (const auto& p : params) values.push_back(p.c_str());
        return Check(lease, PQexecPrepared(lease->conn(), name.c_str(), static_cast<int>(params.size()),
                                           values.data(), nullptr, nullptr, 0));
    }

    static Account ReadAccount(const Result& r, int row) {
        Account a;
        a.seq = r.Int64(row, 0);
        a.id = r.Text(row, 1);
        a.passwordHash = r.Text(row, 2);
        a.nickname = r.Text(row, 3);
        a.country = r.Text(row, 4);
        a.fbId = r.Text(row, 5);
        a.trophy = r.Int(row, 6);
        a.maxTrophy = r.Int(row, 7);
        a.gold = r.Int(row, 8);
        a.winSequence = r.Int(row, 9);
        a.crownLevel = r.Int(row, 10);
        a.createdAt = r.Int64(row, 11);
        return a;
    }

    // Reads the first row at most, so it suits lookups on a column that identifies one account.
    std::optional<Account> FindOne(Lease& lease, const std::string& name, const std::string& sql,
                                   const Params& params) {
        Result rows = Exec(lease, name, sql, params);
        if (rows.Rows() == 0) return std::nullopt;
        return ReadAccount(rows, 0);
    }

    // With `unlessFacebookTaken`, an account whose Facebook id is already tied to another one is
    // not stored and nothing is returned.
    std::optional<Account> InsertAccount(Lease& lease, const Account& a, bool unlessFacebookTaken) {
        const char* sql =
            unlessFacebookTaken
                ? "INSERT INTO accounts (id, password_hash, nickname, country, fb_id, trophy, max_trophy, "
                  "gold, win_sequence, crown_level, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, "
                  "$9, $10, $11) ON CONFLICT (fb_id) DO NOTHING RETURNING seq"
                : "INSERT INTO accounts (id, password_hash, nickname, country, fb_id, trophy, max_trophy, "
                  "gold, win_sequence, crown_level, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, "
                  "$9, $10, $11) RETURNING seq";
        // The two variants differ in SQL, so each needs its own statement name.
        const std::string name = unlessFacebookTaken ? "insert_fb_account" : "insert_account";
        // libpq sends a null pointer as SQL NULL: an account without Facebook keeps fb_id NULL.
        if (!lease->prepared.count(name)) {
            Check(lease, PQprepare(lease->conn(), name.c_str(), sql, 11, nullptr));
            lease->prepared.insert(name);
        }
        // The converted numbers are kept in a named array because `values` holds pointers into
        // them until the statement has run.
        const std::string numbers[] = {std::to_string(a.trophy),     std::to_string(a.maxTrophy),
                                       std::to_string(a.gold),       std::to_string(a.winSequence),
                                       std::to_string(a.crownLevel), std::to_string(a.createdAt)};
        const char* values[11] = {a.id.c_str(),
                                  a.passwordHash.c_str(),
                                  a.nickname.c_str(),
                                  a.country.c_str(),
                                  a.fbId.empty() ? nullptr : a.fbId.c_str(),
                                  numbers[0].c_str(),
                                  numbers[1].c_str(),
                                  numbers[2].c_str(),
                                  numbers[3].c_str(),
                                  numbers[4].c_str(),
                                  numbers[5].c_str()};
        Result rows =
            Check(lease, PQexecPrepared(lease->conn(), name.c_str(), 11, values, nullptr, nullptr, 0));
        // No row comes back when the conflict clause skipped the insert.
        if (rows.Rows() == 0) return std::nullopt;
        Account stored = a;
        // The database assigns seq; any value in the account passed in is ignored.
        stored.seq = rows.Int64(0, 0);
        return stored;
    }

    // Brings the schema up to date inside one transaction, so a failing step also undoes the steps
    // before it and the next start begins from the old version.
    void Migrate(Lease& lease) {
        // Two servers starting together must not both run a step, nor both create the version
        // table (CREATE TABLE IF NOT EXISTS is not safe against itself): one transaction-wide
        // advisory lock, taken before anything else, serialises them.
        TransactionGuard tx(*this, lease);
        Simple(lease, "SELECT pg_advisory_xact_lock(7215001)");
        Simple(lease, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        Simple(lease, "LOCK TABLE schema_version IN EXCLUSIVE MODE");
        Result current =
            Check(lease, PQexec(lease->conn(), "SELECT COALESCE(MAX(version), 0) FROM schema_version"));
        // An empty version table counts as version 0, so a new database runs every migration
        // numbered 1 or higher.
        const int version = current.Int(0, 0);
        for (const auto& migration : PostgresMigrations()) {
            // With version 2 recorded and migrations 1, 2 and 3 in the list, only 3 runs.
            if (migration.version <= version) continue;
            for (const auto& statement : migration.statements) Simple(lease, statement.c_str());
            // Each step adds its own row, and the highest one is the current version.
            Exec(lease, "record_migration", "INSERT INTO schema_version (version) VALUES ($1)",
                 {std::to_string(migration.version)});
        }
        tx.Commit();
    }

    std::string conninfo_;
    // Owns the connections for the life of the store and is filled in the constructor; `idle_`
    // points into it.
    std::vector<std::unique_ptr<Connection>> all_;
    // Connections not on lease, guarded by `poolMutex_`. The one returned last is handed out
    // first.
    std::vector<Connection*> idle_;
    std::mutex poolMutex_;
    std::condition_variable poolReady_;
};

}  // namespace

// Connects and migrates before returning, so the caller receives a store ready for use or an
// exception.
std::unique_ptr<Store> OpenPostgresStore(const std::string& conninfo, int poolSize) {
    return std::make_unique<PostgresStore>(conninfo, poolSize);
}

}  // namespace server
