/*
 * Sends web and mail links to whichever opener sits in one process-wide slot, which holds a
 * recorder at first. Both openers run CheckLink before acting and log a refusal; the desktop one
 * then spawns a child and remembers its process id for later collection. OpenMail goes through the
 * virtual OpenUrl, so addresses meet the same check.
 */
#include "platform/links/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "engine/log/Log.h"

extern char** environ;

namespace platform {

namespace {

// A function-local static is built on first use, whatever the order of other static initialisers,
// and the returned reference lets UseLinks replace it.
std::shared_ptr<LinkOpener>& Slot() {
    static std::shared_ptr<LinkOpener> opener = std::make_shared<RecordingLinkOpener>();
    return opener;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

std::string CheckLink(const std::string& url) {
    if (url.empty()) return "the link is empty";
    if (url.size() > 2048) return "the link is too long";
    if (!StartsWith(url, "https://") && !StartsWith(url, "http://") && !StartsWith(url, "mailto:"))
        return "only http, https and mailto links are opened";
    // Read as unsigned, UTF-8 bytes above 0x7f pass; as negative chars they would be refused.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return "the link holds white space or control characters";
    // Never let the link be read as an option of the opener.
    if (url[0] == '-') return "the link starts with a dash";
    return {};
}

bool LinkOpener::OpenMail(const std::string& address) {
    return OpenUrl("mailto:" + address);
}

bool RecordingLinkOpener::OpenUrl(const std::string& url) {
    if (const std::string why = CheckLink(url); !why.empty()) {
        engine::Log::Warning("Links: not opening \"" + url + "\": " + why);
        return false;
    }
    engine::Log::Info("Links: open " + url);
    opened.push_back(url);
    return true;
}

bool DesktopLinkOpener::OpenUrl(const std::string& url) {
    if (const std::string why = CheckLink(url); !why.empty()) {
        engine::Log::Warning("Links: not opening \"" + url + "\": " + why);
        return false;
    }
    ReapFinished();
    std::string program = "xdg-open";
    std::string link = url;
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number rather than setting errno. Zero means only that the
    // child was created, not that a page appeared.
    if (rc != 0) {
        engine::Log::Warning(std::string("Links: cannot start xdg-open: ") + std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    engine::Log::Info("Links: opened " + url);
    return true;
}

// The opener is not waited for when it starts; finished ones are collected on the next call, so
// no zombie stays behind for long and no other child of the process is touched.
void DesktopLinkOpener::ReapFinished() {
    // waitpid gives 0 while the child still runs, which keeps it; its process id or an error
    // removes it from the list.
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

DesktopLinkOpener::~DesktopLinkOpener() {
    ReapFinished();
}

// The reference must not be kept across UseLinks, which may destroy the opener it refers to.
LinkOpener& Links() {
    return *Slot();
}

// A null pointer puts a fresh recorder in, so Links always has an object to return.
void UseLinks(std::shared_ptr<LinkOpener> opener) {
    Slot() = opener ? std::move(opener) : std::make_shared<RecordingLinkOpener>();
}

}  // namespace platform
