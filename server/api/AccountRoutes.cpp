// Accounts: registration, login, country, nickname and the Facebook connection.
#include <mutex>

#include "protocol/NicknameRule.h"
#include "server/api/Crypto.h"
#include "server/api/Routes.h"
#include "server/api/Validation.h"
#include "server/rank/Boards.h"
#include "server/store/Store.h"

namespace server {

using namespace protocol;

namespace {

Outcome<RegisterResponseDTO> Register(ApiContext& context, const NoBody&, const Caller& caller) {
    if (!context.registrations.Allow(caller.address)) return Refuse(429, "too many new accounts from here");
    const std::string password = RandomPassword();
    Account account;
    account.id = RandomId();
    account.passwordHash = HashPassword(password, context.settings.password_iterations);
    account.createdAt = UnixNow();
    Account stored = context.store.CreateAccount(account);
    context.boards.Put(stored.seq, {stored.id, stored.nickname, stored.country, stored.trophy, true});
    RegisterResponseDTO answer;
    answer.success = true;
    answer.id = stored.id;
    answer.password = password;
    answer.country = stored.country;
    return answer;
}

Outcome<LoginResponseDTO> Login(ApiContext& context, const LoginRequestDTO& login, const Caller&) {
    if (login.id.empty() || login.password.empty()) return Refuse(401, "wrong id or password");
    auto account = context.store.FindAccount(login.id);
    if (!account || !VerifyPassword(login.password, account->passwordHash))
        return Refuse(401, "wrong id or password");
    const std::int64_t now = UnixNow();
    LoginResponseDTO answer;
    answer.success = true;
    answer.jwt = context.tokens.Issue(account->id, now);
    answer.nickname = account->nickname;
    answer.country = account->country;
    answer.minVersion = context.settings.min_version;
    answer.gold = account->gold;
    answer.speed = answer.acceleration = answer.boostStorage = answer.boostForce = 1;
    answer.trophy = account->trophy;
    answer.maxReachedTrophy = account->maxTrophy;
    answer.currentTime = static_cast<std::int32_t>(now);
    answer.crownLevel = account->crownLevel;
    answer.config.arenaConfigs = context.arenas;
    return answer;
}

Outcome<SetCountryResponseDTO> SetCountry(ApiContext& context, const SetCountryRequestDTO& body,
                                          const Caller& caller) {
    std::string country;
    if (!NormalizeCountry(body.country, country)) return Refuse(400, "country must be a two-letter code");
    // An anonymous player has no account to keep it on; the game keeps its own copy.
    if (caller.seq) {
        std::lock_guard lock(context.AccountLock(*caller.seq));
        context.store.SetCountry(*caller.seq, country);
        context.boards.SetCountry(*caller.seq, country);
    }
    SetCountryResponseDTO answer;
    answer.success = true;
    answer.country = country;
    return answer;
}

Outcome<SetNicknameResponseDTO> SetNickname(ApiContext& context, const SetNicknameRequestDTO& body,
                                            const Caller& caller) {
    // Exactly what the game's nickname popup lets through: nothing invisible, no control or
    // direction characters, nothing that renders differently on another board.
    if (!IsValidNickname(body.nickname)) {
        return Refuse(400, "a nickname has 3 to 32 letters (A-Z, a-z) or digits");
    }
    // Stored for an identified player. An anonymous one has no account to store it on, so the
    // valid nickname is acknowledged (the game keeps it locally and would otherwise resend it
    // every second for ever) and nothing is written.
    if (caller.seq) {
        std::lock_guard lock(context.AccountLock(*caller.seq));
        context.store.SetNickname(*caller.seq, body.nickname);
        context.boards.SetNickname(*caller.seq, body.nickname);
    }
    SetNicknameResponseDTO answer;
    answer.success = true;
    return answer;
}

Outcome<FbConnectResponseDTO> FbConnect(ApiContext& context, const FbConnectRequestDTO& body, const Caller&) {
    if (!IsValidFacebookId(body.fbId)) return Refuse(400, "fbId is not a valid id");
    if (body.accessToken.empty() || body.accessToken.size() > 4096)
        return Refuse(400, "accessToken is missing");
    // The claimed id is trusted only when the provider says the token is valid and is that id's.
    const TokenCheck check = context.identity.DebugToken(body.accessToken);
    if (!check.reached) return Refuse(503, "the identity provider cannot be reached");
    if (!check.valid || check.userId != body.fbId ||
        (!context.settings.identity_app_id.empty() && check.appId != context.settings.identity_app_id)) {
        return Refuse(401, "the access token is not valid for this Facebook id");
    }
    const std::string password = RandomPassword();
    Account candidate;
    candidate.id = RandomId();
    candidate.fbId = body.fbId;
    candidate.passwordHash = HashPassword(password, context.settings.password_iterations);
    candidate.createdAt = UnixNow();
    bool created = false;
    Account account = context.store.FindOrCreateFacebookAccount(candidate, created);
    if (created) {
        context.boards.Put(account.seq,
                           {account.id, account.nickname, account.country, account.trophy, true});
    } else {
        // A fresh password on every connection: the old one stops working.
        std::lock_guard lock(context.AccountLock(account.seq));
        context.store.SetPasswordHash(account.seq, candidate.passwordHash);
    }
    FbConnectResponseDTO answer;
    answer.success = true;
    answer.userId = account.id;
    answer.password = password;
    answer.nickname = account.nickname;
    answer.trophy = account.trophy;
    return answer;
}

}  // namespace

void AddAccountRoutes(Routes& routes) {
    routes.Handle<endpoints::kRegister>(Work::Hashing, Register);
    routes.Handle<endpoints::kLogin>(Work::Hashing, Login);
    routes.Handle<endpoints::kSetCountry>(Work::Blocking, SetCountry);
    routes.Handle<endpoints::kSetNickname>(Work::Blocking, SetNickname);
    routes.Handle<endpoints::kFbConnect>(Work::Hashing, FbConnect);
}

}  // namespace server
