/*
 * Keeps one table of 32 layer names for the whole process and translates between names, numbers
 * and bit masks. SetLayerName keeps names unique, which lets NameToLayer stop at its first match.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/log/Log.h"

namespace engine {

namespace {
// The built-in layers every project starts with.
std::array<std::string, LayerMask::kLayerCount>& Names() {
    // Built on the first call, so the table is filled before anyone reads it.
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view layerName) {
    // Unnamed layers hold empty strings; without this test an empty name would match the first of
    // them, such as layer 3.
    if (layerName.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[i] == layerName) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return IsValidLayer(layer) ? Names()[layer] : std::string();
}

bool LayerMask::SetLayerName(int layer, std::string layerName) {
    if (!IsValidLayer(layer)) {
        Log::Error("Layer " + std::to_string(layer) + " is out of range 0..31");
        return false;
    }
    if (layerName.empty()) {
        Log::Error("A layer name cannot be empty");
        return false;
    }
    const int existing = NameToLayer(layerName);
    // Giving a layer the name it already has passes; naming layer 8 "Water" finds 4 and fails.
    if (existing >= 0 && existing != layer) {
        Log::Error("Layer name '" + layerName + "' already belongs to layer " + std::to_string(existing));
        return false;
    }
    Names()[layer] = std::move(layerName);
    return true;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    int mask = 0;
    for (std::string_view n : layerNames) {
        const int layer = NameToLayer(n);
        if (layer < 0) {
            Log::Warning("Unknown layer '" + std::string(n) + "' in a layer mask");
            continue;
        }
        // Repeated names change nothing. "Water" and "UI" give 16 | 32 = 48.
        mask |= Bit(layer);
    }
    return mask;
}

}  // namespace engine
