/*
 * Shows trophies and gold and plays the coin-collect animation. UpdateGold copies the record's
 * gold to the display unless it is frozen, while CollectCoin starts a routine whose pooled coins
 * each add a share to the displayed amount on landing. When the routine ends it unfreezes the
 * display and reads the record again. Number formatting is separate and static: FromLocale reads
 * the grouping rules and FormatN0 applies them.
 */
#include "game/menu/TopBarUI.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ControllerManager.h"
#include "game/profile/UserController.h"

namespace orbit {

TopBarUI::NumberGrouping TopBarUI::NumberGrouping::FromLocale(const char* name) {
    NumberGrouping result;
    // A separate locale object leaves the process-wide locale untouched.
    locale_t locale = newlocale(LC_NUMERIC_MASK, name ? name : "", static_cast<locale_t>(nullptr));
    if (!locale) return result;
    const char* separator = nl_langinfo_l(THOUSEP, locale);
    const char* grouping = nl_langinfo_l(GROUPING, locale);
    if (separator && *separator) {
        // Both strings are copied here because the locale owns them and is freed below.
        result.separator = separator;
        result.grouping = grouping ? grouping : "";
    }
    freelocale(locale);
    return result;
}

std::string TopBarUI::FormatN0(long long value) {
    // The device's culture: read once, as a phone reads it when the game starts.
    static const NumberGrouping grouping = NumberGrouping::FromLocale("");
    return FormatN0(value, grouping);
}

std::string TopBarUI::FormatN0(long long value, const NumberGrouping& g) {
    const bool negative = value < 0;
    // Negating as unsigned keeps the smallest long long from overflowing.
    const std::string digits = std::to_string(negative ? -static_cast<unsigned long long>(value)
                                                       : static_cast<unsigned long long>(value));
    // Where the separators go, counted from the right.
    std::vector<bool> breakBefore(digits.size() + 1, false);
    std::size_t at = digits.size();
    std::size_t group = 0;
    int size = 0;
    while (true) {
        // Once the listed sizes run out, size keeps the last one. For 1234567, sizes 3 then 2 put
        // breaks at indices 4 and 2, giving 12,34,567.
        if (group < g.grouping.size()) size = static_cast<unsigned char>(g.grouping[group++]);
        // Stopping when the remaining digits fit one group prevents a leading separator: 123 stays
        // 123.
        if (size <= 0 || size == CHAR_MAX || at <= static_cast<std::size_t>(size)) break;
        at -= static_cast<std::size_t>(size);
        breakBefore[at] = true;
    }
    std::string out;
    if (negative) out.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && breakBefore[i]) out += g.separator;
        out.push_back(digits[i]);
    }
    return out;
}

void TopBarUI::TakeControllers() {
    if (ControllerManager* registry = ControllerManager::Instance())
        _userController = registry->UserController;
}

void TopBarUI::Awake() {
    TakeControllers();
}

void TopBarUI::EnsurePool() {
    // Start and CollectCoin both call this, so a collect that comes before Start still has a pool.
    if (_coinPool) return;
    _coinPool = std::make_unique<engine::ObjectPool<engine::GameObject*>>(
        [this]() -> engine::GameObject* {
            engine::GameObject* coin = CollectItem ? CollectItem(CoinParent) : nullptr;
            // Without a template, or when it yields nothing, a plain UI object stands in as the
            // coin.
            if (!coin) coin = gameObject()->engine().CreateUIObject("Coin", CoinParent);
            return coin;
        },
        [](engine::GameObject*& coin) { coin->SetActive(true); },
        [](engine::GameObject*& coin) { coin->SetActive(false); }, "CoinPool");
}

void TopBarUI::Start() {
    if (!_userController) TakeControllers();
    if (TrophyText && _userController) TrophyText->text = std::to_string(_userController->GetUserTrophy());
    // The counter starts on the record's gold (a frozen display keeps what it shows).
    UpdateGold();
    EnsurePool();
    std::vector<engine::GameObject*> warm;
    // All ten are taken before any is returned; returning each at once could hand out the same
    // coin again instead of creating a new one.
    for (int i = 0; i < kWarmCoins; ++i) warm.push_back(_coinPool->Take());
    for (engine::GameObject* coin : warm) _coinPool->Return(coin);
}

void TopBarUI::FreezeGoldUI(bool freeze) {
    _freezeGold = freeze;
    // Unfreezing shows the record's gold at once, replacing whatever the coins had counted.
    if (!freeze) UpdateGold();
}

void TopBarUI::UpdateGold() {
    if (_freezeGold) return;
    if (!_userController) TakeControllers();
    if (!_userController) return;
    _goldAmount = _userController->GetGold();
    if (GoldText) GoldText->text = FormatN0(_goldAmount);
}

void TopBarUI::CollectCoin(int amount) {
    EnsurePool();
    // The division drops the remainder: 52 gives 10 per coin, so the coins add 50 and the closing
    // UpdateGold supplies the rest.
    StartRoutine(CoinRoutine(amount / kCoins), "CoinRoutine");
    // The label is optional; the coins fly without it.
    if (!CollectAmountText || !CollectAmountParent) return;

    engine::TweenManager& tweens = gameObject()->engine().tweens();
    // Stops tweens left from an earlier collect, which would otherwise keep moving and fading the
    // label being reset here.
    tweens.Kill(CollectAmountText);
    tweens.Kill(CollectAmountParent);
    CollectAmountText->text = std::string("+").append(std::to_string(amount));
    CollectAmountText->color.a = 1;
    CollectAmountParent->localScale = engine::Vec3::Zero();
    CollectAmountParent->SetAnchoredPosition({0, 0});
    CollectAmountParent->gameObject()->SetActive(true);

    engine::TweenScale(CollectAmountParent, engine::Vec3::One(), 0.2f)->SetEase(engine::Ease::OutQuad);
    const engine::Vec3 label = CollectAmountText->transform()->position();
    engine::TweenMove(CollectAmountParent, {label.x, label.y + 1, 0}, 1.f)->SetEase(engine::Ease::InQuint);
    engine::RectTransform* parent = CollectAmountParent;
    // The delay and the fade add up to one second, so the label is hidden just as its rise ends.
    engine::TweenFade(CollectAmountText, 0.f, 0.25f)
        ->SetDelay(0.75f)
        ->SetEase(engine::Ease::InCubic)
        ->OnComplete([parent] { parent->gameObject()->SetActive(false); });
}

engine::Routine TopBarUI::CoinRoutine(int perCoin) {
    engine::Engine& e = gameObject()->engine();
    for (int i = 0; i < kCoins; ++i) {
        engine::GameObject* coin = _coinPool->Take();
        engine::Transform* t = coin->transform();
        // A coin created under another parent is moved, since its local position is reset next.
        if (t->parent() != CoinParent) t->SetParent(CoinParent, false);
        t->localPosition = engine::Vec3::Zero();
        t->localRotation = 0;
        engine::Vec3 start = CollectStartPosition ? CollectStartPosition->position() : t->position();
        const float dx = e.random.Range(-kJitter, kJitter);
        const float dy = e.random.Range(-kJitter, kJitter);
        t->SetPosition({start.x + dx, start.y + dy, 0});
        t->localScale = engine::Vec3::Zero();
        engine::TweenScale(t, engine::Vec3::One(), 0.2f);
        // Without a gold image the coin heads for the unjittered start point and still counts on
        // arrival.
        const engine::Vec3 target = GoldImage ? GoldImage->position() : start;
        engine::TweenMove(t, target, 1.f)->SetEase(engine::Ease::InBack)->OnComplete([this, coin, perCoin] {
            if (GoldImage) {
                // Coins land 0.05 seconds apart, so the previous shake may still be running.
                // Stopping it and restoring the scale keeps the shakes from building on each
                // other.
                gameObject()->engine().tweens().Kill(GoldImage);
                GoldImage->localScale = engine::Vec3::One();
                engine::ShakeScale(GoldImage, 0.2f, 0.3f, 10, 90, true);
            }
            _coinPool->Return(coin);
            _goldAmount += perCoin;
            if (GoldText) GoldText->text = FormatN0(_goldAmount);
        });
        co_await engine::Seconds(kCoinGap);
    }
    // The last coin leaves at 0.20 and lands at 1.20 seconds, while this wait ends at about 1.25.
    // A much shorter wait would let a late coin add its share on top of the true gold.
    co_await engine::Seconds(kSettleWait);
    // Must come before UpdateGold, which returns early while the display is frozen.
    _freezeGold = false;
    UpdateGold();
}

}  // namespace orbit
