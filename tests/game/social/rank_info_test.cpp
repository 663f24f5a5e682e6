// The rank info page: every arena from the highest down, the fill of the arenas the player has
// come through, the ornament on the player's own, the rewards, and where the list opens.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ControllerManager.h"
#include "game/profile/ConfigController.h"
#include "game/social/RankInfoElement.h"
#include "game/social/RankInfoPopup.h"
#include "game/ui/PopupController.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "tests/support/game/HeadlessGame.h"

namespace {

using namespace orbit;
using testing_support::HeadlessGame;
using testing_support::TempDir;

struct RankPage {
    TempDir dir;
    std::unique_ptr<HeadlessGame> game;
    RankInfoPopup* popup = nullptr;

    // Boots on a stored record and opens the page through the menu's button. A custom arena table
    // has to be set after the menu is reached and before the click, so that the page is built from
    // it; an empty table leaves the default of 13 arenas.
    RankPage(std::int32_t trophy, int abStatus = 0, std::vector<ArenaConfigDTO> arenas = {}) {
        profile_tests::StoreHashedRecord(dir.str(), R"({"Trophy":)" + std::to_string(trophy) +
                                                        R"(,"OneVsOneAbStatus":)" + std::to_string(abStatus) +
                                                        "}");
        game = std::make_unique<HeadlessGame>(dir.str());
        EXPECT_TRUE(game->RunUntilScene("MenuScene"));
        if (!arenas.empty()) {
            GameConfigDTO config;
            config.arenaConfigs = std::move(arenas);
            ControllerManager::Instance()->ConfigController->SetConfigDictionary(config);
        }
        engine::GameObject* button = game->engine().Find("RankButton");
        EXPECT_NE(button, nullptr);
        // The EXPECT above does not stop the constructor, so a missing button is skipped here to
        // end as a failed check and not as a crash.
        if (button) button->GetComponent<engine::Button>()->Click();
        game->Seconds(0.5);
        popup = dynamic_cast<RankInfoPopup*>(ControllerManager::Instance()->PopupController->activePopup());
        EXPECT_NE(popup, nullptr);
    }
    // The elements in creation order, the highest arena first.
    std::vector<RankInfoElement*> Elements() {
        std::vector<RankInfoElement*> out;
        // Children of the content without a RankInfoElement are left out, so indices in the result
        // count arenas and not children.
        for (int i = 0; i < popup->ScrollContent->childCount(); ++i)
            if (auto* el = popup->ScrollContent->GetChild(i)->gameObject()->GetComponent<RankInfoElement>())
                out.push_back(el);
        return out;
    }
    // The content position the popup chose for its opening, which the tests compare with 780 for
    // each element above the player's arena plus 365.
    float ContentY() { return popup->openingPosition(); }
};

float Y(const RankInfoElement* element) {
    return static_cast<engine::RectTransform*>(element->transform())->anchoredPosition().y;
}

TEST(RankInfo, APlayerInArenaThreeOpensAt8165WithTheArenasBelowComplete) {
    RankPage page(410);  // arena 3 of the default 13, a little way in
    auto elements = page.Elements();
    ASSERT_EQ(elements.size(), 13u);
    // Arena 3 is element 13 - 3 = 10, and 780 * 10 + 365 = 8165.
    EXPECT_EQ(page.ContentY(), 8165);
    for (int i = 0; i < 13; ++i) {
        const int arena = 13 - i;
        SCOPED_TRACE(arena);
        EXPECT_EQ(Y(elements[i]), -780.f * i);
        EXPECT_EQ(elements[i]->ArenaName->text, "Arena " + std::to_string(arena));
        EXPECT_EQ(elements[i]->RankImage->sprite, "rank-badge-" + std::to_string(arena));
        EXPECT_EQ(elements[i]->Ornament->activeSelf(), arena == 3);
        // Arenas below the player's are full and those above are empty. The player's own shows the
        // progress inside it: arena 3 starts at 400 and spans 200, so 410 gives 10 / 200 = 0.05.
        const float fill = arena < 3 ? 1.f : arena == 3 ? 0.05f : 0.f;
        EXPECT_FLOAT_EQ(elements[i]->Border->fillAmount, fill);
    }
    // Element 13 - 2 = 11 is arena 2, since the list runs from the highest arena down.
    EXPECT_EQ(elements[13 - 2]->BaseTrophy->text, "200+");
    ASSERT_EQ(elements[13 - 2]->RewardGoldTexts.size(), 4u);
    const char* golds[] = {"50", "40", "30", "20"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(elements[13 - 2]->RewardGoldTexts[i]->text, golds[i]);
}

TEST(RankInfo, TheTopArenaIsFullWithItsOrnamentAndOpensAt365) {
    RankPage page(5000);
    auto elements = page.Elements();
    ASSERT_EQ(elements.size(), 13u);
    // The top arena is element 0, so just the fixed 365 is left. It has no next threshold to
    // progress towards and shows as full.
    EXPECT_EQ(page.ContentY(), 365);
    EXPECT_FLOAT_EQ(elements[0]->Border->fillAmount, 1.f);
    EXPECT_TRUE(elements[0]->Ornament->activeSelf());
    EXPECT_EQ(elements[0]->BaseTrophy->text, "2400+");
}

TEST(RankInfo, ArenaOneWithNoTrophiesHasNothingComplete) {
    RankPage page(0);
    auto elements = page.Elements();
    ASSERT_EQ(elements.size(), 13u);
    // Arena 1 is the last element, number 12, which gives 9360 + 365 = 9725.
    EXPECT_EQ(page.ContentY(), 780 * 12 + 365);
    for (const RankInfoElement* el : elements) EXPECT_FLOAT_EQ(el->Border->fillAmount, 0.f);
    EXPECT_TRUE(elements.back()->Ornament->activeSelf());
    EXPECT_EQ(elements.back()->BaseTrophy->text, "0+");
}

TEST(RankInfo, AThreeArenaTableSizesTheContentAndPlacesThreeElements) {
    // Each entry is an arena's first trophy count followed by its gold for places one to four. 600
    // trophies fall in the second arena, between 500 and 1000.
    RankPage page(600, 0, {{0, {1, 2, 3, 4}}, {500, {5, 6, 7, 8}}, {1000, {9, 10, 11, 12}}});
    auto elements = page.Elements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(Y(elements[0]), 0);
    EXPECT_EQ(Y(elements[1]), -780);
    EXPECT_EQ(Y(elements[2]), -1560);
    // 2340 is three elements of 780. The rest depends on how far the viewport's height differs
    // from 856, so the expected value is worked out from the actual viewport.
    EXPECT_FLOAT_EQ(page.popup->ScrollContent->size().y,
                    (page.popup->ViewPort->size().y - 856) * 0.5f + 25 + 2340);
    EXPECT_EQ(page.popup->ScrollContent->size().x, 720);
    // The second of three arenas is element 1, with one element above it: 780 + 365 = 1145.
    EXPECT_EQ(page.ContentY(), 780 * 1 + 365);
    EXPECT_EQ(elements[1]->RewardGoldTexts[3]->text, "8");
}

TEST(RankInfo, TheOneVsOneGroupShowsTheFirstAndLastPlacesRewards) {
    // The same table and trophies as the test before, with the stored OneVsOneAbStatus at 1, so
    // the different reward texts come from that value.
    RankPage page(600, 1, {{0, {1, 2, 3, 4}}, {500, {5, 6, 7, 8}}, {1000, {9, 10, 11, 12}}});
    auto elements = page.Elements();
    ASSERT_EQ(elements.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(elements[i]->RewardGoldTexts.size(), 2u) << "the second template";
        // Rewards in the table count up from 1, four to an arena. The top arena, i = 0, has base 8
        // and shows 9 and 12, its first and fourth places.
        const int base = (2 - i) * 4;
        EXPECT_EQ(elements[i]->RewardGoldTexts[0]->text, std::to_string(base + 1));
        EXPECT_EQ(elements[i]->RewardGoldTexts[1]->text, std::to_string(base + 4));
    }
    page.popup->OnCloseButtonClicked();
    page.game->Seconds(1);
    EXPECT_FALSE(ControllerManager::Instance()->PopupController->IsPopupActive());
}

}  // namespace
