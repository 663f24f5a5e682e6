/*
 * Holds the table definitions as two parallel lists of numbered steps, one per SQL dialect, with
 * the same tables and column names in both. The SQLite store walks its list at open and skips
 * every step whose number is not above the highest one recorded in the database. A new database
 * starts at 0, so step 1 runs; at the next open 1 <= 1 and it is skipped. An edit to a recorded
 * step therefore never reaches an existing database: a change needs a new step with a higher
 * number, placed last.
 */
#include "server/store/Schema.h"

namespace server {

// SQLite's INTEGER holds 64 bits, so ids and times need no wider type. `seq` is an alias of the
// rowid, which lets an insert read it back as the last rowid. `fb_id` may be NULL because UNIQUE
// admits many NULLs but only one empty string.
const std::vector<Migration>& SqliteMigrations() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<Migration> migrations = {
        {1,
         {
             "CREATE TABLE accounts (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, "
             "password_hash TEXT NOT NULL, nickname TEXT NOT NULL DEFAULT '', country TEXT NOT NULL DEFAULT "
             "'', "
             "fb_id TEXT UNIQUE, trophy INTEGER NOT NULL DEFAULT 0, max_trophy INTEGER NOT NULL DEFAULT 0, "
             "gold INTEGER NOT NULL DEFAULT 0, win_sequence INTEGER NOT NULL DEFAULT 0, "
             "crown_level INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL)",
             "CREATE TABLE applied_matches (account_seq INTEGER NOT NULL, request_key TEXT NOT NULL, "
             "applied_at INTEGER NOT NULL, PRIMARY KEY (account_seq, request_key))",
             "CREATE TABLE editor_levels (designer TEXT NOT NULL, level INTEGER NOT NULL, level_data TEXT "
             "NOT NULL, "
             "updated_at INTEGER NOT NULL, PRIMARY KEY (designer, level))",
             "CREATE TABLE level_analytics (id INTEGER PRIMARY KEY AUTOINCREMENT, level_id INTEGER NOT NULL, "
             "level_version INTEGER NOT NULL, is_success INTEGER NOT NULL, account_id TEXT NOT NULL, "
             "session_hash TEXT NOT NULL, received_at INTEGER NOT NULL)",
             "CREATE TABLE support_tickets (id INTEGER PRIMARY KEY AUTOINCREMENT, email TEXT NOT NULL, "
             "content TEXT NOT NULL, game_id TEXT NOT NULL, received_at INTEGER NOT NULL)",
             "CREATE TABLE archived_periods (sequence INTEGER PRIMARY KEY, end_date INTEGER NOT NULL, "
             "rows_json TEXT NOT NULL)",
         }},
    };
    return migrations;
}

// INTEGER has only 32 bits here, so row numbers and times are BIGINT or BIGSERIAL, and
// `is_success` is a real BOOLEAN instead of 0 or 1.
const std::vector<Migration>& PostgresMigrations() {
    static const std::vector<Migration> migrations = {
        {1,
         {
             "CREATE TABLE accounts (seq BIGSERIAL PRIMARY KEY, id TEXT NOT NULL UNIQUE, "
             "password_hash TEXT NOT NULL, nickname TEXT NOT NULL DEFAULT '', country TEXT NOT NULL DEFAULT "
             "'', "
             "fb_id TEXT UNIQUE, trophy INTEGER NOT NULL DEFAULT 0, max_trophy INTEGER NOT NULL DEFAULT 0, "
             "gold INTEGER NOT NULL DEFAULT 0, win_sequence INTEGER NOT NULL DEFAULT 0, "
             "crown_level INTEGER NOT NULL DEFAULT 0, created_at BIGINT NOT NULL)",
             "CREATE TABLE applied_matches (account_seq BIGINT NOT NULL, request_key TEXT NOT NULL, "
             "applied_at BIGINT NOT NULL, PRIMARY KEY (account_seq, request_key))",
             "CREATE TABLE editor_levels (designer TEXT NOT NULL, level INTEGER NOT NULL, level_data TEXT "
             "NOT NULL, "
             "updated_at BIGINT NOT NULL, PRIMARY KEY (designer, level))",
             "CREATE TABLE level_analytics (id BIGSERIAL PRIMARY KEY, level_id INTEGER NOT NULL, "
             "level_version INTEGER NOT NULL, is_success BOOLEAN NOT NULL, account_id TEXT NOT NULL, "
             "session_hash TEXT NOT NULL, received_at BIGINT NOT NULL)",
             "CREATE TABLE support_tickets (id BIGSERIAL PRIMARY KEY, email TEXT NOT NULL, "
             "content TEXT NOT NULL, game_id TEXT NOT NULL, received_at BIGINT NOT NULL)",
             "CREATE TABLE archived_periods (sequence INTEGER PRIMARY KEY, end_date BIGINT NOT NULL, "
             "rows_json TEXT NOT NULL)",
         }},
    };
    return migrations;
}

}  // namespace server
