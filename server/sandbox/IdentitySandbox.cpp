/*
 * Answers a Graph-style identity API for a fixed list of test accounts. Handle merges a request's
 * parameters and picks the endpoint by path. A browser login runs through LoginPage, ConfirmLogin,
 * which stores a short-lived code in codes_, and ExchangeCode, which swaps that code for a bearer
 * token if the PKCE verifier fits. Later calls turn the token back into an account through
 * AccountOf. Codes, tokens, app requests and app events are guarded by mutex_, while the accounts
 * and their index are filled at construction and then only read here, without the lock.
 */
#include "server/sandbox/IdentitySandbox.h"

#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/json/Json.h"
#include "server/api/Crypto.h"
#include "server/identity/IdentityClient.h"
#include "server/sandbox/Png.h"

namespace server {

namespace {

// In seconds, the unit of Now(), to which both lifetimes are added.
constexpr std::int64_t kTokenLifetime = 3600;
// A granted login must be exchanged soon, and only once.
constexpr std::int64_t kCodeLifetime = 120;
// Handle compares these with its path argument exactly, so they carry no leading slash. The forms
// in LoginPage reach the confirm path by a relative address, so moving one of the two paths means
// changing the form action as well.
constexpr const char* kLoginPath = "dialog/oauth";
constexpr const char* kConfirmPath = "dialog/oauth/confirm";
constexpr const char* kExchangePath = "oauth/access_token";

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Gives 0 to 15, or -1 for a character that is no hex digit, which UrlDecode uses to recognise a
// broken escape. For example 'b' gives 1 + 10 = 11.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes form encoding: "a%2Fb+c" becomes "a/b c". A percent sign without two hex digits after it
// is kept as it stands, so "100%" and "%zz" come out unchanged instead of failing.
std::string UrlDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // Skips the two digits just used; the loop's own step passes the percent sign.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Graph's error form for a bad or expired token.
HttpResponse GraphError(unsigned status, int code, std::string_view message) {
    HttpResponse response;
    response.status = status;
    std::string body = "{\"error\":{\"message\":";
    engine::json::AppendString(body, message);
    body += ",\"type\":\"OAuthException\",\"code\":" + std::to_string(code) + "}}";
    response.body = std::move(body);
    return response;
}

HttpResponse Json(std::string body) {
    HttpResponse response;
    response.body = std::move(body);
    return response;
}

// Escapes both kinds of quote as well as the markup characters, so the result fits into element
// text and into quoted attribute values alike. It works character by character, so the ampersands
// it writes are not escaped a second time.
std::string Html(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The title is plain text and is escaped here, but content goes in as markup. Callers must pass
// account names, ids and request parameters through Html first.
HttpResponse Page(unsigned status, std::string_view title, std::string_view content) {
    HttpResponse response;
    response.status = status;
    response.contentType = "text/html; charset=utf-8";
    response.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + Html(title) +
                    "</title></head><body><h1>" + Html(title) + "</h1>" + std::string(content) +
                    "</body></html>";
    return response;
}

// The Location header takes the address as it is, while the link in the body, for a client that
// does not follow the redirect, needs it escaped. ConfirmLogin has the address checked by
// IsLoopbackRedirect beforehand, which rules out line breaks that would split the header.
HttpResponse Redirect(const std::string& location) {
    HttpResponse response;
    response.status = 302;
    response.contentType = "text/html; charset=utf-8";
    response.headers.emplace_back("Location", location);
    response.body =
        "<!DOCTYPE html><html><body><a href=\"" + Html(location) + "\">Continue</a></body></html>";
    return response;
}

// PKCE's S256 method: BASE64URL(SHA-256(verifier)) without padding.
std::string S256(std::string_view verifier) {
    const std::string hex = Sha256Hex(verifier);
    std::string digest;
    // The challenge is built over the raw digest bytes, not their hex text, so each pair of digits
    // is turned back into one byte: "e3" gives 0xE3. Encoding the hex text would never match a
    // client's challenge.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        digest += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    // The 32 digest bytes take 44 Base64 characters including one '='. Without it 43 remain, which
    // is also the shortest text IsPkceText accepts.
    std::string encoded = Base64UrlEncode(digest);
    while (!encoded.empty() && encoded.back() == '=') encoded.pop_back();
    return encoded;
}

// RFC 7636: 43 to 128 characters of [A-Z a-z 0-9 - . _ ~].
bool IsPkceText(const std::string& text) {
    if (text.size() < 43 || text.size() > 128) return false;
    // The unsigned type matters: std::isalnum has undefined behaviour for the negative values a
    // plain char may hold.
    for (unsigned char c : text)
        if (!std::isalnum(c) && c != '-' && c != '.' && c != '_' && c != '~') return false;
    return true;
}

}  // namespace

// Splits on '&' and '=' before decoding, so an escaped separator stays part of its value:
// "a=x%26y" gives a the value "x&y". Empty pairs are skipped, a name without '=' gets an empty
// value, and the last of several equal names wins, so "a=1&b&a=2" gives a = "2" and b = "".
std::map<std::string, std::string> ParseQuery(std::string_view query) {
    std::map<std::string, std::string> params;
    while (!query.empty()) {
        const auto amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        const auto eq = pair.find('=');
        params[UrlDecode(pair.substr(0, eq))] =
            eq == std::string_view::npos ? "" : UrlDecode(pair.substr(eq + 1));
    }
    return params;
}

bool IsLoopbackRedirect(const std::string& uri) {
    if (uri.size() > 512) return false;
    // Control characters and spaces would break the Location header. A '#' is refused because
    // ConfirmLogin appends its parameters at the end, where they would become part of the fragment
    // and not reach the game's listener.
    for (unsigned char c : uri)
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '#') return false;
    for (const char* host : {"http://127.0.0.1:", "http://[::1]:", "http://localhost:"}) {
        const std::string prefix = host;
        if (uri.compare(0, prefix.size(), prefix) != 0) continue;
        std::size_t i = prefix.size();
        const std::size_t digits = i;
        while (i < uri.size() && std::isdigit(static_cast<unsigned char>(uri[i]))) ++i;
        // The limit of five digits comes before std::stoi, so the conversion cannot overflow;
        // 99999 is the largest value left for the range check below.
        if (i == digits || i - digits > 5) return false;
        const int port = std::stoi(uri.substr(digits, i - digits));
        return port > 0 && port < 65536 && (i == uri.size() || uri[i] == '/');
    }
    return false;
}

// Maps an id to its position in the list; if an id occurs twice, the later account wins. The loop
// must read file_, since the parameter has been moved from.
IdentitySandbox::IdentitySandbox(SandboxFile file) : file_(std::move(file)) {
    for (std::size_t i = 0; i < file_.accounts.size(); ++i) accountIndex_[file_.accounts[i].id] = i;
}

// Throws std::runtime_error, naming the path, when the file cannot be opened or parsed, or when
// the app id or secret is empty. An empty app id would otherwise match requests that leave
// client_id out.
SandboxFile IdentitySandbox::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read identity sandbox file " + path);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = engine::json::FromJson<SandboxFile>(text.str());
    if (!parsed) throw std::runtime_error(path + ": " + parsed.error());
    if (parsed->app_id.empty() || parsed->app_secret.empty()) {
        throw std::runtime_error(path + ": app_id and app_secret are required");
    }
    return std::move(parsed.value());
}

// Takes mutex_ itself, so callers must not hold it. The token is accepted while the time is before
// its expiry: one issued at 1000 works up to 4599 and is refused from 4600.
std::string IdentitySandbox::IssueToken(const std::string& userId) {
    std::string token = "SBX" + RandomHex(24);
    std::lock_guard lock(mutex_);
    tokens_[token] = {userId, Now() + kTokenLifetime};
    return token;
}

std::size_t IdentitySandbox::AppEventCount() const {
    std::lock_guard lock(mutex_);
    return appEvents_.size();
}

std::size_t IdentitySandbox::AppRequestCount() const {
    std::lock_guard lock(mutex_);
    return appRequests_.size();
}

// Returns a copy made under the lock, so the caller can walk through it while other requests add
// messages.
std::vector<std::string> IdentitySandbox::AppRequests() const {
    std::lock_guard lock(mutex_);
    return appRequests_;
}

// The login page: what a browser shows when the game opens it. Every test account is one button;
// "Cancel" sends the player back to the game with the refusal.
HttpResponse IdentitySandbox::LoginPage(std::map<std::string, std::string>& params) {
    // A missing parameter reads as an empty string through operator[], which also adds it to the
    // map, so absent and empty values fail these checks alike.
    if (params["client_id"] != file_.app_id) return Page(400, "Login refused", "<p>Unknown app.</p>");
    // Until the address has passed this check nothing may be sent to it, so refusals are shown as
    // a page instead of being reported by redirect.
    if (!IsLoopbackRedirect(params["redirect_uri"]))
        return Page(400, "Login refused", "<p>The app must receive the login on a loopback address.</p>");
    if (params["response_type"] != "code" || params["state"].empty() || params["state"].size() > 256 ||
        params["code_challenge_method"] != "S256" || !IsPkceText(params["code_challenge"])) {
        return Page(400, "Login refused",
                    "<p>A login needs response_type=code, a state and an S256 code challenge.</p>");
    }
    // The server keeps nothing between the page and the click. The login's parameters travel in
    // hidden fields, and ConfirmLogin reads them back from the posted form.
    std::string hidden;
    for (const char* name :
         {"client_id", "redirect_uri", "state", "code_challenge", "code_challenge_method", "scope"})
        hidden +=
            "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" + Html(params[name]) + "\">";
    std::string content = "<p>Choose a test account to log in to the game with.</p><ul>";
    for (const auto& account : file_.accounts) {
        // Relative to the page's own address: from "dialog/oauth" the browser resolves
        // "oauth/confirm" to "dialog/oauth/confirm", whatever prefix the server is mounted under.
        content += "<li><form method=\"post\" action=\"oauth/confirm\">" + hidden +
                   "<input type=\"hidden\" name=\"user_id\" value=\"" + Html(account.id) +
                   "\"><button type=\"submit\">" + Html(account.name) + " (" + Html(account.id) +
                   ")</button></form></li>";
    }
    content +=
        "</ul><form method=\"post\" action=\"oauth/confirm\">" + hidden +
        "<input type=\"hidden\" name=\"cancel\" value=\"1\"><button type=\"submit\">Cancel</button></form>";
    return Page(200, "Identity sandbox login", content);
}

// Turns the chosen account into a code and sends the browser back to the game with it. Cancelling
// goes the same way with error=access_denied; the state is returned in both cases so that the game
// can match the answer to its login.
HttpResponse IdentitySandbox::ConfirmLogin(std::map<std::string, std::string>& params, std::int64_t now) {
    // This reference outlives the later params[...] look-ups, because inserting into a std::map
    // does not move existing entries.
    const std::string& redirect = params["redirect_uri"];
    // The checks of LoginPage are repeated because the values arrive afresh from the browser. The
    // response_type is left out, as the form does not carry it.
    if (params["client_id"] != file_.app_id || !IsLoopbackRedirect(redirect) || params["state"].empty() ||
        params["state"].size() > 256 || params["code_challenge_method"] != "S256" ||
        !IsPkceText(params["code_challenge"])) {
        return Page(400, "Login refused", "<p>The login form is incomplete.</p>");
    }
    // An address that has a query already is extended: ".../cb" gets "?code=...", while
    // ".../cb?x=1" gets "&code=...".
    const char joiner = redirect.find('?') == std::string::npos ? '?' : '&';
    const std::string state = "state=" + UrlEncode(params["state"]);
    if (params["cancel"] == "1") return Redirect(redirect + joiner + "error=access_denied&" + state);
    if (!accountIndex_.count(params["user_id"]))
        return Page(400, "Login refused", "<p>Unknown test account.</p>");
    const std::string code = RandomHex(16);
    {
        std::lock_guard lock(mutex_);
        // Codes that were never exchanged are dropped here, at the next granted login, since
        // ExchangeCode removes only the one it is given.
        std::erase_if(codes_, [now](const auto& entry) { return entry.second.expiresAt <= now; });
        // The address and the challenge are stored with the code because ExchangeCode must compare
        // them with what the client sends then.
        codes_[code] = {params["user_id"], redirect, params["code_challenge"], now + kCodeLifetime};
    }
    return Redirect(redirect + joiner + "code=" + code + "&" + state);
}

HttpResponse IdentitySandbox::ExchangeCode(std::map<std::string, std::string>& params, std::int64_t now) {
    if (params["grant_type"] != "authorization_code" || params["client_id"] != file_.app_id)
        return GraphError(400, 100, "an authorization code grant for this app is required");
    // The entry is copied out because erasing it invalidates the iterator, and the checks below
    // run after the lock is released. IssueToken needs the mutex again further down.
    PendingCode pending;
    {
        std::lock_guard lock(mutex_);
        auto it = codes_.find(params["code"]);
        if (it == codes_.end()) return GraphError(400, 100, "invalid or used authorization code");
        pending = it->second;
        codes_.erase(it);  // one attempt only, right or wrong
    }
    if (pending.expiresAt <= now) return GraphError(400, 100, "the authorization code has expired");
    if (pending.redirectUri != params["redirect_uri"])
        return GraphError(400, 100, "redirect_uri differs from the login's");
    // The client proves that it began this login by sending the text whose S256 hash was given as
    // the challenge at the start. A code picked up on its way is of no use without that text.
    if (!IsPkceText(params["code_verifier"]) ||
        !ConstantTimeEquals(S256(params["code_verifier"]), pending.codeChallenge)) {
        return GraphError(400, 100, "the code verifier does not match the code challenge");
    }
    const std::string token = IssueToken(pending.userId);
    std::string body = "{\"access_token\":";
    engine::json::AppendString(body, token);
    body += ",\"token_type\":\"bearer\",\"expires_in\":" + std::to_string(kTokenLifetime) + "}";
    return Json(body);
}

// Gives null for an unknown or expired token, or one whose user is not in the list. The pointer
// leads into file_.accounts and is used after the lock is gone, so that vector must not change
// while requests are served.
const SandboxAccount* IdentitySandbox::AccountOf(const std::string& token, std::int64_t now) const {
    std::lock_guard lock(mutex_);
    auto it = tokens_.find(token);
    if (it == tokens_.end() || it->second.expiresAt <= now) return nullptr;
    auto account = accountIndex_.find(it->second.userId);
    return account == accountIndex_.end() ? nullptr : &file_.accounts[account->second];
}

// The order of the branches is part of the rules: login, token issue, token inspection and
// pictures come first because they do not need a user token, and whatever follows the AccountOf
// check does. The path is matched without its query, which is taken from the request target.
HttpResponse IdentitySandbox::Handle(const HttpRequest& request, const std::string& path) {
    const std::string target(request.target());
    const auto question = target.find('?');
    auto params = ParseQuery(question == std::string::npos ? std::string_view()
                                                           : std::string_view(target).substr(question + 1));
    if (request.method() == boost::beast::http::verb::post) {
        // Body parameters replace those of the same name in the address, so a post to "?a=1" with
        // the body "a=2" sees a = "2".
        for (auto& [key, value] : ParseQuery(request.body())) params[key] = value;
    }
    const std::int64_t now = Now();

    if (path == kLoginPath && request.method() == boost::beast::http::verb::get) return LoginPage(params);
    if (path == kConfirmPath && request.method() == boost::beast::http::verb::post)
        return ConfirmLogin(params, now);
    if (path == kExchangePath && request.method() == boost::beast::http::verb::post)
        return ExchangeCode(params, now);

    // Issues a token for a test account directly, without the browser login and its code.
    if (path == "sandbox/token") {
        const std::string& userId = params["user_id"];
        if (!accountIndex_.count(userId)) return GraphError(400, 100, "unknown test account");
        const std::string token = IssueToken(userId);
        std::string body = "{\"access_token\":";
        engine::json::AppendString(body, token);
        body +=
            ",\"token_type\":\"bearer\",\"expires_in\":" + std::to_string(kTokenLifetime) + ",\"user_id\":";
        engine::json::AppendString(body, userId);
        return Json(body + "}");
    }

    if (path == "debug_token") {
        // The app identifies itself with its id and secret joined by '|', not with a user's token.
        if (!ConstantTimeEquals(params["access_token"], file_.app_id + "|" + file_.app_secret)) {
            return GraphError(400, 190, "invalid app access token");
        }
        // An unknown or expired input token is not an error here: the answer is a normal one with
        // is_valid false and without user_id and scopes.
        const SandboxAccount* account = AccountOf(params["input_token"], now);
        std::string body = "{\"data\":{\"app_id\":";
        engine::json::AppendString(body, file_.app_id);
        body += ",\"type\":\"USER\",\"is_valid\":";
        body += account ? "true" : "false";
        if (account) {
            body += ",\"user_id\":";
            engine::json::AppendString(body, account->id);
            body += ",\"scopes\":[\"public_profile\",\"user_friends\"]";
        }
        return Json(body + "}}");
    }

    // Pictures need no token, as Graph serves public profile pictures.
    const std::string pictureSuffix = "/picture";
    if (path.size() > pictureSuffix.size() &&
        path.compare(path.size() - pictureSuffix.size(), pictureSuffix.size(), pictureSuffix) == 0) {
        std::string who = path.substr(0, path.size() - pictureSuffix.size());
        // For "me" the token is needed after all, to find out whose picture is meant; other ids
        // are looked up directly.
        if (who == "me") {
            const SandboxAccount* account = AccountOf(params["access_token"], now);
            if (!account) return GraphError(400, 190, "invalid access token");
            who = account->id;
        }
        if (!accountIndex_.count(who)) return GraphError(404, 803, "unknown user");
        int height = 100;
        try {
            // Without a height the default of 100 stays. Text that does not start with a number,
            // or a number too large for int, makes std::stoi throw and gives the 400 below.
            if (!params["height"].empty()) height = std::stoi(params["height"]);
        } catch (const std::exception&) {
            return GraphError(400, 100, "invalid height");
        }
        // The first three bytes of the id's hash become red, green and blue, so an account keeps
        // its colour across requests and restarts. A digest starting "1a2b3c" gives 26, 43, 60.
        const std::string digest = Sha256Hex(who);
        HttpResponse response;
        response.contentType = "image/png";
        response.body =
            SolidPng(height, static_cast<std::uint8_t>(std::stoi(digest.substr(0, 2), nullptr, 16)),
                     static_cast<std::uint8_t>(std::stoi(digest.substr(2, 2), nullptr, 16)),
                     static_cast<std::uint8_t>(std::stoi(digest.substr(4, 2), nullptr, 16)));
        return response;
    }

    // Everything below acts for the token's owner.
    const SandboxAccount* account = AccountOf(params["access_token"], now);
    if (!account) return GraphError(400, 190, "invalid access token");

    if (path == "me") {
        std::string body = "{\"id\":";
        engine::json::AppendString(body, account->id);
        body += ",\"name\":";
        engine::json::AppendString(body, account->name);
        return Json(body + "}");
    }
    if (path == "me/friends") {
        std::string body = "{\"data\":[";
        std::size_t count = 0;
        for (const auto& friendId : account->friends) {
            auto it = accountIndex_.find(friendId);
            // Friends missing from the account list are left out, and total_count counts only
            // those written.
            if (it == accountIndex_.end()) continue;
            // The old count is tested, so the comma comes before the second and later entries.
            if (count++) body += ',';
            body += "{\"id\":";
            engine::json::AppendString(body, friendId);
            body += ",\"name\":";
            engine::json::AppendString(body, file_.accounts[it->second].name);
            body += '}';
        }
        return Json(body + "],\"summary\":{\"total_count\":" + std::to_string(count) + "}}");
    }
    if (path == "me/apprequests" && request.method() == boost::beast::http::verb::post) {
        const std::string id = RandomHex(8);
        {
            std::lock_guard lock(mutex_);
            // Only the message is kept, for AppRequests; the id goes into the answer and is not
            // stored.
            appRequests_.push_back(params["message"]);
        }
        return Json("{\"request\":\"" + id + "\",\"to\":[]}");
    }
    if ((path == file_.app_id + "/activities" || path == "app/events") &&
        request.method() == boost::beast::http::verb::post) {
        {
            std::lock_guard lock(mutex_);
            // An absent event name or the general CUSTOM_APP_EVENTS means the details are in
            // custom_events, so that text is recorded; otherwise the event's own name is.
            const std::string& event = params["event"];
            appEvents_.push_back(event.empty() || event == "CUSTOM_APP_EVENTS" ? params["custom_events"]
                                                                               : event);
        }
        return Json("{\"success\":true}");
    }
    // Reached only with a valid token; without one, an unknown path is answered with the token
    // error above. A known path with the wrong method, such as a GET of me/apprequests, ends here
    // too.
    return GraphError(404, 803, "unknown path");
}

}  // namespace server
