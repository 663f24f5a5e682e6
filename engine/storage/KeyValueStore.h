#pragma once
// The device's key-value store: string keys to text or 32-bit integer values, kept in one SQLite file.
//
// Reads and writes work on an in-memory copy, so a write is visible at once. Save() commits every change
// made since the last save in a single transaction (WAL journal, synchronous=FULL): a crash leaves either
// the state of the previous save or that of the new one, never a mix. Changes that were never saved are
// gone after a crash or when the store is closed; the game saves on its flush points and at exit.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

#include "engine/core/Handle.h"
#include "engine/core/Result.h"

struct sqlite3;

namespace engine {

class KeyValueStore {
public:
    // Opens the store at `path`, creating the file and its folders when missing. A file that cannot be
    // opened, is not a SQLite database, or holds a database of another shape gives an error (logged, and
    // kept for the player-facing fallback), never a crash.
    static Result<std::unique_ptr<KeyValueStore>> Open(const std::filesystem::path& path);

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(const std::string& key) const;
    // A missing key, or a key that holds the other kind of value, reads as `defaultValue`.
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    void SetInt(const std::string& key, int32_t value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Makes every change since the last save durable, all or nothing. On failure nothing of it is stored,
    // the changes stay pending for the next attempt, an error is logged and false is returned.
    bool Save();

    bool HasUnsavedChanges() const { return clearPending_ || !dirtyKeys_.empty(); }
    // How many keys the store holds.
    std::size_t KeyCount() const { return values_.size(); }
    const std::filesystem::path& path() const { return path_; }

private:
    using Value = std::variant<int32_t, std::string>;
    struct CloseConnection {
        void operator()(sqlite3* db) const noexcept;
    };
    using Connection = Handle<sqlite3, CloseConnection>;

    KeyValueStore(Connection db, std::filesystem::path path, std::map<std::string, Value> values);
    Result<void> WriteChanges();
    void MarkDirty(const std::string& key);

    Connection db_;
    std::filesystem::path path_;
    std::map<std::string, Value> values_;
    std::set<std::string> dirtyKeys_;  // keys set or deleted since the last save
    bool clearPending_ = false;        // DeleteAll since the last save: wipe the table first
};

}  // namespace engine
