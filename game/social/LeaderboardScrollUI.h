#pragma once
// The list panel of the global leaderboard (and, through LocalLeaderboardScrollUI, of the
// country one). It waits for the leaderboard's main page, then lays out one row object per
// received place. A long list keeps a fixed set of row objects and recycles them as the player
// scrolls: a row that leaves the view at one end moves to the other end with the next place, and
// reaching either end of what has been received asks for the next window of 100 places. Two
// pinned copies of the player's own row show at the top or bottom edge while the real row is
// scrolled out of view that way.
//
// Rows stand in slots 27 units apart inside the content, slot s at y = -27 s. A row's visible
// position is the content's y plus the row's y: 0 at the view's top edge, negative below it.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "game/social/LeaderboardItem.h"
#include "game/social/Player.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace orbit {

class LeaderboardController;
class CountryFlagController;
class UserController;

class LeaderboardScrollUI : public engine::Component {
public:
    static constexpr float LeaderboardItemHeight = 27;
    static constexpr std::int32_t kFirstItemCount = 21;
    static constexpr float kBottomEdge = -351;  // the last row's lowest visible position
    static constexpr float kRecycleAbove = 54;  // two rows out of view above the top

    // Set by the popup's template.
    engine::GameObject* LocalLeaderboard = nullptr;  // the other panel, shown by the tab
    LeaderboardItemTemplate LeaderboardItem;         // makes one row object under a parent
    engine::RectTransform* ContentParent = nullptr;
    engine::ScrollRect* ScrollRect = nullptr;
    orbit::LeaderboardItem* TopFakeMe = nullptr;
    orbit::LeaderboardItem* BottomFakeMe = nullptr;
    engine::GameObject* Preloader = nullptr;
    engine::Image* CountryFlag = nullptr;

    std::vector<orbit::LeaderboardItem*> LeaderboardItemList;  // display order, top first

    void Awake() override;
    void Update() override;

    void OnTabClicked();

    bool isBuilt() const { return _init; }
    bool isShortList() const { return _limitedItem; }
    std::int32_t itemCount() const { return _itemCount; }
    const orbit::LeaderboardItem* myItem() const { return _myItem; }
    // The row's visible position (see the class comment).
    float VisiblePosition(const orbit::LeaderboardItem& row) const;

protected:
    // The board this panel shows; the country panel answers for the country table.
    virtual bool IsGlobal() const { return true; }
    virtual engine::GameObject* OtherPanel() const { return LocalLeaderboard; }

    std::int32_t Count() const;
    std::int32_t MinOrder() const;
    std::int32_t MaxOrder() const;
    std::int32_t MyOrder() const;
    const Player* GetPlayer(std::int32_t order) const;
    void GetMore(std::int32_t first, std::int32_t last);

    orbit::LeaderboardItem* CreateRow(float slot);
    void Fill(orbit::LeaderboardItem& row, std::int32_t order);
    void SetContentHeight(float height);

    LeaderboardController* _leaderboardController = nullptr;

private:
    void Build();
    void BuildShortList(std::int32_t n);
    void BuildLongList(std::int32_t n);
    void CheckEnds();
    void Recycle();
    void PinMyRow();
    float RowY(const orbit::LeaderboardItem& row) const;
    void SetRowY(orbit::LeaderboardItem& row, float y);
    void SetContentY(float y);
    engine::Routine ShowOwnFlag();

    std::int32_t _itemCount = kFirstItemCount;
    orbit::LeaderboardItem* _myItem = nullptr;
    Player _myPlayer;
    bool _init = false;
    bool _limitedItem = false;
    UserController* _userController = nullptr;
    CountryFlagController* _countryFlagController = nullptr;
};

// The country leaderboard's panel: the same list over the player's country.
class LocalLeaderboardScrollUI : public LeaderboardScrollUI {
public:
    engine::GameObject* GlobalLeaderboard = nullptr;  // the other panel, shown by the tab

protected:
    bool IsGlobal() const override { return false; }
    engine::GameObject* OtherPanel() const override { return GlobalLeaderboard; }
};

}  // namespace orbit
