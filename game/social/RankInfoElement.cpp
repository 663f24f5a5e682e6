/*
 * Fills one arena's entry by comparing its rank with the player's current one and reading its
 * table row. The border and ornament are reset first, then changed only for arenas at or below the
 * player's. Template parts are null-checked, so a layout may leave some out.
 */
#include "game/social/RankInfoElement.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/core/ControllerManager.h"
#include "game/look/Palette.h"
#include "game/profile/UserController.h"
#include "game/social/RankButton.h"
#include "game/social/RankController.h"

namespace orbit {

void RankInfoElement::Init(int rank) {
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _rankController = registry->RankController;
        _userController = registry->UserController;
    }
    if (Ornament) Ornament->SetActive(false);
    // This empty state is what arenas above the player's keep, since neither branch below touches
    // them.
    if (Border) Border->fillAmount = 0;
    if (!_rankController) return;
    const int current = _rankController->GetCurrentRankOrder();
    if (Border && rank < current) Border->fillAmount = 1;
    if (rank == current) {
        if (Border) Border->fillAmount = _rankController->GetCurrentRankProgressAmount();
        if (Ornament) Ornament->SetActive(true);
    }
    const ArenaConfigDTO row = _rankController->GetRankConfig(rank);
    if (BaseTrophy) BaseTrophy->text = std::to_string(row.baseTrophy) + "+";

    // A place past the end of the reward list gives an empty text instead of an out-of-range read.
    auto gold = [&row](std::size_t place) {
        return place < row.rewardGolds.size() ? std::to_string(row.rewardGolds[place]) : std::string();
    };
    const bool oneVsOne = _userController && _userController->GetOneVsOneAbStatus() == 1;
    if (oneVsOne) {
        // The one-vs-one group: the winner's and the last place's rewards.
        if (!RewardGoldTexts.empty() && RewardGoldTexts[0]) RewardGoldTexts[0]->text = gold(0);
        // The second text takes index 3, not 1: rewards 40, 30, 20, 10 show as 40 and 10.
        if (RewardGoldTexts.size() > 1 && RewardGoldTexts[1]) RewardGoldTexts[1]->text = gold(3);
    } else {
        // At most four places are shown, even if the template has more texts.
        for (std::size_t i = 0; i < RewardGoldTexts.size() && i < 4; ++i)
            if (RewardGoldTexts[i]) RewardGoldTexts[i]->text = gold(i);
    }
    if (ArenaName) ArenaName->text = RankButton::ArenaName(rank);
    if (RankImage) {
        RankImage->sprite = _rankController->GetRankBadge(rank);
        RankImage->color = palette::ArenaColor(rank);
    }
}

}  // namespace orbit
