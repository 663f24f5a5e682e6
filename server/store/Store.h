#pragma once
// Everything the server keeps, behind one interface with a SQLite and a PostgreSQL back end.
// Every method is one transaction; a failure throws StoreError and changes nothing.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct Settings;

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Account {
    std::int64_t seq = 0;      // internal number: creation order, the tie-break of the boards
    std::string id;            // public id, the leaderboard rows' "_id"
    std::string passwordHash;  // salted slow hash; "!" for accounts that cannot log in
    std::string nickname;
    std::string country;  // lower-case code, empty when unknown
    std::string fbId;     // empty when no Facebook account is tied to it
    std::int32_t trophy = 0;
    std::int32_t maxTrophy = 0;
    std::int32_t gold = 0;
    std::int32_t winSequence = 0;
    std::int32_t crownLevel = 0;
    std::int64_t createdAt = 0;
};

struct MatchTotals {
    std::int32_t trophy = 0;
    std::int32_t maxTrophy = 0;
    std::int32_t gold = 0;
    std::int32_t winSequence = 0;
    std::int32_t crownLevel = 0;
};

struct EditorLevel {
    std::int32_t level = 0;
    std::string levelData;  // Base64 of the level record, as uploaded
};

struct LevelAnalyticsRow {
    std::int32_t levelId = 0;
    std::int32_t levelVersion = 0;
    bool isLevelSuccess = false;
    std::string accountId;    // empty for an anonymous player
    std::string sessionHash;  // SHA-256 of the session cookie; the cookie itself is not kept
    std::int64_t receivedAt = 0;
};

struct SupportTicketRow {
    std::string email;
    std::string content;
    std::string gameId;
    std::int64_t receivedAt = 0;
};

struct ArchivedPeriod {
    std::int32_t sequence = 0;
    std::int64_t endDate = 0;
    std::string rowsJson;  // the period's top rows as a JSON list of leaderboard rows
};

class Store {
public:
    virtual ~Store() = default;
    virtual std::string Kind() const = 0;

    virtual void ForEachAccount(const std::function<void(const Account&)>& visit) = 0;
    // Stores a new account (seq is assigned) and returns it.
    virtual Account CreateAccount(const Account& account) = 0;
    virtual std::optional<Account> FindAccount(std::string_view id) = 0;
    virtual std::optional<Account> FindAccountByFacebook(std::string_view fbId) = 0;
    // The account tied to `candidate.fbId`: the existing one, or `candidate` stored now. `created`
    // tells which. Safe against two first connections of the same Facebook id at once.
    virtual Account FindOrCreateFacebookAccount(const Account& candidate, bool& created) = 0;
    virtual std::vector<Account> FindAccountsByFacebook(const std::vector<std::string>& fbIds) = 0;
    virtual void SetPasswordHash(std::int64_t seq, std::string_view hash) = 0;
    virtual void SetNickname(std::int64_t seq, std::string_view nickname) = 0;
    virtual void SetCountry(std::int64_t seq, std::string_view country) = 0;
    // Applies one match-result upload once: when `requestKey` was applied before for this account
    // nothing changes and `replayed` is set. Returns the totals after the call.
    virtual MatchTotals ApplyMatch(std::int64_t seq, std::string_view requestKey,
                                   const std::function<MatchTotals(const MatchTotals&)>& compute,
                                   bool& replayed) = 0;
    // The same, without waiting: returns at once and calls `done` with the totals once the write
    // is durable, or with what went wrong (the totals then mean nothing). A store that commits on
    // a thread of its own calls it from there; this one writes on the caller's thread.
    using MatchDone = std::function<void(const MatchTotals& totals, bool replayed, std::exception_ptr error)>;
    // True when ApplyMatchLater returns before the write is durable (the store commits on a thread of
    // its own); false when it writes on the caller's thread, as this one does.
    virtual bool CommitsInBackground() const { return false; }
    virtual void ApplyMatchLater(std::int64_t seq, std::string requestKey,
                                 std::function<MatchTotals(const MatchTotals&)> compute, MatchDone done) {
        MatchTotals totals;
        bool replayed = false;
        std::exception_ptr error;
        try {
            totals = ApplyMatch(seq, requestKey, compute, replayed);
        } catch (...) {
            error = std::current_exception();
        }
        done(totals, replayed, error);
    }

    // Replaces the given levels of one designer, all or none.
    virtual void SaveEditorLevels(std::string_view designer, const std::vector<EditorLevel>& levels) = 0;
    virtual std::vector<EditorLevel> GetEditorLevels(std::string_view designer) = 0;
    virtual void SaveLevelAnalytics(const LevelAnalyticsRow& row) = 0;
    virtual void SaveSupportTicket(const SupportTicketRow& row) = 0;

    // False when that period was archived already (the first archive stands).
    virtual bool ArchivePeriod(const ArchivedPeriod& period) = 0;
    virtual std::optional<ArchivedPeriod> GetArchivedPeriod(std::int32_t sequence) = 0;

    // Bulk load for demos and load tests.
    virtual void InsertAccounts(const std::vector<Account>& accounts) = 0;
    virtual std::int64_t CountAccounts() = 0;
    // Rows kept of "level_analytics" or "support_tickets", for operators and tests.
    virtual std::int64_t CountRecords(std::string_view kind) = 0;
};

// "sqlite:PATH" (or a plain path), "postgresql://..." / "postgres://..." or a libpq key=value text.
// Runs the schema migrations before returning. Throws StoreError.
std::unique_ptr<Store> OpenStore(const std::string& url, const Settings& settings);

}  // namespace server
