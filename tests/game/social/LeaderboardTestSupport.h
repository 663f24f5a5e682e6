#pragma once
// Shared pieces of the leaderboard tests: rows as the backend sends them, a table written out
// as text, and a backend stand-in that holds each answer until the test gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/NetworkController.h"
#include "game/core/ControllerManager.h"
#include "game/social/LeaderboardTable.h"
#include "protocol/LeaderboardDTO.h"

namespace leaderboard_tests {

using namespace protocol;

// A row with the id "p<order>" and a trophy count that falls by 10 a place from 10000.
inline PlayerDTO Row(std::int32_t order, std::string id = {}) {
    PlayerDTO r;
    r._id = id.empty() ? "p" + std::to_string(order) : std::move(id);
    r.order = order;
    r.nickname = "Name" + std::to_string(order);
    // Held inside 32 bits for the far places the bad-answer cases use.
    r.trophy =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(10000 - 10LL * order, INT32_MIN, INT32_MAX));
    r.country = "de";
    return r;
}

inline std::vector<PlayerDTO> Rows(std::int32_t first, std::int32_t last) {
    std::vector<PlayerDTO> rows;
    for (std::int32_t o = first; o <= last; ++o) rows.push_back(Row(o));
    return rows;
}

// "order:id" for every row held, the player's own live row as "order:ME".
inline std::string Describe(const orbit::LeaderboardTable& table) {
    std::string text;
    if (table.Count() == 0) return text;
    for (std::int32_t o = table.MinOrder(); o <= table.MaxOrder(); ++o) {
        const orbit::Player* p = table.Get(o);
        if (!text.empty()) text += ' ';
        text.append(std::to_string(o)).append(":").append(!p ? "-" : p->IsMyPlayer ? "ME" : p->Id);
    }
    return text;
}

// The table holds one unbroken run of places with exactly one live row of the player, at MyOrder.
inline ::testing::AssertionResult Consistent(const orbit::LeaderboardTable& table) {
    if (table.Count() == 0) return ::testing::AssertionSuccess();
    if (table.MaxOrder() - table.MinOrder() + 1 != table.Count())
        return ::testing::AssertionFailure() << "places " << table.MinOrder() << ".." << table.MaxOrder()
                                             << " but " << table.Count() << " rows";
    int mine = 0;
    for (std::int32_t o = table.MinOrder(); o <= table.MaxOrder(); ++o) {
        const orbit::Player* p = table.Get(o);
        if (!p) return ::testing::AssertionFailure() << "hole at " << o;
        if (p->Order != o) return ::testing::AssertionFailure() << "row at " << o << " says " << p->Order;
        if (p->IsMyPlayer) {
            ++mine;
            if (o != table.MyOrder()) return ::testing::AssertionFailure() << "own row at " << o;
        }
    }
    if (mine > 1) return ::testing::AssertionFailure() << mine << " own rows";
    return ::testing::AssertionSuccess();
}

// Records every leaderboard request and keeps its completion for the test to answer.
class FakeBoardNetwork : public orbit::NetworkController {
public:
    struct Window {
        bool isGlobal;
        std::int32_t first, last;
    };
    std::vector<std::string> mainPageCountries;
    std::vector<std::function<void(const GetMainPageResponseDTO&)>> mainPages;
    std::vector<Window> windows;
    std::vector<std::function<void(const GetLeaderboardResponseDTO&)>> windowAnswers;

    void GetMainPageRequest(std::function<void(const GetMainPageResponseDTO&)> onComplete,
                            const std::string& customCountry) override {
        mainPageCountries.push_back(customCountry);
        mainPages.push_back(std::move(onComplete));
    }
    void GetLeaderboardRequest(bool isGlobal, std::int32_t start, std::int32_t end,
                               std::function<void(const GetLeaderboardResponseDTO&)> onComplete) override {
        windows.push_back({isGlobal, start, end});
        windowAnswers.push_back(std::move(onComplete));
    }

    int matchUploads = 0;
    void MatchCompleteRequest(const std::vector<MatchResultDTO>&,
                              std::function<void(const MatchCompleteResponseDTO&)>) override {
        ++matchUploads;
    }

    // Answers the oldest main page still waiting.
    void AnswerMainPage(const GetMainPageResponseDTO& answer) {
        auto call = std::move(mainPages.front());
        mainPages.erase(mainPages.begin());
        call(answer);
    }
    // Answers the oldest window still waiting; by default with the places it asked for.
    void AnswerWindow(std::optional<GetLeaderboardResponseDTO> answer = std::nullopt) {
        const Window asked = windows[windows.size() - windowAnswers.size()];
        auto call = std::move(windowAnswers.front());
        windowAnswers.erase(windowAnswers.begin());
        if (!answer) {
            answer.emplace();
            answer->success = true;
            answer->leaderboard = Rows(asked.first, asked.last);
        }
        call(*answer);
    }
};

// Swaps the registry's backend client before the first frame, so every controller copies it.
inline FakeBoardNetwork* InstallFakeBoardNetwork() {
    orbit::ControllerManager* registry = orbit::ControllerManager::Instance();
    auto* fake = registry->gameObject()->AddComponent<FakeBoardNetwork>();
    registry->NetworkController = fake;
    return fake;
}

inline GetMainPageResponseDTO MainPage(std::vector<PlayerDTO> global, std::vector<PlayerDTO> country,
                                       std::int32_t myTrophy = 0) {
    GetMainPageResponseDTO page;
    page.success = true;
    page.leaderboard = std::move(global);
    page.countryLeaderboard = std::move(country);
    page.myTrophy = myTrophy;
    return page;
}

}  // namespace leaderboard_tests
