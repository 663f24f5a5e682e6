#pragma once
// Named layers, as the project settings of the game define them. Layer numbers run 0..31; a
// layer mask is an int with bit n set for layer n (the form Raycast and GetMask use).
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kAllLayers = -1;

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view layerName);
    // Empty for a layer without a name or a number out of range.
    static std::string LayerToName(int layer);
    // Names a layer for the whole process (the game does this once at start-up). Fails with a
    // logged error for a number out of range, an empty name, or a name another layer has.
    static bool SetLayerName(int layer, std::string layerName);

    // The mask of the named layers; unknown names add nothing and are logged.
    static int GetMask(std::initializer_list<std::string_view> layerNames);
    template <class... Names>
    static int GetMask(const Names&... layerNames) {
        return GetMask({std::string_view(layerNames)...});
    }

    static bool IsValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }
    static int Bit(int layer) { return IsValidLayer(layer) ? static_cast<int>(1u << layer) : 0; }
};

}  // namespace engine
