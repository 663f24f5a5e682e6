/*
 * Defines the account messages as plain structs that can list their own fields. Each Visit hands a
 * visitor the name and a reference for every field, so the same listing serves a visitor that
 * reads the values and one that fills them. Structs with a base visit the base's fields first. A
 * new member also needs its line in Visit, or visitors will not see it.
 */
#pragma once
// Accounts: registration, login, nickname and country.
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/BaseDTO.h"
#include "protocol/ConfigDTO.h"

namespace protocol {

// "register" is an empty POST; this is its answer.
struct RegisterResponseDTO : BaseDTO {
    // Starts false, so an answer that was never filled in does not read as a success.
    bool success = false;
    std::string id;
    std::string password;
    std::string country;

    // Not virtual: it hides the base's Visit and must be called on the full type. Through a
    // BaseDTO reference only salt and serverReturnCode would be visited.
    template <class V>
    void Visit(V& v) {
        BaseDTO::Visit(v);
        v("success", success);
        v("id", id);
        v("password", password);
        v("country", country);
    }
};

// Has no base, so unlike the nickname and country requests it carries no salt, serverReturnCode or
// jwt.
struct LoginRequestDTO {
    std::string id;
    std::string password;
    std::int32_t version = 0;  // the client's update version
    bool isFbUser = false;

    template <class V>
    void Visit(V& v) {
        v("id", id);
        v("password", password);
        v("version", version);
        v("isFbUser", isFbUser);
    }
};

// Has no base either, so a visitor sees success first and no salt.
struct LoginResponseDTO {
    bool success = false;
    std::string jwt;
    std::string nickname;
    std::string country;
    std::int32_t minVersion = 0;
    std::int32_t gold = 0;
    std::int32_t speed = 0;
    std::int32_t acceleration = 0;
    std::int32_t boostStorage = 0;
    std::int32_t boostForce = 0;
    std::int32_t trophy = 0;
    std::int32_t maxReachedTrophy = 0;
    std::int32_t currentTime = 0;
    std::int32_t nextFreeGiftTime = 0;
    std::int32_t nextCrownGiftTime = 0;
    std::int32_t crownLevel = 0;
    std::vector<std::int32_t> carInventory;
    float androidAdmobRate = 0;
    float iOSAdmobRate = 0;
    GameConfigDTO config;

    template <class V>
    void Visit(V& v) {
        v("success", success);
        v("jwt", jwt);
        v("nickname", nickname);
        v("country", country);
        v("minVersion", minVersion);
        v("gold", gold);
        v("speed", speed);
        v("acceleration", acceleration);
        v("boostStorage", boostStorage);
        v("boostForce", boostForce);
        v("trophy", trophy);
        v("maxReachedTrophy", maxReachedTrophy);
        v("currentTime", currentTime);
        v("nextFreeGiftTime", nextFreeGiftTime);
        v("nextCrownGiftTime", nextCrownGiftTime);
        v("crownLevel", crownLevel);
        // A visitor for this struct must accept a vector and, in config, a nested struct, besides
        // flags, numbers and strings.
        v("carInventory", carInventory);
        v("androidAdmobRate", androidAdmobRate);
        v("iOSAdmobRate", iOSAdmobRate);
        v("config", config);
    }
};

struct SetNicknameRequestDTO : TokenDTO {
    std::string nickname;

    template <class V>
    void Visit(V& v) {
        // This Visit hides the inherited one, so without the call salt, serverReturnCode and jwt
        // would be left out. The order is those three, then nickname.
        TokenDTO::Visit(v);
        v("nickname", nickname);
    }
};

struct SetNicknameResponseDTO : BaseDTO {
    bool success = false;

    template <class V>
    void Visit(V& v) {
        BaseDTO::Visit(v);
        v("success", success);
    }
};

struct SetCountryRequestDTO : TokenDTO {
    std::string country;

    template <class V>
    void Visit(V& v) {
        TokenDTO::Visit(v);
        v("country", country);
    }
};

// Carries a country beside the outcome, where the nickname answer has the outcome alone.
struct SetCountryResponseDTO : BaseDTO {
    bool success = false;
    std::string country;

    template <class V>
    void Visit(V& v) {
        BaseDTO::Visit(v);
        v("success", success);
        v("country", country);
    }
};

}  // namespace protocol
