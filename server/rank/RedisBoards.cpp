/*
 * Keeps the leaderboards in Redis, so that several server nodes can share one set of boards, and
 * rebuilds them from the store when they are missing. Reads and writes run as Lua scripts through
 * Eval, so one operation touches its hashes, sorted sets and version counters in a single atomic
 * step. The build marker is written last: until it exists the read scripts answer -1 and the
 * caller gets RankIndexUnavailable. A write that fails or finds no player leaves its seq in a
 * repair set, which a background thread empties by copying those players from the store again.
 * Rendered windows are cached under a stamp made of the marker's token and the board's write
 * count, so a cached text is served only after Redis has confirmed that stamp.
 */
#include "server/rank/RedisBoards.h"

#include <hiredis/hiredis.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <cstdio>
#include <string_view>

#include "engine/json/Json.h"
#include "server/store/Store.h"

namespace server {

namespace {

// Member subtracts seq from this, so usable values run from 1 to 10^15 - 1. Seq 0 would give a
// 16-digit member and break the text order that settles ties.
constexpr std::int64_t kSpan = 1'000'000'000'000'000;  // 10^15: members are 15 digits
constexpr int kPlayersPerCall = 200;                   // in one build script call
// With 200 players a call, a full batch is 1600 players, and the build lock is refreshed once
// after each batch.
constexpr int kCallsInFlight = 8;                      // build calls sent before their answers are read
// Must outlast one batch, including the time the store takes to deliver its accounts, or another
// node may start building as well.
constexpr int kLockMs = 60'000;
// A cache that reaches its limit is emptied whole, not trimmed entry by entry; readers still
// holding a text keep it alive through their shared pointer.
constexpr std::size_t kMaxCachedWindows = 4096;
constexpr std::size_t kMaxCachedIds = 1'000'000;

// Every script names the marker (or the lock) as its key; the others share its hash tag.
// ARGV[1] is the key base "{prefix}".
const char* const kPut = R"(
local b, m = ARGV[1], ARGV[2]
local old = redis.call('HGET', b .. ':id', m)
if old then
  if ARGV[7] == '0' then return 0 end
  local oc = redis.call('HGET', b .. ':country', m)
  if oc and oc ~= '' then
    redis.call('ZREM', b .. ':board:' .. oc, m)
    redis.call('INCR', b .. ':ver:' .. oc)
  end
  if old ~= ARGV[3] then redis.call('HDEL', b .. ':ids', old) end
end
redis.call('HSET', b .. ':id', m, ARGV[3])
redis.call('HSET', b .. ':nick', m, ARGV[4])
redis.call('HSET', b .. ':country', m, ARGV[5])
redis.call('HSET', b .. ':ids', ARGV[3], m)
redis.call('ZADD', b .. ':board:', ARGV[6], m)
redis.call('INCR', b .. ':ver:')
if ARGV[5] ~= '' then
  redis.call('ZADD', b .. ':board:' .. ARGV[5], ARGV[6], m)
  redis.call('INCR', b .. ':ver:' .. ARGV[5])
end
return 1)";

// The build's form of kPut: many players a call (member, id, nickname, country, trophies each),
// each only when the sets do not hold it yet, so a build never overwrites a newer write.
const char* const kPutMissing = R"(
local b = ARGV[1]
local touched = {}
for i = 2, #ARGV, 5 do
  local m, id, c, t = ARGV[i], ARGV[i + 1], ARGV[i + 3], ARGV[i + 4]
  if redis.call('HSETNX', b .. ':id', m, id) == 1 then
    redis.call('HSET', b .. ':nick', m, ARGV[i + 2])
    redis.call('HSET', b .. ':country', m, c)
    redis.call('HSET', b .. ':ids', id, m)
    redis.call('ZADD', b .. ':board:', t, m)
    touched[''] = true
    if c ~= '' then
      redis.call('ZADD', b .. ':board:' .. c, t, m)
      touched[c] = true
    end
  end
end
for c in pairs(touched) do redis.call('INCR', b .. ':ver:' .. c) end
return 1)";

// A missing hash field reaches Lua as false, while an empty string counts as true. So "not c"
// means an unknown player, and a player without a country still passes and is scored on the global
// board alone. ZADD on an existing member just replaces its score.
const char* const kSetTrophy = R"(
local b, m = ARGV[1], ARGV[2]
local c = redis.call('HGET', b .. ':country', m)
if not c then return 0 end
redis.call('ZADD', b .. ':board:', ARGV[3], m)
redis.call('INCR', b .. ':ver:')
if c ~= '' then
  redis.call('ZADD', b .. ':board:' .. c, ARGV[3], m)
  redis.call('INCR', b .. ':ver:' .. c)
end
return 1)";

// The order of the boards stays as it is, but their rows show the nickname, so the counters must
// still move or cached windows would keep the old name.
const char* const kSetNickname = R"(
local b, m = ARGV[1], ARGV[2]
local c = redis.call('HGET', b .. ':country', m)
if not c then return 0 end
redis.call('HSET', b .. ':nick', m, ARGV[3])
redis.call('INCR', b .. ':ver:')
if c ~= '' then redis.call('INCR', b .. ':ver:' .. c) end
return 1)";

// The trophies are taken from the global board, since the caller sends none. Both the country left
// and the country joined get a new version, because a row disappears from one and appears in the
// other.
const char* const kSetCountry = R"(
local b, m = ARGV[1], ARGV[2]
local c = redis.call('HGET', b .. ':country', m)
local t = redis.call('ZSCORE', b .. ':board:', m)
if not c or not t then return 0 end
redis.call('INCR', b .. ':ver:')
if c ~= '' then
  redis.call('ZREM', b .. ':board:' .. c, m)
  redis.call('INCR', b .. ':ver:' .. c)
end
redis.call('HSET', b .. ':country', m, ARGV[3])
if ARGV[3] ~= '' then
  redis.call('ZADD', b .. ':board:' .. ARGV[3], t, m)
  redis.call('INCR', b .. ':ver:' .. ARGV[3])
end
return 1)";

// -1: the boards are not built; 0: no such player.
const char* const kSeqOf = R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return -1 end
return redis.call('HGET', ARGV[1] .. ':ids', ARGV[2]) or 0)";

// Four strings for a known player, an integer otherwise: the caller tells the cases apart by the
// reply's type. The "or" defaults matter because a Lua table sent to Redis is cut at its first
// nil.
const char* const kInfo = R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return -1 end
local b, m = ARGV[1], ARGV[2]
local id = redis.call('HGET', b .. ':id', m)
if not id then return 0 end
return {id, redis.call('HGET', b .. ':nick', m) or '', redis.call('HGET', b .. ':country', m) or '',
        redis.call('ZSCORE', b .. ':board:', m) or '0'})";

// An empty ARGV[3] asks for the global board. A player asked for in a country other than their own
// gets 0, which cannot be mistaken for a place, because ZREVRANK counts from 0 and the script adds
// 1.
const char* const kPlaceOf = R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return -1 end
local b, m = ARGV[1], ARGV[2]
local c = redis.call('HGET', b .. ':country', m)
if not c then return 0 end
if ARGV[3] ~= '' and c ~= ARGV[3] then return 0 end
local r = redis.call('ZREVRANK', b .. ':board:' .. ARGV[3], m)
if not r then return 0 end
return r + 1)";

// The stamp (build and write count of the board), then five fields a row: member, trophies, id,
// nickname, country. Only the stamp when it equals the caller's.
const char* const kWindow = R"(
local g = redis.call('GET', KEYS[1])
if not g then return -1 end
local b, c = ARGV[1], ARGV[2]
local stamp = g .. ':' .. (redis.call('GET', b .. ':ver:' .. c) or '0')
if stamp == ARGV[5] then return {stamp} end
local ms = redis.call('ZREVRANGE', b .. ':board:' .. c, ARGV[3], ARGV[4], 'WITHSCORES')
local out = {stamp}
-- The shown data of many members in one call per field (a few hundred at a time: Lua's stack).
for from = 1, #ms, 1000 do
  local members = {}
  for i = from, math.min(from + 999, #ms), 2 do members[#members + 1] = ms[i] end
  local ids = redis.call('HMGET', b .. ':id', unpack(members))
  local nicks = redis.call('HMGET', b .. ':nick', unpack(members))
  local countries = redis.call('HMGET', b .. ':country', unpack(members))
  for j = 1, #members do
    out[#out + 1] = members[j]
    out[#out + 1] = ms[from + 2 * j - 1]
    out[#out + 1] = ids[j] or ''
    out[#out + 1] = nicks[j] or ''
    out[#out + 1] = countries[j] or ''
  end
end
return out)";

// Counts the id hash, which holds one field per player whatever their country.
const char* const kCount = R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return -1 end
return redis.call('HLEN', ARGV[1] .. ':id'))";

// The lock key is KEYS[1]; ARGV[1] the holder's token.
const char* const kRefreshLock = R"(
if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('PEXPIRE', KEYS[1], ARGV[2]) end
return 0)";
// The token is compared first, so a builder whose lock has lapsed cannot delete the lock that
// another node has taken since.
const char* const kReleaseLock = R"(
if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end
return 0)";

// EVALSHA names a script by the SHA-1 of its exact text in hex, so the 20 digest bytes become 40
// characters, high half first: byte 0x0f is written "0f".
std::string Sha1Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha1(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

// 12 random bytes as 24 hex characters. The build uses the token twice: as proof of who holds the
// lock, and as the marker's value. The second use gives each build its own stamps, so a window
// cached before Redis lost its data does not match even if the write counters start again and
// reach the same number.
std::string RandomToken() {
    unsigned char bytes[12];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for the build token");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

// The body must be the same text that is later sent with EVAL or SCRIPT LOAD, since the digest is
// taken over it byte for byte.
RedisBoards::Script MakeScript(const char* body) {
    return {body, Sha1Hex(body)};
}

// Each script with its digest, computed once.
struct ScriptSet {
    RedisBoards::Script put = MakeScript(kPut);
    RedisBoards::Script putMissing = MakeScript(kPutMissing);
    RedisBoards::Script setTrophy = MakeScript(kSetTrophy);
    RedisBoards::Script setNickname = MakeScript(kSetNickname);
    RedisBoards::Script setCountry = MakeScript(kSetCountry);
    RedisBoards::Script seqOf = MakeScript(kSeqOf);
    RedisBoards::Script info = MakeScript(kInfo);
    RedisBoards::Script placeOf = MakeScript(kPlaceOf);
    RedisBoards::Script window = MakeScript(kWindow);
    RedisBoards::Script count = MakeScript(kCount);
    RedisBoards::Script refreshLock = MakeScript(kRefreshLock);
};
// A local static is initialised on first use, and the language makes that happen once even when
// several request threads arrive together.
const ScriptSet& S() {
    static const ScriptSet scripts;
    return scripts;
}

// Redis orders equal scores by member text, and the boards are read in reverse, so the larger text
// comes first. Subtracting from kSpan gives the older account the larger member: seq 1 becomes
// 999999999999999 and seq 2 becomes 999999999999998, so seq 1 ranks ahead on a tie. The zero
// padding keeps text order equal to number order.
std::string Member(std::int64_t seq) {
    char text[32];
    std::snprintf(text, sizeof text, "%015lld", static_cast<long long>(kSpan - seq));
    return text;
}

// The inverse of Member: 999999999999998 gives 10^15 - 999999999999998 = 2. A character that is
// not a digit gives 0, which the other methods reject as a seq.
std::int64_t SeqOfMember(std::string_view member) {
    std::int64_t value = 0;
    for (char c : member) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return kSpan - value;
}

// Reads up to the first character that is neither a digit nor a minus, so "-12" gives -12 and an
// empty text gives 0.
std::int32_t ToInt32(std::string_view text) {
    // Scores are whole trophy counts; Redis writes them without a fraction.
    std::int64_t value = 0;
    bool negative = false;
    for (char c : text) {
        if (c == '-')
            negative = true;
        else if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0');
        else
            break;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

struct ContextFree {
    void operator()(redisContext* c) const { redisFree(c); }
};
using ContextPtr = std::unique_ptr<redisContext, ContextFree>;
struct ReplyFree {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using ReplyPtr = std::unique_ptr<redisReply, ReplyFree>;

// Copies by length, so a nickname may contain zero bytes. A nil, an integer or a null pointer
// becomes an empty string.
std::string Text(const redisReply* r) {
    return r != nullptr && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS)
               ? std::string(r->str, r->len)
               : std::string();
}

// The rows as the answer record writes them: its last member, so its text runs to the end.
std::string RowsText(std::vector<protocol::PlayerDTO> rows) {
    protocol::GetLeaderboardResponseDTO answer;
    answer.leaderboard = std::move(rows);
    const std::string text = engine::json::ToJson(answer);
    // The search runs from the end, and quotes inside a JSON string are escaped, so a nickname
    // cannot pass for this member name. The final -1 drops the record's closing brace: a text
    // ending in "leaderboard":[]} yields [].
    static constexpr std::string_view kMember = "\"leaderboard\":";
    const std::size_t start = text.rfind(kMember) + kMember.size();
    return text.substr(start, text.size() - start - 1);
}

}  // namespace

// Owns the answer of one script. The scripts signal their special cases with small integers, -1
// for boards not built and 0 for no such player, and IsInteger checks the type as well, so the
// string "0" does not match.
struct RedisBoards::Reply {
    ReplyPtr reply;
    const redisReply* operator->() const { return reply.get(); }
    bool IsInteger(long long value) const {
        return reply->type == REDIS_REPLY_INTEGER && reply->integer == value;
    }
};

// A few connections shared by the request threads; hiredis contexts are used by one thread at a
// time. A connection that failed is dropped and a fresh one is made by the next lease.
class RedisBoards::Pool {
public:
    Pool(std::string address, std::string host, int port, int size, int timeoutMs)
        : address_(std::move(address)),
          host_(std::move(host)),
          port_(port),
          free_(size),
          timeoutMs_(timeoutMs) {}

    // Blocks until a lease is free, then prefers an idle connection to a new one.
    ContextPtr Take() {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [&] { return free_ > 0; });
        // free_ counts the leases that may still be handed out, not the idle connections. Taking
        // the slot before unlocking keeps the total within the pool size while a connection is
        // still being made.
        --free_;
        if (!idle_.empty()) {
            ContextPtr c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        // Connecting can take as long as the timeout, so it happens without the lock and other
        // threads can go on taking and returning connections. Give locks the same mutex, so the
        // failure path below also depends on this unlock.
        lock.unlock();
        // Whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000 us.
        timeval tv{timeoutMs_ / 1000, (timeoutMs_ % 1000) * 1000};
        ContextPtr c(redisConnectWithTimeout(host_.c_str(), port_, tv));
        if (!c || c->err) {
            const std::string why = c ? c->errstr : "out of memory";
            // Returns the slot without a connection; otherwise each failed attempt would shrink
            // the pool for good.
            Give(nullptr);
            throw RankIndexUnavailable("cannot reach Redis at " + address_ + ": " + why);
        }
        // The connect timeout covers only the connecting; this applies the same limit to the
        // commands that follow.
        redisSetTimeout(c.get(), tv);
        redisEnableKeepAlive(c.get());
        return c;
    }

    // Back to the pool, or (null, or broken) dropped.
    void Give(ContextPtr c) {
        std::lock_guard lock(mutex_);
        if (c && c->err == 0) idle_.push_back(std::move(c));
        // The slot is freed even when the connection is dropped, so a waiting thread can go on and
        // make a fresh one.
        ++free_;
        available_.notify_one();
    }

    const std::string& Address() const { return address_; }

private:
    std::string address_;  // as the settings give it
    std::string host_;
    int port_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<ContextPtr> idle_;
    int free_;
    int timeoutMs_;
};

// Holds one connection for its scope and hands it back on every way out, exceptions included. It
// keeps a reference to the pool, which must outlive it.
class RedisBoards::Lease {
public:
    explicit Lease(Pool& pool) : pool_(pool), c_(pool.Take()) {}
    ~Lease() { pool_.Give(std::move(c_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    // One command; an answer that is an error becomes RankIndexUnavailable, except NOSCRIPT,
    // which is returned for the caller to send the script itself.
    ReplyPtr Command(const std::vector<std::string>& args) {
        Append(args);
        return Next();
    }
    // Only queues the command; Next sends what is queued and reads one answer. Answers come in the
    // order of the commands, so each Append needs exactly one Next before the connection is used
    // for something else. Passing the lengths lets an argument hold spaces or zero bytes.
    void Append(const std::vector<std::string>& args) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const auto& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        if (redisAppendCommandArgv(c_.get(), static_cast<int>(args.size()), argv.data(), lengths.data()) !=
            REDIS_OK)
            Broken();
    }
    ReplyPtr Next() {
        void* raw = nullptr;
        if (redisGetReply(c_.get(), &raw) != REDIS_OK || raw == nullptr) Broken();
        ReplyPtr reply(static_cast<redisReply*>(raw));
        if (reply->type == REDIS_REPLY_ERROR &&
            std::string_view(reply->str, reply->len).rfind("NOSCRIPT", 0) != 0) {
            // Answers still due on this connection (a batch) would be read by its next user.
            c_->err = REDIS_ERR_OTHER;
            throw RankIndexUnavailable("Redis at " + pool_.Address() + ": " +
                                       std::string(reply->str, reply->len));
        }
        return reply;
    }
    static bool NoScript(const ReplyPtr& r) { return r->type == REDIS_REPLY_ERROR; }

private:
    [[noreturn]] void Broken() {
        const std::string why = c_->errstr[0] ? c_->errstr : "connection lost";
        if (c_->err == 0) c_->err = REDIS_ERR_IO;  // never handed out again
        throw RankIndexUnavailable("Redis at " + pool_.Address() + ": " + why);
    }

    Pool& pool_;
    ContextPtr c_;
};

RedisBoards::RedisBoards(const Settings& settings, Store& store)
    : base_("{" + settings.redis_key_prefix + "}"),
      built_(base_ + ":built"),
      lock_(base_ + ":lock"),
      address_(settings.redis_address),
      store_(store) {
    // The last colon separates the port, so an IPv6 address keeps its own: "[::1]:6379" gives host
    // "[::1]", stripped to "::1" for connecting, and port 6379.
    const auto colon = address_.rfind(':');
    std::string host = address_.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    pool_ = std::make_unique<Pool>(address_, host, std::stoi(address_.substr(colon + 1)),
                                   settings.redis_pool_size, settings.redis_timeout_ms);
    {
        Lease lease(*pool_);  // throws when Redis cannot be reached
        if (Text(lease.Command({"PING"}).get()) != "PONG")
            throw RankIndexUnavailable("Redis at " + address_ + " does not answer PING");
    }
    // Another node may be building: wait for its marker (its lock expires if it dies).
    for (;;) {
        Lease lease(*pool_);
        // After a successful build the loop comes round once more and leaves here, so the marker
        // is the one condition for going on, whichever node built the boards.
        if (lease.Command({"EXISTS", built_})->integer == 1) break;
        if (!RebuildIfMissing()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Started last: the thread uses the other members, and a constructor that throws earlier
    // leaves no running thread behind.
    maintainer_ = std::thread([this] { Maintain(); });
}

RedisBoards::~RedisBoards() {
    {
        // Setting the flag under the mutex closes the gap between the thread's check of stopping_
        // and its sleep, in which the wake-up could otherwise be missed. The join then waits for a
        // round in progress, since that round still uses the members.
        std::lock_guard lock(wakeMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (maintainer_.joinable()) maintainer_.join();
}

// Runs a script with the build marker as its only key; args become ARGV, so the first must be
// base_. The digest is tried first to avoid sending the body each time. On NOSCRIPT the first two
// words are swapped for EVAL and the body, and the remaining arguments stay where they are.
RedisBoards::Reply RedisBoards::Eval(const Script& script, std::vector<std::string> args) const {
    std::vector<std::string> command{"EVALSHA", script.sha, "1", built_};
    command.insert(command.end(), std::make_move_iterator(args.begin()), std::make_move_iterator(args.end()));
    Lease lease(*pool_);
    ReplyPtr reply = lease.Command(command);
    if (Lease::NoScript(reply)) {
        // Redis restarted since the script was last sent: send it whole, it is kept from then on.
        command[0] = "EVAL";
        command[1] = script.body;
        reply = lease.Command(command);
        if (Lease::NoScript(reply)) throw RankIndexUnavailable("Redis refuses the board scripts");
    }
    return Reply{std::move(reply)};
}

// Never returns normally: it asks the maintainer for an early round and throws. The caller must
// not hold wakeMutex_.
void RedisBoards::NotBuilt() const {
    {
        std::lock_guard lock(wakeMutex_);
        checkNow_ = true;
    }
    wake_.notify_all();
    throw RankIndexUnavailable("the boards are being rebuilt from the store");
}

// The seq is stored before the wake-up, so the woken thread finds it. Only the seq is kept, not
// the value: the repair reads the player's current row from the store. Several failures of one
// player merge into one entry.
void RedisBoards::Lost(std::int64_t seq) {
    {
        std::lock_guard lock(lostMutex_);
        lost_.insert(seq);
    }
    std::lock_guard lock(wakeMutex_);
    checkNow_ = true;
    wake_.notify_all();
}

// An answer of 0 is queued for repair without troubling the caller, while a Redis failure is
// queued and also rethrown. The repair copies from the store, so the new value has to be committed
// there before this is called.
void RedisBoards::Write(std::int64_t seq, const Script& script, std::vector<std::string> args) {
    try {
        // A player the index does not hold (Redis lost it and the build has not reached it yet) is
        // put again from the store, like a write that did not arrive.
        if (Eval(script, std::move(args)).IsInteger(0)) Lost(seq);
    } catch (const RankIndexUnavailable&) {
        Lost(seq);
        throw;
    }
}

void RedisBoards::Put(std::int64_t seq, const PlayerInfo& info) {
    if (seq <= 0 || seq >= kSpan) return;
    // The closing "1" tells kPut to replace a player it already holds; with "0" it would leave
    // that player alone and answer 0.
    Write(seq, S().put,
          {base_, Member(seq), info.id, info.nickname, info.country, std::to_string(info.trophy), "1"});
}

void RedisBoards::SetTrophy(std::int64_t seq, std::int32_t trophy) {
    if (seq <= 0 || seq >= kSpan) return;
    Write(seq, S().setTrophy, {base_, Member(seq), std::to_string(trophy)});
}

void RedisBoards::SetNickname(std::int64_t seq, const std::string& nickname) {
    if (seq <= 0 || seq >= kSpan) return;
    Write(seq, S().setNickname, {base_, Member(seq), nickname});
}

void RedisBoards::SetCountry(std::int64_t seq, const std::string& country) {
    if (seq <= 0 || seq >= kSpan) return;
    Write(seq, S().setCountry, {base_, Member(seq), country});
}

std::optional<std::int64_t> RedisBoards::SeqOf(const std::string& id) const {
    {
        std::shared_lock lock(seqMutex_);
        if (auto it = seqById_.find(id); it != seqById_.end()) return it->second;
    }
    Reply reply = Eval(S().seqOf, {base_, id});
    if (reply.IsInteger(-1)) NotBuilt();
    // An unknown id comes back as the integer 0, a known one as its member string. Only ids that
    // were found are cached, so an account created later is seen at the next call.
    if (reply->type != REDIS_REPLY_STRING) return std::nullopt;
    const std::int64_t seq = SeqOfMember(Text(reply.reply.get()));
    std::unique_lock lock(seqMutex_);
    if (seqById_.size() >= kMaxCachedIds) seqById_.clear();
    seqById_[id] = seq;
    return seq;
}

std::optional<PlayerInfo> RedisBoards::Info(std::int64_t seq) const {
    if (seq <= 0 || seq >= kSpan) return std::nullopt;
    Reply reply = Eval(S().info, {base_, Member(seq)});
    if (reply.IsInteger(-1)) NotBuilt();
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 4) return std::nullopt;
    PlayerInfo info;
    info.id = Text(reply->element[0]);
    info.nickname = Text(reply->element[1]);
    info.country = Text(reply->element[2]);
    info.trophy = ToInt32(Text(reply->element[3]));
    info.present = true;
    return info;
}

std::optional<std::int64_t> RedisBoards::PlaceOf(std::int64_t seq, const std::string& country) const {
    if (seq <= 0 || seq >= kSpan) return std::nullopt;
    Reply reply = Eval(S().placeOf, {base_, Member(seq), country});
    if (reply.IsInteger(-1)) NotBuilt();
    if (reply->type != REDIS_REPLY_INTEGER || reply->integer <= 0) return std::nullopt;
    return reply->integer;
}

// Fetches places first to last, and needs 1 <= first <= last, since Redis would read a negative
// index as counted from the end. Returns false, with rows untouched, when the board still has the
// caller's stamp. The script reads the stamp and the rows in one step, so they belong to the same
// state.
bool RedisBoards::Window(const std::string& country, std::int64_t first, std::int64_t last,
                         const std::string& stamp, std::string& currentStamp,
                         std::vector<protocol::PlayerDTO>& rows) const {
    Reply reply =
        Eval(S().window, {base_, country, std::to_string(first - 1), std::to_string(last - 1), stamp});
    if (reply.IsInteger(-1)) NotBuilt();
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements < 1)
        throw RankIndexUnavailable("Redis answered a board window in an unknown form");
    currentStamp = Text(reply->element[0]);
    // One element alone is not enough to mean unchanged: an empty board or a window past its end
    // also answers with just a stamp, but a different one, and must count as a new, empty result.
    if (reply->elements == 1 && currentStamp == stamp) return false;
    const std::size_t count = (reply->elements - 1) / 5;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Element 0 is the stamp, so row i starts at 1 + 5 * i: with 11 elements there are two
        // rows, at 1 and 6. The place is not sent, it follows from the position: first = 101 and i
        // = 1 give place 102.
        redisReply** row = reply->element + 1 + i * 5;
        rows.push_back({Text(row[2]), static_cast<std::int32_t>(first + static_cast<std::int64_t>(i)),
                        Text(row[3]), ToInt32(Text(row[1])), Text(row[4])});
    }
    return true;
}

std::vector<protocol::PlayerDTO> RedisBoards::Rows(const std::string& country, std::int64_t first,
                                                   std::int64_t last) const {
    std::vector<protocol::PlayerDTO> rows;
    if (first < 1) first = 1;
    if (last < first) return rows;
    std::string stamp;
    // A real stamp contains a colon, so the empty one cannot match and the rows are always sent.
    Window(country, first, last, "", stamp, rows);
    return rows;
}

// The shared state of one board's stamp look-ups, guarded by its own mutex so that readers of
// different boards do not wait for each other.
struct RedisBoards::StampFetch {
    std::mutex mutex;
    std::condition_variable done;
    std::uint64_t started = 0;   // look-ups begun
    std::uint64_t finished = 0;  // the last one that came back
    bool inFlight = false;
    std::string stamp;  // what the last one found; empty: the boards are not built
    std::string error;  // why the last one failed, empty when it did not
};

// Lets many readers of a board share one round trip. With look-up 6 on its way, new readers want
// number 7: they wait for 6, then one of them runs 7 and the rest take its answer. With none on
// its way, the first reader starts one at once.
std::string RedisBoards::FreshStamp(const std::string& country) const {
    StampFetch* fetch = nullptr;
    {
        std::lock_guard lock(stampsMutex_);
        auto& slot = stamps_[country];
        // Held by pointer, so the address used after stampsMutex_ is released stays valid when the
        // map grows.
        if (!slot) slot = std::make_unique<StampFetch>();
        fetch = slot.get();
    }
    std::unique_lock lock(fetch->mutex);
    // Only a look-up that begins after now may answer: one on its way may predate a write that
    // this reader's player has already seen acknowledged.
    const std::uint64_t wanted = fetch->started + 1;
    while (fetch->finished < wanted) {
        if (fetch->inFlight) {
            fetch->done.wait(lock);
            continue;
        }
        const std::uint64_t number = ++fetch->started;
        fetch->inFlight = true;
        lock.unlock();
        std::string stamp, error;
        try {
            Lease lease(*pool_);
            // One MGET reads marker and counter at the same moment. The text built from them must
            // have the same form as in kWindow, "0" for a missing counter included, or cached
            // windows would never match.
            ReplyPtr reply = lease.Command({"MGET", built_, base_ + ":ver:" + country});
            if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 2)
                throw RankIndexUnavailable("Redis answered MGET in an unknown form");
            if (reply->element[0]->type == REDIS_REPLY_STRING) {
                const std::string version = Text(reply->element[1]);
                stamp = Text(reply->element[0]) + ":" + (version.empty() ? "0" : version);
            }
        } catch (const std::exception& e) {
            // The failure is recorded instead of thrown here, because inFlight must be cleared and
            // the waiting readers woken first; each of them then throws it below. An empty error
            // means success, hence the substitute text.
            error = e.what();
            if (error.empty()) error = "Redis failed";
        }
        lock.lock();
        fetch->finished = number;
        fetch->inFlight = false;
        fetch->stamp = std::move(stamp);
        fetch->error = std::move(error);
        fetch->done.notify_all();
    }
    if (!fetch->error.empty()) throw RankIndexUnavailable(fetch->error);
    if (fetch->stamp.empty()) {
        lock.unlock();
        NotBuilt();
    }
    return fetch->stamp;
}

std::shared_ptr<const std::string> RedisBoards::SharedRowsJson(const std::string& country, std::int64_t first,
                                                               std::int64_t last) const {
    if (first < 1) first = 1;
    if (last < first) return std::make_shared<const std::string>("[]");
    // The global board has an empty country, so its first hundred places have the key ":1:100".
    std::string key = country;
    key += ':';
    key += std::to_string(first);
    key += ':';
    key += std::to_string(last);
    CachedWindow cached;
    {
        std::lock_guard lock(cacheMutex_);
        if (auto it = windows_.find(key); it != windows_.end()) cached = it->second;
    }
    // A cached copy that is still the board's state needs only the stamp, shared with the other
    // readers of the board; otherwise one round trip brings the rows.
    if (!cached.stamp.empty() && FreshStamp(country) == cached.stamp) return cached.json;
    std::string stamp;
    std::vector<protocol::PlayerDTO> rows;
    // A false result needs a stamp that matched, and "-" matches none because real stamps contain
    // a colon. So cached.json is set whenever it is returned here.
    if (!Window(country, first, last, cached.stamp.empty() ? "-" : cached.stamp, stamp, rows))
        return cached.json;
    auto json = std::make_shared<const std::string>(RowsText(std::move(rows)));
    std::lock_guard lock(cacheMutex_);
    if (windows_.size() >= kMaxCachedWindows) windows_.clear();
    windows_[std::move(key)] = {stamp, json};
    return json;
}

std::int64_t RedisBoards::PlayerCount() const {
    Reply reply = Eval(S().count, {base_});
    if (reply.IsInteger(-1)) NotBuilt();
    return reply->type == REDIS_REPLY_INTEGER ? reply->integer : 0;
}

std::size_t RedisBoards::PendingRepairs() const {
    std::lock_guard lock(lostMutex_);
    return lost_.size();
}

// Returns true only if this call built the boards; false means that the marker exists or another
// builder holds the lock. If a build fails midway, the marker stays absent and the lock lapses by
// itself, and a later build keeps the rows already written and adds the missing ones.
bool RedisBoards::RebuildIfMissing() {
    const std::string token = RandomToken();
    {
        Lease lease(*pool_);
        if (lease.Command({"EXISTS", built_})->integer == 1) return false;
        // One builder at a time; the lock lapses if its holder dies. A second build (after a lapse)
        // would still do no harm: it only adds players the sets do not hold, never older values.
        if (lease.Command({"SET", lock_, token, "NX", "PX", std::to_string(kLockMs)})->type !=
            REDIS_REPLY_STATUS)
            return false;
    }
    std::fprintf(stderr, "rank index: building the boards on Redis at %s from the store\n", address_.c_str());
    const auto start = std::chrono::steady_clock::now();
    std::int64_t players = 0;
    {
        Lease lease(*pool_);
        const Script& put = S().putMissing;
        int pending = 0;
        bool loaded = false;
        std::vector<std::string> call;
        // Reads the answers still due before the lock refresh, because Command takes the next
        // answer on the connection as its own.
        const auto collect = [&] {
            for (; pending > 0; --pending) {
                ReplyPtr reply = lease.Next();
                if (Lease::NoScript(reply)) throw RankIndexUnavailable("Redis refuses the board scripts");
            }
            lease.Command({"EVALSHA", S().refreshLock.sha, "1", lock_, token, std::to_string(kLockMs)});
        };
        const auto send = [&] {
            if (!loaded) {
                // The calls are sent by digest: the scripts must be known to this Redis first.
                lease.Command({"SCRIPT", "LOAD", put.body});
                lease.Command({"SCRIPT", "LOAD", S().refreshLock.body});
                loaded = true;
            }
            lease.Append(call);
            call.clear();
            if (++pending == kCallsInFlight) collect();
        };
        // These five words come before the players in each call, so a full call has 5 + 5 * 200 =
        // 1005 entries, and a size of 5 means there is nothing to send.
        const auto startCall = [&] { call = {"EVALSHA", put.sha, "1", built_, base_}; };
        startCall();
        store_.ForEachAccount([&](const Account& a) {
            if (a.seq <= 0 || a.seq >= kSpan) return;
            call.push_back(Member(a.seq));
            call.push_back(a.id);
            call.push_back(a.nickname);
            call.push_back(a.country);
            call.push_back(std::to_string(a.trophy));
            ++players;
            if (call.size() == 5 + 5 * kPlayersPerCall) {
                send();
                startCall();
            }
        });
        if (call.size() > 5) send();
        if (loaded) collect();
        // Written only after the last answers are in, since readers trust the boards as soon as it
        // exists. An empty store gets a marker too, so its boards count as built and empty.
        lease.Command({"SET", built_, token});
        lease.Command({"EVAL", kReleaseLock, "1", lock_, token});
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "rank index: %lld players on the boards in %.1f s\n",
                 static_cast<long long>(players), seconds);
    return true;
}

// Walks the whole store once for the collected players, whatever their number. A seq that the
// store does not have is dropped without an error.
void RedisBoards::RepairLost() {
    std::set<std::int64_t> lost;
    {
        std::lock_guard lock(lostMutex_);
        // Taking the set in one swap leaves lost_ free for writes that fail during the walk; those
        // wait for the next round.
        lost.swap(lost_);
    }
    if (lost.empty()) return;
    try {
        std::size_t found = 0;
        store_.ForEachAccount([&](const Account& a) {
            if (found == lost.size() || lost.count(a.seq) == 0) return;
            ++found;
            Eval(S().put, {base_, Member(a.seq), a.id, a.nickname, a.country, std::to_string(a.trophy), "1"});
        });
        std::fprintf(stderr, "rank index: %zu players put again from the store\n", found);
    } catch (...) {
        std::lock_guard lock(lostMutex_);
        // Puts back the whole set, players already repaired included: putting them a second time
        // only replaces their data with the store's.
        lost_.insert(lost.begin(), lost.end());
        throw;
    }
}

// Runs a round at least every half second while idle, or at once when NotBuilt or Lost asks for
// it.
void RedisBoards::Maintain() {
    std::unique_lock lock(wakeMutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::milliseconds(500), [&] { return stopping_ || checkNow_; });
        if (stopping_) break;
        // Cleared before the work, so a request that comes in during the round starts another one
        // straight away. The mutex is released for the round because Redis may be slow and Lost
        // and NotBuilt need it.
        checkNow_ = false;
        lock.unlock();
        try {
            {
                Lease lease(*pool_);
                if (lease.Command({"EXISTS", built_})->integer == 0) RebuildIfMissing();
            }
            RepairLost();
            // exchange returns the previous state, so only a change is logged: ten failed rounds
            // in a row write one line, and the first good one writes that Redis is back.
            if (down_.exchange(false))
                std::fprintf(stderr, "rank index: Redis at %s is back\n", address_.c_str());
        } catch (const std::exception& e) {
            if (!down_.exchange(true)) std::fprintf(stderr, "rank index: %s\n", e.what());
        }
        lock.lock();
    }
}

}  // namespace server
