// The second-chance popup's title and message keep their lines at both phone widths the game is
// laid out for (540 and 1080 pixels wide, the canvas at half and full scale): measured with the
// font the renderer draws them in, no line is wider than its box, so none breaks on its own.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ControllerManager.h"
#include "game/ui/PopupController.h"
#include "game/ui/PopupNames.h"
#include "tests/support/game/HeadlessGame.h"

using namespace orbit;

namespace {

constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(RewardedPopupLayout, TitleAndMessageKeepTheirLinesAt540And1080) {
    if (!std::filesystem::exists(kBoldFont) || TTF_Init() != 0) GTEST_SKIP() << "no font here";
    testing_support::HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    auto* popups = ControllerManager::Instance()->PopupController;
    popups->ShowRewardedPopup([] {});
    game.app().Frame();
    for (const char* name : {"RewardedTitle", "RewardedMessage"}) {
        engine::GameObject* go = game.engine().Find(name);
        ASSERT_NE(go, nullptr) << name;
        auto* text = go->GetComponent<engine::Text>();
        auto* rect = static_cast<engine::RectTransform*>(go->transform());
        for (float scale : {0.5f, 1.f}) {  // 540 and 1080 wide against the 1080 reference
            const int pixels = static_cast<int>(std::lround(text->fontSize * scale));
            TTF_Font* font = TTF_OpenFont(text->bold ? kBoldFont : kRegularFont, pixels);
            ASSERT_NE(font, nullptr);
            std::istringstream lines(text->text);
            std::string line;
            while (std::getline(lines, line)) {
                int w = 0, h = 0;
                TTF_SizeUTF8(font, line.c_str(), &w, &h);
                EXPECT_LE(w, static_cast<int>(rect->sizeDelta.x * scale))
                    << name << " \"" << line << "\" at scale " << scale;
            }
            TTF_CloseFont(font);
        }
    }
    TTF_Quit();
}

}  // namespace
