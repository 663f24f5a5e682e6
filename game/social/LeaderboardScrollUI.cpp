/*
 * Shows one board as a scrolling list of row objects, reading places from the leaderboard
 * controller and asking it for more. Update waits for the main page, builds the rows once and
 * then, for a long list, runs three steps per frame: stop at the ends, recycle rows, pin the
 * player's row. The steps share the row list, kept in display order, and the content's y, so their
 * order matters: recycling works from the corrected scroll position and pinning from the final
 * rows. A short list skips all three.
 */
#include "game/social/LeaderboardScrollUI.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/ControllerManager.h"
#include "game/profile/UserController.h"
#include "game/social/CountryFlagController.h"
#include "game/social/LeaderboardController.h"

namespace orbit {

namespace {

engine::RectTransform* RectOf(const engine::Component& c) {
    return static_cast<engine::RectTransform*>(c.transform());
}

}  // namespace

void LeaderboardScrollUI::Awake() {
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _leaderboardController = registry->LeaderboardController;
        _userController = registry->UserController;
        _countryFlagController = registry->CountryFlagController;
    }
    StartRoutine(ShowOwnFlag());
}

// Checks once a second until the profile has a country. The tint turns white only for a country
// that has a flag; otherwise the colour stays as it was.
engine::Routine LeaderboardScrollUI::ShowOwnFlag() {
    // The country may still be found while the popup is open.
    while (!_userController || _userController->GetCountryCode() == "unknown") co_await engine::Seconds(1);
    if (CountryFlag && _countryFlagController) {
        CountryFlag->sprite = _countryFlagController->GetCountryFlag(_userController->GetCountryCode());
        if (_countryFlagController->HasCountry(_userController->GetCountryCode()))
            CountryFlag->color = engine::Color::White();
    }
}

// ---- The board ----

std::int32_t LeaderboardScrollUI::Count() const {
    // The null check here covers the panel before it is built. The accessors below have none and
    // rely on Update, which builds nothing without a controller.
    if (!_leaderboardController) return 0;
    return IsGlobal() ? _leaderboardController->GetGlobalLeaderboardCount()
                      : _leaderboardController->GetLocalLeaderboardCount();
}
std::int32_t LeaderboardScrollUI::MinOrder() const {
    return IsGlobal() ? _leaderboardController->MinReceivedGlobalOrder()
                      : _leaderboardController->MinReceivedLocalOrder();
}
std::int32_t LeaderboardScrollUI::MaxOrder() const {
    return IsGlobal() ? _leaderboardController->MaxReceivedGlobalOrder()
                      : _leaderboardController->MaxReceivedLocalOrder();
}
std::int32_t LeaderboardScrollUI::MyOrder() const {
    return IsGlobal() ? _leaderboardController->MyGlobalOrder() : _leaderboardController->MyLocalOrder();
}
const Player* LeaderboardScrollUI::GetPlayer(std::int32_t order) const {
    return IsGlobal() ? _leaderboardController->GetGlobalPlayer(order)
                      : _leaderboardController->GetLocalPlayer(order);
}
void LeaderboardScrollUI::GetMore(std::int32_t first, std::int32_t last) {
    if (IsGlobal())
        _leaderboardController->GetMoreGlobalLeaderboard(first, last);
    else
        _leaderboardController->GetMoreLocalLeaderboard(first, last);
}

// ---- Rows ----

float LeaderboardScrollUI::RowY(const orbit::LeaderboardItem& row) const {
    return RectOf(row)->anchoredPosition().y;
}
void LeaderboardScrollUI::SetRowY(orbit::LeaderboardItem& row, float y) {
    RectOf(row)->SetAnchoredPosition({RectOf(row)->anchoredPosition().x, y});
}
void LeaderboardScrollUI::SetContentY(float y) {
    ContentParent->SetAnchoredPosition({ContentParent->anchoredPosition().x, y});
}
void LeaderboardScrollUI::SetContentHeight(float height) {
    ContentParent->SetSizeWithCurrentAnchors({ContentParent->size().x, height});
}
float LeaderboardScrollUI::VisiblePosition(const orbit::LeaderboardItem& row) const {
    return ContentParent->anchoredPosition().y + RowY(row);
}

orbit::LeaderboardItem* LeaderboardScrollUI::CreateRow(float slot) {
    orbit::LeaderboardItem* row = LeaderboardItem(ContentParent);
    // Slots may be negative or lie past the view; slot -5 gives y = 135, above the content's top.
    SetRowY(*row, -LeaderboardItemHeight * slot);
    LeaderboardItemList.push_back(row);
    return row;
}

void LeaderboardScrollUI::Fill(orbit::LeaderboardItem& row, std::int32_t order) {
    const Player* p = GetPlayer(order);
    if (!p) {
        // The tables keep their places unbroken, so this is only a board cleared under the panel.
        row.Init(order, 0, "", "", false);
        return;
    }
    row.Init(p->Order, p->Trophy, p->Nickname, p->CountryCode, p->IsMyPlayer);
    if (p->IsMyPlayer) {
        _myItem = &row;
        // A copy, so Build can fill the pinned rows from it after all rows are made.
        _myPlayer = *p;
    }
}

// ---- Every frame ----

void LeaderboardScrollUI::Update() {
    if (!_init) {
        if (!_leaderboardController || !_leaderboardController->CurrentLeaderboardAvailable()) return;
        if (Preloader) Preloader->SetActive(false);
        Build();
        _init = true;
        return;
    }
    if (_limitedItem) return;
    CheckEnds();
    Recycle();
    PinMyRow();
}

void LeaderboardScrollUI::Build() {
    const std::int32_t n = Count();
    // With the starting count of 21, up to 19 places make a short list and 20 or more a long one.
    if (n < _itemCount - 1)
        BuildShortList(n);
    else
        BuildLongList(n);
    // Runs after the rows are filled, because Fill is what records the player's data. The copies
    // start hidden, and only PinMyRow shows them, so on a short list they stay hidden.
    for (orbit::LeaderboardItem* fake : {TopFakeMe, BottomFakeMe}) {
        if (!fake) continue;
        fake->Init(_myPlayer.Order, _myPlayer.Trophy, _myPlayer.Nickname, _myPlayer.CountryCode, true);
        fake->gameObject()->SetActive(false);
    }
}

void LeaderboardScrollUI::BuildShortList(std::int32_t n) {
    _limitedItem = true;
    // The places are walked from the smallest held, which is place 1 on a board this short.
    const std::int32_t first = n > 0 ? MinOrder() : 1;
    if (IsGlobal()) {
        ScrollRect->vertical = false;
        for (std::int32_t k = 0; k < n; ++k) Fill(*CreateRow(static_cast<float>(k)), first + k);
        return;
    }
    ScrollRect->movementType = engine::ScrollRect::MovementType::Elastic;
    std::int32_t created = 0;
    // Places and slots are counted apart so that gaps leave no empty rows: places 1, 2 and 4 take
    // slots 0, 1 and 2, and the content becomes 81 high.
    for (std::int32_t k = first; k < first + _itemCount; ++k) {
        if (!GetPlayer(k)) continue;  // a gap on the country board is skipped
        Fill(*CreateRow(static_cast<float>(created)), k);
        ++created;
    }
    SetContentHeight(LeaderboardItemHeight * static_cast<float>(created));
}

void LeaderboardScrollUI::BuildLongList(std::int32_t n) {
    // From here on this is the fixed number of row objects, which Recycle uses for its lower
    // limit.
    _itemCount = n;
    // For places 90 to 110 with the player at 100, place 90 gets slot 0 + 110 - 15 - 100 = -5 and
    // place 100 gets slot 5.
    const std::int32_t min = MinOrder(), max = MaxOrder(), mine = MyOrder();
    // The player's own row lands in slot n - 16: the sixth row from the top for 21 rows.
    for (std::int32_t i = 0; i < n; ++i) Fill(*CreateRow(static_cast<float>(i + max - 15 - mine)), min + i);
}

void LeaderboardScrollUI::CheckEnds() {
    if (LeaderboardItemList.empty()) return;
    orbit::LeaderboardItem& first = *LeaderboardItemList.front();
    orbit::LeaderboardItem& last = *LeaderboardItemList.back();
    const std::int32_t min = MinOrder(), max = MaxOrder();
    // The first held place has been pulled below the top edge. The content is moved so that this
    // row sits at 0 again, and its remaining speed is dropped so it doesn't drift off once more.
    if (first.Order == min && VisiblePosition(first) < 0) {
        SetContentY(-RowY(first));
        ScrollRect->StopMovement();
        // From place 90 this asks for 1 to 89, from 250 for 150 to 249. It may repeat on later
        // frames, which is harmless: the controller ignores it while a window is on its way.
        if (min != 1) GetMore(std::max(1, min - LeaderboardController::kWindowSize), min - 1);
    } else if (last.Order == max && VisiblePosition(last) > kBottomEdge) {
        SetContentY(kBottomEdge - RowY(last));
        ScrollRect->StopMovement();
        // The end of the board isn't checked here, because the controller cuts the window at its
        // last place.
        GetMore(max + 1, max + LeaderboardController::kWindowSize);
    }
}

void LeaderboardScrollUI::Recycle() {
    // For 21 rows this is -513. A row leaving the top at just over 54 lands 567 lower, just above
    // that limit, and one leaving the bottom lands just under 54, so no row is sent straight back.
    const float lowest = (2.f - static_cast<float>(_itemCount)) * LeaderboardItemHeight;
    // Loops because a fast scroll can carry several rows out in one frame. With a single row,
    // first and last would be the same object, so there is nothing to move.
    while (LeaderboardItemList.size() > 1) {
        orbit::LeaderboardItem* first = LeaderboardItemList.front();
        orbit::LeaderboardItem* last = LeaderboardItemList.back();
        orbit::LeaderboardItem* refilled = nullptr;
        if (VisiblePosition(*first) > kRecycleAbove) {
            // The next place has not been received, so the row stays where it is; a later frame
            // moves it once the window has arrived.
            if (MaxOrder() < last->Order + 1) break;
            const std::int32_t order = last->Order + 1;
            // Only the pointers are rotated, which keeps the list in display order for the next
            // pass and for CheckEnds. The moved row is then placed one slot beyond the old end.
            std::rotate(LeaderboardItemList.begin(), LeaderboardItemList.begin() + 1,
                        LeaderboardItemList.end());
            SetRowY(*first, RowY(*last) - LeaderboardItemHeight);
            Fill(*first, order);
            refilled = first;
        } else if (VisiblePosition(*last) < lowest) {
            if (first->Order - 1 < MinOrder()) break;
            const std::int32_t order = first->Order - 1;
            std::rotate(LeaderboardItemList.rbegin(), LeaderboardItemList.rbegin() + 1,
                        LeaderboardItemList.rend());
            SetRowY(*last, RowY(*first) + LeaderboardItemHeight);
            Fill(*last, order);
            refilled = last;
        } else {
            break;
        }
        if (refilled->IsMe) _myItem = refilled;
    }
}

void LeaderboardScrollUI::PinMyRow() {
    // After recycling, this object may show somebody else. Pinning resumes when Fill gives the
    // player's place to a row again.
    if (!_myItem || !_myItem->IsMe) return;  // the copies keep the state the row left them in
    // Compared in world space, since the copies need not share the content's coordinates. The top
    // copy shows while the real row is higher than it, the bottom copy while the row is lower.
    const float mine = _myItem->transform()->position().y;
    if (TopFakeMe) TopFakeMe->gameObject()->SetActive(mine > TopFakeMe->transform()->position().y);
    if (BottomFakeMe) BottomFakeMe->gameObject()->SetActive(mine < BottomFakeMe->transform()->position().y);
}

void LeaderboardScrollUI::OnTabClicked() {
    // Each panel keeps where it was scrolled while hidden.
    if (engine::GameObject* other = OtherPanel()) other->SetActive(true);
    gameObject()->SetActive(false);
}

}  // namespace orbit
