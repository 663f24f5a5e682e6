#pragma once
// Opening links outside the game: a web page or the game's page in the store, and a new mail in
// the device's mail program. The game reaches the service through Links(); a desktop build
// hands the link to the desktop's opener (xdg-open), headless runs and tests only record it.
//
// Only http, https and mailto links with no white space or control characters are opened;
// anything else is refused with a logged reason, so a bad setting can never become a command.
#include <memory>
#include <string>
#include <vector>

namespace platform {

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // Opens the page in the browser (or the store application for a store page). False, with the
    // reason logged, when the link is refused or nothing could open it.
    virtual bool OpenUrl(const std::string& url) = 0;
    // A new mail to `address` in the mail program.
    bool OpenMail(const std::string& address);
};

// Why a link may not be opened, or empty when it may.
std::string CheckLink(const std::string& url);

// Keeps every link it was asked to open (the headless game, tests, automation).
class RecordingLinkOpener : public LinkOpener {
public:
    bool OpenUrl(const std::string& url) override;
    std::vector<std::string> opened;
};

// Starts `xdg-open LINK` as a child process (no shell), without waiting for it.
class DesktopLinkOpener : public LinkOpener {
public:
    ~DesktopLinkOpener() override;
    bool OpenUrl(const std::string& url) override;

private:
    void ReapFinished();
    std::vector<int> children_;  // process ids of openers not collected yet
};

// The process's opener: a RecordingLinkOpener until UseLinks puts another in.
LinkOpener& Links();
void UseLinks(std::shared_ptr<LinkOpener> opener);

}  // namespace platform
