#pragma once
// The menu's top bar: the player's trophies and gold, and the coin-collect animation in which
// five coins fly into the gold counter while a "+amount" label rises and fades.
//
// A caller that grants gold freezes the display, changes the record, then calls CollectCoin;
// the animation counts the display up coin by coin and unfreezes it when it ends, so the true
// gold shows at the end whatever the coins added.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/pool/ObjectPool.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace orbit {

class UserController;

using CollectItemTemplate = std::function<engine::GameObject*(engine::Transform* parent)>;

class TopBarUI : public engine::Component {
public:
    static constexpr int kCoins = 5;
    static constexpr int kWarmCoins = 10;
    static constexpr float kJitter = 0.25f;   // world units around the start position
    static constexpr double kCoinGap = 0.05;  // game seconds between coins
    static constexpr double kSettleWait = 1.0;

    CollectItemTemplate CollectItem;
    engine::RectTransform* CollectStartPosition = nullptr;
    engine::RectTransform* GoldImage = nullptr;
    engine::Transform* CoinParent = nullptr;
    engine::RectTransform* CollectAmountParent = nullptr;
    engine::Text* CollectAmountText = nullptr;
    engine::Text* GoldText = nullptr;
    engine::Text* TrophyText = nullptr;

    void Awake() override;
    void Start() override;
    bool WantsUpdate() const override { return false; }

    void CollectCoin(int amount);
    void FreezeGoldUI(bool freeze);
    void UpdateGold();

    // "N0": whole number with thousands separators (12,345; -1,000).
    // How the player's locale groups digits: the separator and the group sizes from the right
    // (the last size repeats; a size of CHAR_MAX or 0 ends the grouping), as LC_NUMERIC says.
    struct NumberGrouping {
        std::string separator = ",";
        std::string grouping = "\3";
        // The locale of that name ("" = the one the environment chooses through LC_ALL,
        // LC_NUMERIC and LANG). A locale without a separator (C, POSIX) or one that cannot be
        // opened groups as the invariant culture does: "," every three digits.
        static NumberGrouping FromLocale(const char* name);
    };
    // "N0": whole number with the grouping separators of the player's locale.
    static std::string FormatN0(long long value);
    static std::string FormatN0(long long value, const NumberGrouping& grouping);

    int goldAmount() const { return _goldAmount; }
    bool goldFrozen() const { return _freezeGold; }
    int coinsInFlight() const { return _coinPool ? _coinPool->CountActive() : 0; }

private:
    engine::Routine CoinRoutine(int perCoin);
    void TakeControllers();
    void EnsurePool();

    orbit::UserController* _userController = nullptr;
    int _goldAmount = 0;
    bool _freezeGold = false;
    std::unique_ptr<engine::ObjectPool<engine::GameObject*>> _coinPool;
};

}  // namespace orbit
