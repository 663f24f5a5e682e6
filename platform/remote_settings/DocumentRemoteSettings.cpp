// The remote-settings client: one JSON document fetched over HTTP(S) with libcurl's multi
// interface (polled once a frame, never blocking the frame) or read from a local file.
#include <curl/curl.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/core/Handle.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "platform/remote_settings/RemoteSettings.h"

namespace platform {

namespace {

// Applies to both sources: a file's size is checked before it is read, a transfer's body as each
// piece arrives.
constexpr std::size_t kMaxDocumentBytes = 256 * 1024;
constexpr long kConnectTimeoutSeconds = 10;
constexpr long kTimeoutSeconds = 15;

// A JSON object, or nothing with the reason logged.
std::optional<nlohmann::json> ParseDocument(const std::string& text, const std::string& source) {
    auto parsed = engine::json::Parse(text);
    if (!parsed) {
        engine::Log::Warning("remote settings from " + source + " are not JSON (" + parsed.error() +
                             "); ignored");
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        engine::Log::Warning("remote settings from " + source + " are not a JSON object; ignored");
        return std::nullopt;
    }
    return std::move(parsed.value());
}

// Two paths lead to Deliver. A file is read whole inside Fetch and parked in pending_; a transfer
// lives in multi_ and easy_ and is moved forward by PollTransfer. A set multi_ is what marks a
// transfer as running.
class DocumentRemoteSettings : public RemoteSettings {
public:
    DocumentRemoteSettings(std::string url, std::filesystem::path file)
        : url_(std::move(url)), file_(std::move(file)) {}

    ~DocumentRemoteSettings() override { EndTransfer(); }

    void Fetch() override {
        if (url_.empty())
            FetchFile();
        else
            StartTransfer();
    }

    void Poll() override {
        if (pending_) {
            // Moved out and cleared before Deliver, because a handler of Updated may call Fetch
            // again and fill pending_ anew.
            auto document = std::move(*pending_);
            pending_.reset();
            Deliver(std::move(document));
        }
        if (multi_) PollTransfer();
    }

private:
    void FetchFile() {
        std::error_code ec;
        if (!std::filesystem::exists(file_, ec)) return;  // no local settings: the defaults stay
        // This overload reports failure through ec instead of throwing.
        const auto size = std::filesystem::file_size(file_, ec);
        if (ec || size > kMaxDocumentBytes) {
            engine::Log::Warning("remote settings file " + file_.string() +
                                 " cannot be read or is too large; ignored");
            return;
        }
        std::ifstream in(file_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in && !in.eof()) {
            engine::Log::Warning("remote settings file " + file_.string() + " cannot be read; ignored");
            return;
        }
        // Delivered on the next Poll, as a fetched document would be.
        pending_ = ParseDocument(text.str(), file_.string());
    }

    // libcurl calls this through a plain function pointer, so it is static and finds the object
    // through the CURLOPT_WRITEDATA value. Returning fewer bytes than were given makes the
    // transfer fail with a write error, which PollTransfer logs. With 262000 bytes held, a piece
    // of 144 still fits (262144 in all), while one of 145 is refused.
    static size_t OnData(char* data, size_t size, size_t count, void* self) {
        auto* me = static_cast<DocumentRemoteSettings*>(self);
        const size_t bytes = size * count;
        if (me->body_.size() + bytes > kMaxDocumentBytes) return 0;  // aborts the transfer
        me->body_.append(data, bytes);
        return bytes;
    }

    void StartTransfer() {
        if (multi_) return;  // one fetch at a time; the running one brings the fresh values
        // PollTransfer moves body_ out, which leaves its content unspecified, so it is emptied
        // before new bytes are appended.
        body_.clear();
        multi_.reset(curl_multi_init());
        easy_.reset(curl_easy_init());
        if (!multi_ || !easy_) {
            engine::Log::Warning("remote settings: cannot start a transfer");
            // One of the two handles may exist; freeing it and clearing multi_ lets a later Fetch
            // try again.
            EndTransfer();
            return;
        }
        curl_easy_setopt(easy_.get(), CURLOPT_URL, url_.c_str());
        curl_easy_setopt(easy_.get(), CURLOPT_PROTOCOLS_STR, "http,https,file");
        // Narrower than the list above: the configured address may name a local file, but a
        // redirect may not lead to one.
        curl_easy_setopt(easy_.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_.get(), CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy_.get(), CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(easy_.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        // Covers the whole transfer, connecting included, so a connection that takes 9 seconds
        // leaves 6 for the answer.
        curl_easy_setopt(easy_.get(), CURLOPT_TIMEOUT, kTimeoutSeconds);
        // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
        curl_easy_setopt(easy_.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_.get(), CURLOPT_WRITEFUNCTION, &DocumentRemoteSettings::OnData);
        curl_easy_setopt(easy_.get(), CURLOPT_WRITEDATA, this);
        curl_multi_add_handle(multi_.get(), easy_.get());
        // Takes the first step at once instead of waiting for the next frame.
        PollTransfer();
    }

    // Does whatever work is possible now, then looks for the message that says the transfer is
    // over. Until that message comes, nothing changes here except body_, which OnData fills during
    // curl_multi_perform.
    void PollTransfer() {
        int running = 0;
        curl_multi_perform(multi_.get(), &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            // The result and the status are copied out before EndTransfer, which frees the handles
            // that hold them.
            const CURLcode result = message->data.result;
            long status = 0;
            curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
            // Matches https as well. A file address has no HTTP status, so the check for 200 must
            // not apply to it.
            const bool isHttp = url_.rfind("http", 0) == 0;
            std::string body = std::move(body_);
            // Ended before Deliver, so that multi_ is empty and a handler of Updated can start a
            // new transfer through Fetch.
            EndTransfer();
            if (result != CURLE_OK) {
                engine::Log::Warning("remote settings: fetching " + url_ + " failed (" +
                                     curl_easy_strerror(result) + ")");
            } else if (isHttp && status != 200) {
                engine::Log::Warning("remote settings: " + url_ + " answered with status " +
                                     std::to_string(status));
            } else if (auto document = ParseDocument(body, url_)) {
                Deliver(std::move(*document));
            }
            // The loop must not go on: the multi handle it was reading from has been freed.
            return;
        }
    }

    // Detaches the easy handle, then frees it, then the multi handle, the order libcurl asks for.
    // Empty handles are fine, so a failed start and the destructor can both call it.
    void EndTransfer() {
        if (multi_ && easy_) curl_multi_remove_handle(multi_.get(), easy_.get());
        easy_.reset();
        multi_.reset();
    }

    std::string url_;
    std::filesystem::path file_;
    // A file's document waiting for the next Poll. A second Fetch before that Poll replaces it, or
    // empties it if the file no longer parses.
    std::optional<nlohmann::json> pending_;
    engine::Handle<CURLM, engine::FreeWith<curl_multi_cleanup>> multi_;
    engine::Handle<CURL, engine::FreeWith<curl_easy_cleanup>>
        easy_;  // off the multi handle before either goes
    std::string body_;
};

}  // namespace

std::unique_ptr<RemoteSettings> OpenRemoteSettings(const std::string& url,
                                                   const std::filesystem::path& file) {
    return std::make_unique<DocumentRemoteSettings>(url, file);
}

}  // namespace platform
