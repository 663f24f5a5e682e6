/*
 * Sizes a label by its character count, taking the smallest of the base size, the width limit and
 * the optional size table.
 */
#include "game/look/TextFitter.h"

#include <algorithm>

#include "engine/render/TextMesh.h"

namespace orbit {

float TextFitter::FittedSize(float baseSize, float maxWidth, std::size_t characters) {
    if (characters == 0) return baseSize;
    return std::min(baseSize, maxWidth / (kAdvance * static_cast<float>(characters)));
}

float TextFitter::SizeFor(std::size_t characters) const {
    float size = FittedSize(BaseSize, MaxWidth, characters);
    if (!Sizes.empty() && characters > 0) {
        const std::size_t known = std::min(characters, Sizes.size());
        // With Sizes {0.4, 0.3} and three characters, the limit is 0.3 * 2 / 3 = 0.2.
        size = std::min(size, Sizes[known - 1] * static_cast<float>(known) / static_cast<float>(characters));
    }
    return size;
}

void TextFitter::LateUpdate() {
    // _fitted lets the first pass run even when the text is empty.
    if (!Text || (_fitted && Text->text == _fittedText)) return;
    _fittedText = Text->text;
    _fitted = true;
    Text->size = SizeFor(_fittedText.size());
}

}  // namespace orbit
