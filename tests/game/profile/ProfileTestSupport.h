#pragma once
// Shared pieces of the profile tests: the device store seen from outside the game, the hash the
// game must write, the legacy fixtures, and stand-ins for the backend and the analytics
// services that record what reaches them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/backend/NetworkController.h"
#include "game/core/ClientSettings.h"
#include "game/core/ControllerManager.h"
#include "game/core/PlatformServices.h"
#include "game/profile/StoredKeys.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/identity/IdentityClient.h"
#include "protocol/HashStringHelper.h"

namespace profile_tests {

using namespace protocol;

inline std::filesystem::path StorePath(const std::string& dataDir) {
    return std::filesystem::path(dataDir) / "store.sqlite";
}

// Opens the device's store while no game runs on it, applies `edit` and saves.
inline void EditStore(const std::string& dataDir, const std::function<void(engine::KeyValueStore&)>& edit) {
    auto opened = engine::KeyValueStore::Open(StorePath(dataDir));
    ASSERT_TRUE(opened) << opened.error();
    edit(*opened.value());
    ASSERT_TRUE(opened.value()->Save());
}

// The store as the next start would find it.
inline std::unique_ptr<engine::KeyValueStore> OpenStore(const std::string& dataDir) {
    auto opened = engine::KeyValueStore::Open(StorePath(dataDir));
    EXPECT_TRUE(opened) << opened.error();
    return std::move(opened).value();
}

inline const orbit::ClientSettings& Settings() {
    const orbit::ClientSettings* settings = orbit::GetClientSettings();
    if (!settings) throw std::runtime_error("client settings: " + orbit::ClientSettingsError());
    return *settings;
}

// The stored records' hash under the configured constants, computed here from the pieces.
inline std::string StoredHash(const std::string& text) {
    return HashStringHelper(Settings().HashPrefix).GetSha256Hash(text, Settings().StorageSalt);
}

// A player record stored the way the game stores it, for the next start to find.
inline void StoreHashedRecord(const std::string& dataDir, const std::string& text) {
    EditStore(dataDir, [&](engine::KeyValueStore& s) {
        s.SetString(orbit::keys::kCurrentUser, text);
        s.SetString(orbit::keys::kCurrentUserHash, StoredHash(text));
    });
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string Fixture(const std::string& name) {
    return ReadFile(std::filesystem::path(ORBIT_SOURCE_DIR) / "tests" / "fixtures" / "legacy" / name);
}

// The record a first start writes, with other values where a test needs them.
inline std::string RecordText(const std::string& level = "1", const std::string& trophy = "0",
                              const std::string& inGame = "false", const std::string& sessionCount = "1") {
    return R"({"UserId":"","Password":"","NickName":"","Level":)" + level + R"(,"Trophy":)" + trophy +
           R"(,"MaxReachedTrophy":0,"Gold":0,"InGame":)" + inGame +
           R"(,"WinSequence":0,"RegisterTimestamp":0,"Country":"","SessionCount":)" + sessionCount +
           R"(,"Speed":1,"Acceleration":1,"BoostStorage":1,"BoostForce":1,"IsPasswordNew":false,"IsFbLoggedIn":false,"SelectedCarId":0,"IsGdprAccepted":false,"CarInventory":[],"OneVsOneAbStatus":0})";
}

// A warning whose text contains `fragment`.
inline bool HasWarning(const engine::LogCapture& log, const std::string& fragment) {
    for (const auto& line : log.lines())
        if (line.channel == engine::LogChannel::Warning && line.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

// One line per call that reached a sink, in the order they arrived.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
};

inline std::string Describe(const std::string& sink, const std::string& name,
                            const platform::EventParameters& p) {
    std::string line = sink + " " + name + " ";
    platform::AppendParametersJson(line, p);
    return line;
}

class RecordingSink : public platform::AnalyticsSink {
public:
    RecordingSink(std::shared_ptr<Journal> journal, std::string sink)
        : journal_(std::move(journal)), sink_(std::move(sink)) {}
    void LogEvent(const std::string& name, const platform::EventParameters& parameters) override {
        journal_->Add(Describe(sink_, name, parameters));
    }

private:
    std::shared_ptr<Journal> journal_;
    std::string sink_;
};

class RecordingIdentity : public platform::IdentityClient {
public:
    explicit RecordingIdentity(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> done) override {
        initialized_ = true;
        journal_->Add("facebook init");
        if (done) done();
    }
    void ActivateApp() override { journal_->Add("facebook activate"); }
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                     const platform::EventParameters& parameters) override {
        std::string line = Describe("facebook", name, parameters);
        if (valueToSum) line += " sum=" + std::to_string(static_cast<long long>(*valueToSum));
        journal_->Add(line);
    }

private:
    std::shared_ptr<Journal> journal_;
    bool initialized_ = false;
};

// Puts recording stand-ins in place of the device's analytics and identity services; call
// before the game starts on that data directory.
inline std::shared_ptr<Journal> RecordAnalytics(const std::string& dataDir) {
    auto journal = std::make_shared<Journal>();
    auto& services = orbit::PlatformServices::ForDataDirectory(dataDir);
    services.engineAnalytics = std::make_shared<RecordingSink>(journal, "engine");
    services.mobileAnalytics = std::make_shared<RecordingSink>(journal, "mobile");
    services.identity = std::make_shared<RecordingIdentity>(journal);
    return journal;
}

// The backend as the tests want it: answers are queued per operation (an empty queue answers
// with success false, as the unbuilt client does) and every call is journaled.
class FakeNetwork : public orbit::NetworkController {
public:
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::vector<bool> nicknameAnswers;
    std::vector<MatchCompleteResponseDTO> matchAnswers;
    std::vector<std::size_t> matchBatchSizes;
    // Answers are held back until Answer() while true.
    bool holdAnswers = false;
    std::vector<std::function<void()>> held;

    void SetNicknameRequest(const std::string& nickname,
                            std::function<void(const SetNicknameResponseDTO&)> onComplete) override {
        journal->Add("setNickname " + nickname);
        SetNicknameResponseDTO answer;
        if (!nicknameAnswers.empty()) {
            answer.success = nicknameAnswers.front();
            nicknameAnswers.erase(nicknameAnswers.begin());
        }
        Reply([onComplete, answer] { onComplete(answer); });
    }
    void MatchCompleteRequest(const std::vector<MatchResultDTO>& results,
                              std::function<void(const MatchCompleteResponseDTO&)> onComplete) override {
        journal->Add("matchComplete " + std::to_string(results.size()));
        matchBatchSizes.push_back(results.size());
        MatchCompleteResponseDTO answer;
        if (!matchAnswers.empty()) {
            answer = matchAnswers.front();
            matchAnswers.erase(matchAnswers.begin());
        }
        Reply([onComplete, answer] { onComplete(answer); });
    }
    void LevelAnalyticsRequest(std::int32_t levelId, std::int32_t levelVersion,
                               bool isLevelSuccess) override {
        journal->Add("backend levelAnalytics " + std::to_string(levelId) + " " +
                     std::to_string(levelVersion) + " " + (isLevelSuccess ? "true" : "false"));
    }
    void Answer() {
        auto calls = std::move(held);
        held.clear();
        for (auto& call : calls) call();
    }

private:
    void Reply(std::function<void()> call) {
        if (holdAnswers)
            held.push_back(std::move(call));
        else
            call();
    }
};

// Swaps the registry's backend client for a FakeNetwork; before the first frame, so every
// controller copies the fake.
inline FakeNetwork* InstallFakeNetwork() {
    orbit::ControllerManager* registry = orbit::ControllerManager::Instance();
    auto* fake = registry->gameObject()->AddComponent<FakeNetwork>();
    registry->NetworkController = fake;
    return fake;
}

}  // namespace profile_tests
