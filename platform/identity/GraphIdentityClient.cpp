/*
 * Logs the player in through a web browser with OAuth's authorization code flow and PKCE, then
 * uses the token for Graph calls. LogInWithReadPermissions opens a loopback listener and the login
 * page, and repeated Poll calls pick up the browser's return. Exchange trades the code for a
 * token, and ReadOwnId learns whose it is before token_ is set and stored. Each login attempt
 * finishes in EndLogin. Login callbacks check alive_ and the login's id first, so a late answer
 * cannot touch a destroyed client or a newer login.
 */
#include "platform/identity/GraphIdentityClient.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <map>
#include <set>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/net/HttpClient.h"
#include "platform/identity/LoopbackRedirect.h"
#include "platform/identity/PictureCheck.h"
#include "platform/links/LinkOpener.h"

namespace platform {

namespace {

// Tokens whose provider gives no lifetime are taken for an hour, the short end of what Graph issues.
constexpr std::int64_t kDefaultTokenLifetime = 3600;
constexpr std::size_t kMaxPathLength = 512;

// Three bytes become four characters of six bits each, with no "=" padding, so the text can go
// into a URL as it is. The bytes 255, 239 give "_-8".
std::string Base64Url(const unsigned char* data, std::size_t size) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < size; i += 3) {
        const unsigned v = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    // One byte left over fills two characters, the missing low bits being zero: 255 gives "_w".
    // Two bytes fill three.
    if (size - i == 1) {
        const unsigned v = data[i] << 16;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
    } else if (size - i == 2) {
        const unsigned v = data[i] << 16 | data[i + 1] << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
    }
    return out;
}

// 32 random bytes as 43 characters: a PKCE verifier, or an unguessable state.
std::string RandomText() {
    unsigned char bytes[32];
    // An empty string reports the failure; LogInWithReadPermissions checks for it and gives up.
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    return Base64Url(bytes, sizeof bytes);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Decode relies on this negative value to tell a bad digit from the digit 0.
    return -1;
}

// Undoes form encoding: "a%2Fb+c" becomes "a/b c". On false, out may hold the part decoded so far,
// so callers must drop it.
bool Decode(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // Both digits must lie inside the text: "%41" passes with its last index at 2, while
            // "%4" is refused.
            if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0) return false;
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return true;
}

bool IsUnreservedText(const std::string& text, std::size_t maxLength) {
    if (text.empty() || text.size() > maxLength) return false;
    // The unsigned type matters: isalnum is undefined for negative values, which bytes above 127
    // become where char is signed.
    for (unsigned char c : text)
        if (!std::isalnum(c) && c != '-' && c != '.' && c != '_' && c != '~') return false;
    return true;
}

// A Graph path the game asks for: relative, printable, no way out of the provider's address.
std::string CheckPath(const std::string& path) {
    // An empty result means the path may be used; anything else is the reason for refusing it,
    // which GraphGet passes on.
    if (path.empty() || path.size() > kMaxPathLength) return "the Graph path is empty or too long";
    if (path[0] == '/' || path.find("://") != std::string::npos || path.find("..") != std::string::npos)
        return "the Graph path must be relative to the provider";
    // Leaves the visible ASCII characters. A "#" would turn the access token that GraphGet appends
    // into a fragment, which is not sent to the server.
    for (unsigned char c : path)
        if (c <= 0x20 || c >= 0x7f || c == '#' || c == '\\')
            return "the Graph path holds a character it may not";
    return {};
}

bool IsPicturePath(const std::string& path) {
    // The query is cut off first, so "me/picture?type=large" counts as a picture while "mypicture"
    // does not.
    const std::string plain = path.substr(0, path.find('?'));
    return plain == "picture" || (plain.size() > 8 && plain.compare(plain.size() - 8, 8, "/picture") == 0);
}

// Wall-clock time, because token expiry is stored and compared again in later runs of the game.
std::int64_t SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double SteadySeconds() {
    // Serves the login timeout: a steady clock is not moved when the system time is changed.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The body is sent unchanged, so callers have to encode the values in it first.
engine::HttpRequest FormPost(const std::string& url, const std::string& body) {
    engine::HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.SetHeader("Content-Type", "application/x-www-form-urlencoded");
    request.body = body;
    return request;
}

// Graph's error text when the answer is one, else the raw answer.
std::string ErrorText(const engine::HttpResponse* response, const std::string& transportError) {
    // The response pointer is null when the request got no answer; the transport's message is then
    // all there is to report.
    if (!response) return "no answer from the identity provider (" + transportError + ")";
    auto parsed = engine::json::Parse(response->body);
    // The provider's "error" member is quoted as JSON. Any other answer is reduced to its status
    // code.
    if (parsed && parsed->is_object() && parsed->contains("error")) return (*parsed)["error"].dump();
    return "HTTP status " + std::to_string(response->statusCode);
}

}  // namespace

// Splits before decoding, so an encoded "&" or "=" stays part of its value: "code=a%26b&state=x"
// gives code "a&b" and state "x". Empty pieces are skipped, and a name without "=" gets an empty
// value. On false, out may hold the pairs read before the fault.
bool ParseQueryPairs(const std::string& query, std::vector<std::pair<std::string, std::string>>& out) {
    out.clear();
    std::set<std::string> seen;
    std::size_t start = 0;
    while (start <= query.size()) {
        const auto amp = query.find('&', start);
        const std::string pair =
            query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        if (!pair.empty()) {
            const auto eq = pair.find('=');
            std::string name, value;
            if (!Decode(pair.substr(0, eq), name) ||
                !Decode(eq == std::string::npos ? std::string() : pair.substr(eq + 1), value))
                return false;
            // Compared after decoding, so "state" and "st%61te" count as the same name. Refusing
            // repeats leaves no doubt about which value applies.
            if (!seen.insert(name).second) return false;
            out.emplace_back(std::move(name), std::move(value));
        }
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return true;
}

// Encodes byte by byte: a space becomes "%20", and the two UTF-8 bytes of an accented e become
// "%C3%A9".
std::string FormEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// A SHA-256 digest has 32 bytes, so the challenge is 43 characters long. It is empty if hashing
// fails.
std::string PkceChallenge(const std::string& verifier) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    return Base64Url(digest, length);
}

// One login attempt. It exists from LogInWithReadPermissions until EndLogin, so a non-null login_
// means that an attempt is running.
struct GraphIdentityClient::Login {
    // Lets a network callback recognise that its attempt has since been replaced by another.
    std::uint64_t id = 0;
    std::string state;
    // Stays in the game until Exchange sends it; the browser sees only its hash, so a code caught
    // on the way is of no use without it.
    std::string verifier;
    LoopbackRedirect redirect;
    // Taken from realClock, as the timeout in Poll is.
    double startedAt = 0;
    bool exchanging = false;  // the browser has come back; the code is being exchanged
    std::function<void()> onComplete;
};

// Restores a login kept by an earlier run. The base class is initialised first and reads
// appEventsFile before options is moved from.
GraphIdentityClient::GraphIdentityClient(Options options)
    : LocalIdentityClient(options.appEventsFile), options_(std::move(options)) {
    // Request addresses add their own "/", so trailing ones are removed here to avoid doubling
    // them.
    while (!options_.providerUrl.empty() && options_.providerUrl.back() == '/')
        options_.providerUrl.pop_back();
    // Set before the stored token is looked at, because its expiry is compared with wallClock
    // below.
    wallClock = SystemSeconds;
    realClock = SteadySeconds;
    if (!options_.credentials) return;
    const std::string stored = options_.credentials->Get(kTokenAccount);
    if (stored.empty()) return;
    auto parsed = engine::json::Parse(stored);
    AccessToken token;
    // The types are checked before get is called, which would throw on a mismatch. If a check
    // fails the token stays empty and is treated as unreadable.
    if (parsed && parsed->is_object() && (*parsed)["token"].is_string() && (*parsed)["userId"].is_string() &&
        (*parsed)["expiresAt"].is_number_integer()) {
        token.TokenString = (*parsed)["token"].get<std::string>();
        token.UserId = (*parsed)["userId"].get<std::string>();
        token.ExpiresAt = (*parsed)["expiresAt"].get<std::int64_t>();
    }
    if (token.TokenString.empty() || token.UserId.empty()) {
        engine::Log::Warning("Identity: the stored login is unreadable; logged out");
        // An empty secret removes the entry, so the same warning does not come back at the next
        // start.
        options_.credentials->Put(kTokenAccount, "");
    } else if (token.ExpiresAt <= wallClock()) {
        engine::Log::Info("Identity: the stored login has expired; logged out");
        options_.credentials->Put(kTokenAccount, "");
    } else {
        token_ = std::move(token);
    }
}

GraphIdentityClient::~GraphIdentityClient() = default;

// The client keeps only a weak reference. The caller must hold the returned handle for as long as
// the HttpClient may be used; once it is dropped, Http returns null and network calls are refused.
std::shared_ptr<void> GraphIdentityClient::UseTransport(engine::HttpClient& http) {
    auto handle = std::make_shared<engine::HttpClient*>(&http);
    transport_ = handle;
    return handle;
}

engine::HttpClient* GraphIdentityClient::Http() const {
    auto handle = transport_.lock();
    return handle ? *handle : nullptr;
}

bool GraphIdentityClient::IsLoggedIn() const {
    // Checked against the clock on each call, so a login lapses by itself while token_ still holds
    // the old value.
    return token_ && token_->ExpiresAt > wallClock();
}

std::optional<AccessToken> GraphIdentityClient::CurrentAccessToken() const {
    if (!IsLoggedIn()) return std::nullopt;
    return token_;
}

// Writes the same three members that the constructor reads; change both together. Without a token
// the stored entry is removed.
void GraphIdentityClient::StoreToken() {
    if (!options_.credentials) return;
    if (!token_) {
        options_.credentials->Put(kTokenAccount, "");
        return;
    }
    std::string text = "{\"token\":";
    engine::json::AppendString(text, token_->TokenString);
    text += ",\"userId\":";
    engine::json::AppendString(text, token_->UserId);
    text += ",\"expiresAt\":";
    engine::json::AppendInt(text, token_->ExpiresAt);
    options_.credentials->Put(kTokenAccount, text + "}");
}

void GraphIdentityClient::LogOut() {
    // A login still under way is ended first; otherwise its answer could log the player in again
    // after this call.
    CancelLogIn();
    if (!token_) return;
    token_.reset();
    StoreToken();
    engine::Log::Info("Identity: logged out");
}

// Starts a login and returns without waiting for the browser. A failure found here calls
// onComplete before this method returns.
void GraphIdentityClient::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                   std::function<void()> onComplete) {
    if (login_) EndLogin(false, "a new login was started");
    // Created before the checks below, so that their failures can go through EndLogin and reach
    // onComplete.
    login_ = std::make_unique<Login>();
    login_->id = ++loginCount_;
    login_->onComplete = std::move(onComplete);
    login_->startedAt = realClock();
    login_->state = RandomText();
    login_->verifier = RandomText();
    if (options_.providerUrl.empty()) return EndLogin(false, "no identity provider address in the settings");
    if (!Http()) return EndLogin(false, "no network for the identity provider");
    if (login_->state.empty() || login_->verifier.empty()) return EndLogin(false, "no secure random numbers");
    // The listener has to be open before the address is built, because RedirectUri is part of it
    // and the browser may return at any time afterwards.
    auto port = login_->redirect.Open();
    if (!port) return EndLogin(false, port.error());
    std::string scope;
    // Permissions are joined with commas: two of them, "a" and "b", give "a,b".
    for (const auto& permission : permissions) scope += (scope.empty() ? "" : ",") + permission;
    const std::string url = options_.providerUrl + "/dialog/oauth?client_id=" + FormEncode(options_.appId) +
                            "&redirect_uri=" + FormEncode(login_->redirect.RedirectUri()) +
                            "&response_type=code&scope=" + FormEncode(scope) + "&state=" + login_->state +
                            "&code_challenge=" + PkceChallenge(login_->verifier) +
                            "&code_challenge_method=S256";
    engine::Log::Info("Identity: login page opened in the browser; waiting on " +
                      login_->redirect.RedirectUri());
    // On success nothing more happens here; the attempt goes on in Poll.
    if (!Links().OpenUrl(url)) EndLogin(false, "the login page could not be opened");
}

void GraphIdentityClient::CancelLogIn() {
    if (login_) EndLogin(false, "cancelled");
}

// Ends the running attempt, and does nothing if there is none. On success token_ must already be
// set, since the log line reads the player's id from it.
void GraphIdentityClient::EndLogin(bool success, const std::string& why) {
    if (!login_) return;
    // Moved out of login_ first, so the completion callback finds no login running and may start a
    // new one.
    std::unique_ptr<Login> login = std::move(login_);
    login->redirect.Close();
    if (success)
        engine::Log::Info("Identity: logged in as " + (token_ ? token_->UserId : std::string()));
    else
        engine::Log::Warning("Identity: login failed: " + why);
    if (login->onComplete) login->onComplete();
}

// Drives the browser part of a login and has to be called regularly; without it neither the
// redirect nor the timeout is noticed.
void GraphIdentityClient::Poll() {
    if (!login_) return;
    // The limit covers the wait for the browser only. Once the code is being exchanged, the
    // outcome is left to the HTTP callbacks.
    if (!login_->exchanging && realClock() - login_->startedAt > loginTimeoutSeconds) {
        // Sent before EndLogin, which closes the listener.
        login_->redirect.Respond(false, "The login took too long. Try again from the game.");
        return EndLogin(false, "no answer from the login page within " +
                                   std::to_string(static_cast<int>(loginTimeoutSeconds)) + " seconds");
    }
    if (login_->exchanging) return;
    if (auto query = login_->redirect.Poll()) OnRedirect(*query);
}

// Checks the browser's return strictly before using it: no unexpected names, the right state, then
// the code. The first check to find a fault supplies the message, and the page in the browser gets
// a general text only.
void GraphIdentityClient::OnRedirect(const std::string& query) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::map<std::string, std::string> values;
    const bool wellFormed = ParseQueryPairs(query, pairs);
    for (auto& [name, value] : pairs) values[name] = value;
    const std::set<std::string> granted = {"code", "state"};
    const std::set<std::string> refusedKeys = {"error", "error_code", "error_reason", "error_description",
                                               "state"};
    std::string fault;
    bool refused = false;
    if (!wellFormed) {
        fault = "the login redirect's query is malformed";
    } else if (values.count("error")) {
        for (const auto& [name, value] : pairs)
            if (!refusedKeys.count(name)) fault = "the login redirect carries an unexpected \"" + name + "\"";
        refused = true;
    } else {
        for (const auto& [name, value] : pairs)
            if (!granted.count(name)) fault = "the login redirect carries an unexpected \"" + name + "\"";
        // With repeats and foreign names already ruled out, two entries can only be code and
        // state, so the count is enough.
        if (fault.empty() && values.size() != granted.size())
            fault = "the login redirect lacks its code or state";
    }
    // The state proves the redirect answers this login; without it any page could log the player in.
    if (fault.empty() && values["state"] != login_->state)
        fault = "the login redirect's state does not match";
    // Comes after the state check, so a refusal is reported as one only if it belongs to this
    // login.
    if (fault.empty() && refused) fault = "the login page was refused (" + values["error"] + ")";
    if (fault.empty() && !IsUnreservedText(values["code"], 1024))
        fault = "the login redirect's code is malformed";
    if (!fault.empty()) {
        login_->redirect.Respond(false, "The login did not succeed. Return to the game and try again.");
        return EndLogin(false, fault);
    }
    login_->redirect.Respond(true, "You can close this page and return to Orbit Rush.");
    // Set before the request goes out; from here on Poll neither times the login out nor reads
    // another redirect.
    login_->exchanging = true;
    Exchange(values["code"]);
}

void GraphIdentityClient::Exchange(const std::string& code) {
    engine::HttpClient* http = Http();
    if (!http) return EndLogin(false, "no network for the identity provider");
    // The redirect address must be the same as in the login page's address, which is why the
    // listener stays open until EndLogin. The verifier needs no encoding, being base64url text.
    const std::string body = "grant_type=authorization_code&client_id=" + FormEncode(options_.appId) +
                             "&redirect_uri=" + FormEncode(login_->redirect.RedirectUri()) +
                             "&code=" + FormEncode(code) + "&code_verifier=" + login_->verifier;
    std::weak_ptr<char> alive = alive_;
    // Copied out, as login_ may be gone or belong to another attempt when the answer arrives.
    const std::uint64_t id = login_->id;
    http->Send(FormPost(options_.providerUrl + "/oauth/access_token", body),
               [this, alive, id](const engine::HttpResponse* response, const std::string& error) {
                   // The order matters: alive is tested before any member is read, because this
                   // may no longer exist.
                   if (alive.expired() || !login_ || login_->id != id) return;
                   if (!response || response->statusCode != 200)
                       return EndLogin(false, "the code exchange failed: " + ErrorText(response, error));
                   auto parsed = engine::json::Parse(response->body);
                   if (!parsed || !parsed->is_object() || !(*parsed)["access_token"].is_string() ||
                       (*parsed)["access_token"].get<std::string>().empty())
                       return EndLogin(false, "the code exchange answered without an access token");
                   AccessToken token;
                   token.TokenString = (*parsed)["access_token"].get<std::string>();
                   // Used when "expires_in" is missing or not an integer. A lifetime of zero or
                   // less that was given is refused below.
                   std::int64_t lifetime = kDefaultTokenLifetime;
                   if ((*parsed)["expires_in"].is_number_integer())
                       lifetime = (*parsed)["expires_in"].get<std::int64_t>();
                   if (lifetime <= 0) return EndLogin(false, "the code exchange gave an expired token");
                   // Stored as a point in time: an answer at second 1000 with a lifetime of 3600
                   // expires at 4600.
                   token.ExpiresAt = wallClock() + lifetime;
                   // The token is not in token_ yet, so IsLoggedIn does not count it until the
                   // provider has named its owner.
                   ReadOwnId(std::move(token));
               });
}

// The player's id comes from the provider for this token, never from the redirect.
void GraphIdentityClient::ReadOwnId(AccessToken token) {
    engine::HttpClient* http = Http();
    if (!http) return EndLogin(false, "no network for the identity provider");
    engine::HttpRequest request;
    request.method = "GET";
    request.url = options_.providerUrl + "/me?fields=id&access_token=" + FormEncode(token.TokenString);
    std::weak_ptr<char> alive = alive_;
    const std::uint64_t id = login_->id;
    // The token travels inside the callback, which is mutable so that it can fill in the id and
    // move the token out.
    http->Send(std::move(request), [this, alive, id, token](const engine::HttpResponse* response,
                                                            const std::string& error) mutable {
        if (alive.expired() || !login_ || login_->id != id) return;
        if (!response || response->statusCode != 200)
            return EndLogin(false, "the provider did not confirm the login: " + ErrorText(response, error));
        auto parsed = engine::json::Parse(response->body);
        if (!parsed || !parsed->is_object() || !(*parsed)["id"].is_string() ||
            !IsUnreservedText((*parsed)["id"].get<std::string>(), 64))
            return EndLogin(false, "the provider's \"me\" answer has no usable id");
        token.UserId = (*parsed)["id"].get<std::string>();
        // The token is set and stored before EndLogin, so the completion callback already sees the
        // player as logged in.
        token_ = std::move(token);
        StoreToken();
        EndLogin(true, {});
    });
}

// Refusals found here are reported at once, inside the call; otherwise the callback runs when the
// answer arrives.
void GraphIdentityClient::GraphGet(const std::string& path, GraphCallback onComplete) {
    auto fail = [&](const std::string& why) {
        GraphResult result;
        result.rawText = why;
        engine::Log::Warning("Identity: Graph GET refused: " + why);
        if (onComplete) onComplete(result);
    };
    if (const std::string why = CheckPath(path); !why.empty()) return fail(why);
    if (!IsLoggedIn()) return fail("no player is logged in");
    if (!Http()) return fail("no network for the identity provider");
    // The token joins a query that the path already has: "me?fields=name" continues with "&",
    // plain "me" with "?".
    const std::string url = options_.providerUrl + "/" + path +
                            (path.find('?') == std::string::npos ? "?" : "&") +
                            "access_token=" + FormEncode(token_->TokenString);
    SendGraphGet(url, IsPicturePath(path), true, std::move(onComplete));
}

// Uses Http() without a check, so callers have to make sure of it first, as GraphGet and the
// redirect step do.
void GraphIdentityClient::SendGraphGet(const std::string& url, bool picture, bool mayFollow,
                                       GraphCallback onComplete) {
    engine::HttpRequest request;
    request.method = "GET";
    request.url = url;
    std::weak_ptr<char> alive = alive_;
    Http()->Send(std::move(request), [this, alive, picture, mayFollow, onComplete](
                                         const engine::HttpResponse* response, const std::string& error) {
        if (alive.expired()) return;
        // The failing paths below set only rawText and rely on the result starting out as an
        // error; the two successful ones clear the flag.
        GraphResult result;
        auto finish = [&] {
            if (result.error) engine::Log::Warning("Identity: Graph answer refused: " + result.rawText);
            if (onComplete) onComplete(result);
        };
        if (!response) {
            result.rawText = ErrorText(response, error);
            return finish();
        }
        // Graph answers a picture with a redirect to where the image is kept; one hop is followed.
        const long status = response->statusCode;
        // The second request is sent with mayFollow false, so a redirect from there falls through
        // to the status check and is reported as a failure.
        if (picture && mayFollow && (status == 301 || status == 302 || status == 303 || status == 307)) {
            const auto location = response->GetHeader("Location");
            // The new address is used as received, without the access token being added. A
            // "mailto:" link is excluded separately, since an image cannot be fetched from it.
            if (location && CheckLink(*location).empty() && location->rfind("mailto:", 0) != 0 && Http())
                return SendGraphGet(*location, true, false, onComplete);
            result.rawText = "the picture's redirect has no usable address";
            return finish();
        }
        if (picture) {
            if (status != 200) {
                result.rawText = ErrorText(response, error);
                return finish();
            }
            GraphPicture image;
            // The body has to pass CheckPicture before it is handed on; otherwise the reason
            // becomes rawText.
            if (const std::string why = CheckPicture(response->body, image); !why.empty()) {
                result.rawText = why;
                return finish();
            }
            result.rawText = image.format + " picture " + std::to_string(image.width) + " x " +
                             std::to_string(image.height);
            result.picture = std::move(image);
            result.error = false;
            return finish();
        }
        result.rawText = response->body;
        auto parsed = engine::json::Parse(response->body);
        if (!parsed || !parsed->is_object()) {
            // Only the first 200 characters of an unexpected body are kept, since rawText also
            // goes to the log.
            result.rawText = "the Graph answer is not a JSON object: " + response->body.substr(0, 200);
            return finish();
        }
        // The error flag stays set and rawText keeps the provider's full answer, so the caller can
        // see what went wrong.
        if (status != 200 || parsed->contains("error")) return finish();
        result.dictionary = std::move(parsed.value());
        result.error = false;
        finish();
    });
}

void GraphIdentityClient::AppRequest(const std::string& message,
                                     std::function<void(const std::string&)> onComplete) {
    engine::HttpClient* http = Http();
    // Both conditions are needed before token_ is read below; the login is named first when both
    // are missing.
    if (!IsLoggedIn() || !http) {
        if (onComplete)
            onComplete(!IsLoggedIn() ? "no player is logged in" : "no network for the identity provider");
        return;
    }
    std::weak_ptr<char> alive = alive_;
    http->Send(
        FormPost(options_.providerUrl + "/me/apprequests",
                 "message=" + FormEncode(message) + "&access_token=" + FormEncode(token_->TokenString)),
        [alive, onComplete](const engine::HttpResponse* response, const std::string& error) {
            if (alive.expired() || !onComplete) return;
            // The body is passed on whatever the status, so the callback has to read success or
            // failure from the text.
            onComplete(response ? response->body : ErrorText(response, error));
        });
}

void GraphIdentityClient::ActivateApp() {
    // The local journal is written first, so the event is recorded even when PostEvent has no
    // network.
    LocalIdentityClient::ActivateApp();
    PostEvent("fb_mobile_activate_app", std::nullopt, {});
}

void GraphIdentityClient::LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                                      const EventParameters& parameters) {
    LocalIdentityClient::LogAppEvent(name, valueToSum, parameters);
    PostEvent(name, valueToSum, parameters);
}

// The provider's app-events call; a lost event is kept in the local journal, so nothing is retried.
void GraphIdentityClient::PostEvent(const std::string& name, std::optional<double> valueToSum,
                                    const EventParameters& parameters) {
    engine::HttpClient* http = Http();
    // Without a transport, provider address or app id the event is silently left to the local
    // journal.
    if (!http || options_.providerUrl.empty() || options_.appId.empty()) return;
    std::string event = "{\"_eventName\":";
    engine::json::AppendString(event, name);
    if (valueToSum) {
        event += ",\"_valueToSum\":";
        engine::json::AppendDouble(event, *valueToSum);
    }
    std::string params;
    AppendParametersJson(params, parameters);
    // Merges the parameters into the event by stripping their braces: {"level":3} adds ,"level":3
    // to it. Text of length 2 is the empty object "{}" and adds nothing.
    if (params.size() > 2) event += "," + params.substr(1, params.size() - 2);
    event += "}";
    // The events field takes a JSON array, so the single event is wrapped in brackets before
    // encoding. The callback captures nothing and may run after the client is gone.
    http->Send(FormPost(options_.providerUrl + "/" + FormEncode(options_.appId) + "/activities",
                        "event=CUSTOM_APP_EVENTS&custom_events=" + FormEncode("[" + event + "]")),
               [](const engine::HttpResponse*, const std::string&) {});
}

}  // namespace platform
