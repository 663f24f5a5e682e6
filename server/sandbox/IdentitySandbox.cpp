#include "server/sandbox/IdentitySandbox.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/json/Json.h"
#include "server/api/Crypto.h"
#include "server/sandbox/Png.h"

namespace server {

namespace {

constexpr std::int64_t kTokenLifetime = 3600;

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string UrlDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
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

}  // namespace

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

IdentitySandbox::IdentitySandbox(SandboxFile file) : file_(std::move(file)) {
    for (std::size_t i = 0; i < file_.accounts.size(); ++i) accountIndex_[file_.accounts[i].id] = i;
}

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

const SandboxAccount* IdentitySandbox::AccountOf(const std::string& token, std::int64_t now) const {
    std::lock_guard lock(mutex_);
    auto it = tokens_.find(token);
    if (it == tokens_.end() || it->second.expiresAt <= now) return nullptr;
    auto account = accountIndex_.find(it->second.userId);
    return account == accountIndex_.end() ? nullptr : &file_.accounts[account->second];
}

HttpResponse IdentitySandbox::Handle(const HttpRequest& request, const std::string& path) {
    const std::string target(request.target());
    const auto question = target.find('?');
    auto params = ParseQuery(question == std::string::npos ? std::string_view()
                                                           : std::string_view(target).substr(question + 1));
    if (request.method() == boost::beast::http::verb::post) {
        for (auto& [key, value] : ParseQuery(request.body())) params[key] = value;
    }
    const std::int64_t now = Now();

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
        if (!ConstantTimeEquals(params["access_token"], file_.app_id + "|" + file_.app_secret)) {
            return GraphError(400, 190, "invalid app access token");
        }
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
        if (who == "me") {
            const SandboxAccount* account = AccountOf(params["access_token"], now);
            if (!account) return GraphError(400, 190, "invalid access token");
            who = account->id;
        }
        if (!accountIndex_.count(who)) return GraphError(404, 803, "unknown user");
        int height = 100;
        try {
            if (!params["height"].empty()) height = std::stoi(params["height"]);
        } catch (const std::exception&) {
            return GraphError(400, 100, "invalid height");
        }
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
            if (it == accountIndex_.end()) continue;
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
            appRequests_.push_back(params["message"]);
        }
        return Json("{\"request\":\"" + id + "\",\"to\":[]}");
    }
    if ((path == file_.app_id + "/activities" || path == "app/events") &&
        request.method() == boost::beast::http::verb::post) {
        {
            std::lock_guard lock(mutex_);
            appEvents_.push_back(params["event"].empty() ? params["custom_events"] : params["event"]);
        }
        return Json("{\"success\":true}");
    }
    return GraphError(404, 803, "unknown path");
}

}  // namespace server
