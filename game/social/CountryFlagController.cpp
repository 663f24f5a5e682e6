/*
 * Builds a table from country code to sprite name by scanning a folder of pictures, and answers
 * lookups from it. Loading first defines the fallback sprite, then filters the files by name and
 * by leading bytes, and registers each accepted one with the engine's sprite library. Lookups read
 * only the table, so they give the fallback until loading has run.
 */
#include "game/social/CountryFlagController.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteLibrary.h"

namespace orbit {

namespace {

// Accepts exactly two letters a to z: "tr" passes, while "TR", "tur" and "t1" do not.
bool IsCountryCode(const std::string& stem) {
    return stem.size() == 2 &&
           std::all_of(stem.begin(), stem.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Only real PNG files reach the renderer: anything else in the folder is left out here.
bool LooksLikePng(const std::filesystem::path& path) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::ifstream in(path, std::ios::binary);
    unsigned char head[8] = {};
    // A file shorter than eight bytes, or one that cannot be opened, fails this read and counts as
    // not a PNG. Only the signature is compared, not the picture data after it.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    return std::equal(std::begin(head), std::end(head), std::begin(kSignature));
}

}  // namespace

void CountryFlagController::Awake() {
    LoadFlags();
}

void CountryFlagController::LoadFlags() {
    // Both collections are emptied first, so a second load neither repeats names in the list nor
    // keeps codes whose files have gone.
    _countryFlagDictionary.clear();
    CountryFlagSprites.clear();
    auto& sprites = gameObject()->engine().Extension<engine::SpriteLibrary>();
    // The unknown flag: a rounded plate the rows tint in the panels' colours.
    engine::ShapeSpec plate;
    plate.kind = engine::ShapeKind::RoundedRectangle;
    plate.size = {1.f, 0.7f};
    plate.cornerRadius = 0.15f;
    // Defined before the folder is looked at, so the fallback exists even when the function
    // returns early below.
    sprites.Define(UnknownFlag, plate);

    std::error_code ec;
    // The error_code form reports a failed check as false instead of throwing, so an unreadable
    // path takes the same branch as a missing one.
    if (!std::filesystem::is_directory(FlagFolder, ec)) {
        engine::Log::Warning("Country flags: no folder \"" + FlagFolder +
                             "\" (package famfamfam-flag-png); every row shows the unknown flag");
        return;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(FlagFolder, ec))
        if (entry.path().extension() == ".png" && IsCountryCode(entry.path().stem().string()))
            files.push_back(entry.path());
    // Directory iteration has no specified order; sorting the paths makes the sprite list the same
    // on each run.
    std::sort(files.begin(), files.end());
    int unreadable = 0;
    for (const auto& path : files) {
        if (!LooksLikePng(path)) {
            ++unreadable;
            continue;
        }
        const std::string code = path.stem().string();
        const std::string sprite = "flag-" + code;
        // For "tr.png" the code is "tr" and the sprite is "flag-tr"; the table maps the one to the
        // other.
        sprites.DefineImage(sprite, path.string());
        _countryFlagDictionary.emplace(code, sprite);
        CountryFlagSprites.push_back(sprite);
    }
    if (unreadable > 0)
        engine::Log::Warning("Country flags: " + std::to_string(unreadable) + " picture(s) in \"" +
                             FlagFolder + "\" are not PNG files; their countries show the unknown flag");
}

std::string CountryFlagController::GetCountryFlag(const std::string& countryCode) const {
    auto it = _countryFlagDictionary.find(countryCode);
    return it == _countryFlagDictionary.end() ? UnknownFlag : it->second;
}

bool CountryFlagController::HasCountry(const std::string& countryCode) const {
    return _countryFlagDictionary.contains(countryCode);
}

}  // namespace orbit
