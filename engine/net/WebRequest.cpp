/*
 * Posts a body through HttpClient and turns the completion into state that a caller polls: once
 * done_ is set, either error_ or text_ holds the outcome.
 */
#include "engine/net/WebRequest.h"

namespace engine {

std::shared_ptr<WebRequest> WebRequest::Post(HttpClient& client, std::string url, std::string body,
                                             const std::map<std::string, std::string>& headers) {
    auto self = std::make_shared<WebRequest>();
    HttpRequest request;
    request.url = std::move(url);
    request.body = std::move(body);
    request.connectTimeoutSeconds = 0;
    request.timeoutSeconds = 0;
    for (const auto& [name, value] : headers) request.SetHeader(name, value);
    // The captured pointer keeps the object alive until the completion runs, even if the caller
    // drops its own.
    client.Send(std::move(request), [self](const HttpResponse* response, const std::string& error) {
        self->done_ = true;
        if (!response) {
            self->error_ = error.empty() ? "no response" : error;
        } else if (response->statusCode < 200 || response->statusCode > 299) {
            // Redirects are not followed, so a 302 ends here and its body is dropped.
            self->error_ = "HTTP status " + std::to_string(response->statusCode);
        } else {
            self->text_ = response->body;
        }
    });
    return self;
}

}  // namespace engine
