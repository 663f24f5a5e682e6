#pragma once
// The player record: everything the game remembers about the player, stored on the device as
// JSON beside its integrity hash. Member names and order are the stored form; do not reorder.
#include <cstdint>
#include <string>
#include <vector>

namespace orbit {

struct User {
    std::string UserId;    // backend account taken over by a Facebook account switch
    std::string Password;  // that account's password; always stored empty (kept in the keyring)
    std::string NickName;
    std::int32_t Level = 1;  // the level played next
    std::int32_t Trophy = 0;
    std::int32_t MaxReachedTrophy = 0;
    std::int32_t Gold = 0;
    bool InGame = false;  // a match was started and not yet settled
    std::int32_t WinSequence = 0;
    std::int32_t RegisterTimestamp = 0;  // seconds since 1970 UTC
    std::string Country;
    std::int32_t SessionCount = 0;
    std::int32_t Speed = 1;
    std::int32_t Acceleration = 1;
    std::int32_t BoostStorage = 1;
    std::int32_t BoostForce = 1;
    bool IsPasswordNew = false;  // UserId/Password came from a Facebook account switch
    bool IsFbLoggedIn = false;
    std::int32_t SelectedCarId = 0;
    bool IsGdprAccepted = false;
    std::vector<std::int32_t> CarInventory;
    std::int32_t OneVsOneAbStatus = 0;  // 1: one group of the one-vs-one test; anything else the other

    template <class V>
    void Visit(V& v) {
        v("UserId", UserId);
        v("Password", Password);
        v("NickName", NickName);
        v("Level", Level);
        v("Trophy", Trophy);
        v("MaxReachedTrophy", MaxReachedTrophy);
        v("Gold", Gold);
        v("InGame", InGame);
        v("WinSequence", WinSequence);
        v("RegisterTimestamp", RegisterTimestamp);
        v("Country", Country);
        v("SessionCount", SessionCount);
        v("Speed", Speed);
        v("Acceleration", Acceleration);
        v("BoostStorage", BoostStorage);
        v("BoostForce", BoostForce);
        v("IsPasswordNew", IsPasswordNew);
        v("IsFbLoggedIn", IsFbLoggedIn);
        v("SelectedCarId", SelectedCarId);
        v("IsGdprAccepted", IsGdprAccepted);
        v("CarInventory", CarInventory);
        v("OneVsOneAbStatus", OneVsOneAbStatus);
    }
};

}  // namespace orbit
