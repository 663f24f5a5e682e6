#pragma once
// Shrinks a world label so that its text fits a width: the numbers on the bricks stay inside
// their brick from "1" to "1500". Measured from the number of characters (the bold face's digits
// are about 0.7 of its height wide), only when the text changes.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class TextMesh;
}

namespace orbit {

class TextFitter : public engine::Component {
public:
    static constexpr float kAdvance = 0.7f;  // width of a digit over the text's height

    engine::TextMesh* Text = nullptr;
    float BaseSize = 0.4f;  // the label's size when its text is short enough
    float MaxWidth = 1.f;   // in the label's own units
    // When set, the largest size for 1, 2, … characters (a brick's number in the shape it has); a
    // longer text shrinks from the last in proportion to its length.
    std::vector<float> Sizes;

    // The size at which `characters` digits fit the width.
    static float FittedSize(float baseSize, float maxWidth, std::size_t characters);
    // The same, held to Sizes too.
    float SizeFor(std::size_t characters) const;

    void LateUpdate() override;
    void Start() override { LateUpdate(); }

private:
    std::string _fittedText;
    bool _fitted = false;
};

}  // namespace orbit
