#include "game/look/TextFitter.h"

#include <algorithm>

#include "engine/render/TextMesh.h"

namespace orbit {

float TextFitter::FittedSize(float baseSize, float maxWidth, std::size_t characters) {
    if (characters == 0) return baseSize;
    return std::min(baseSize, maxWidth / (kAdvance * static_cast<float>(characters)));
}

void TextFitter::LateUpdate() {
    if (!Text || (_fitted && Text->text == _fittedText)) return;
    _fittedText = Text->text;
    _fitted = true;
    Text->size = FittedSize(BaseSize, MaxWidth, _fittedText.size());
}

}  // namespace orbit
