#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "engine/core/Check.h"
#include "engine/log/Log.h"
#include "engine/render/RichText.h"

namespace engine {

namespace {

constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kDejaVuRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Labels not drawn for this many frames give their texture back.
constexpr long kTextIdleFrames = 90;
constexpr std::size_t kMostCachedTexts = 2048;
// The glyph atlas starts small and doubles when a glyph no longer fits, up to the largest size;
// full at that size, it starts over. A screen's worth of labels fits in the first size or two.
constexpr int kFirstAtlasSize = 512;
constexpr int kLargestAtlasSize = 2048;
// Full, the atlas doubles only when the glyphs drawn in this frame and the last one take more
// than half of it: otherwise it is mostly sizes no longer drawn (a hit brick's number passes
// through many sizes as it squashes) and starts over empty at its size, which keeps a long game
// from ending with the largest atlas.
constexpr long kLiveGlyphFrames = 1;
// An opaque run of triangles covering this share of the output is drawn without blending.
constexpr float kOpaqueRunShare = 1.f / 16;
// Rows of transparent pixels cleared at once in a new atlas.
constexpr int kClearRows = 64;

// Next code point of UTF-8 text; a broken sequence reads as U+FFFD.
std::uint32_t NextCodePoint(const std::string& s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    std::uint32_t cp = c & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A whole label with its rim: the label's glyphs (`label`, white for a plain label, whose colour
// `tint` then gives, or in its own colours for a marked-up one) over a rim `rim` pixels wide all
// round them in `rimColor`, the rim soft at its outer edge as the stroker's is. The rim grows the
// picture by `rim` on every side; its colours are in the picture.
SDL_Surface* WithRim(SDL_Surface* label, int rim, bool plain, Color tint, Color rimColor) {
    const SdlHandle<SDL_Surface> in(SDL_ConvertSurfaceFormat(label, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!in) return nullptr;
    const int w = in->w, h = in->h, ow = w + 2 * rim, oh = h + 2 * rim;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    auto pixel = [](const SDL_Surface* s, int x, int y) {
        return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    };
    auto alpha = [&](int x, int y) {  // the label's coverage at a pixel of the output
        x -= rim;
        y -= rim;
        return x < 0 || y < 0 || x >= w || y >= h ? 0.f
                                                  : static_cast<float>(pixel(in.get(), x, y) >> 24) / 255.f;
    };
    // The disc the rim reaches, each offset with how much of it a pixel there takes.
    struct Reach {
        int dx, dy;
        float weight;
    };
    std::vector<Reach> disc;
    for (int dy = -rim - 1; dy <= rim + 1; ++dy)
        for (int dx = -rim - 1; dx <= rim + 1; ++dx) {
            const float weight = std::clamp(
                static_cast<float>(rim) + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.f, 1.f);
            if (weight > 0) disc.push_back({dx, dy, weight});
        }
    Uint32* dst = static_cast<Uint32*>(out->pixels);
    const int stride = out->pitch / 4;
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            float around = 0;
            for (const Reach& r : disc) around = std::max(around, alpha(x + r.dx, y + r.dy) * r.weight);
            const float a = alpha(x, y), ra = around * rimColor.a;
            const float outA = a + (1 - a) * ra;
            Uint32 value = 0;
            if (outA > 0) {
                float gr = tint.r, gg = tint.g, gb = tint.b;
                if (a > 0) {
                    const Uint32 p = pixel(in.get(), x - rim, y - rim);
                    const float k = plain ? 1.f : 1.f / 255.f;
                    gr = plain ? tint.r : static_cast<float>((p >> 16) & 0xFF) * k;
                    gg = plain ? tint.g : static_cast<float>((p >> 8) & 0xFF) * k;
                    gb = plain ? tint.b : static_cast<float>(p & 0xFF) * k;
                }
                auto mix = [&](float glyph, float edge) { return (a * glyph + (1 - a) * ra * edge) / outA; };
                value = (Uint32{Byte(outA)} << 24) | (Uint32{Byte(mix(gr, rimColor.r))} << 16) |
                        (Uint32{Byte(mix(gg, rimColor.g))} << 8) | Uint32{Byte(mix(gb, rimColor.b))};
            }
            dst[y * stride + x] = value;
        }
    return out;
}

}  // namespace

void SdlFree::operator()(SDL_Window* window) const noexcept {
    SDL_DestroyWindow(window);
}
void SdlFree::operator()(SDL_Renderer* renderer) const noexcept {
    SDL_DestroyRenderer(renderer);
}
void SdlFree::operator()(SDL_Texture* texture) const noexcept {
    SDL_DestroyTexture(texture);
}
void SdlFree::operator()(SDL_Surface* surface) const noexcept {
    SDL_FreeSurface(surface);
}
void SdlFree::operator()(TTF_Font* font) const noexcept {
    TTF_CloseFont(font);
}

SdlRenderer::Libraries::~Libraries() {
    IMG_Quit();
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Result<std::unique_ptr<SdlRenderer>> SdlRenderer::Create(const SdlRendererOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Fail(std::string("no video driver: ") + SDL_GetError());
    if (TTF_Init() != 0) {
        std::string why = std::string("the font library did not start: ") + TTF_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Fail(why);
    }
    IMG_Init(IMG_INIT_PNG);
    // From here on the renderer owns the libraries: a failure below shuts them down with it.
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->boldPath_ = options.boldFont.empty() ? kDejaVuBold : options.boldFont;
    r->regularPath_ = options.regularFont.empty() ? kDejaVuRegular : options.regularFont;
    if (!std::filesystem::exists(r->regularPath_)) r->regularPath_ = r->boldPath_;
    if (!std::filesystem::exists(r->boldPath_))
        return Fail("font not found: " + r->boldPath_ + " (install fonts-dejavu-core)");
    // Everything is drawn in painter's order with blending: no depth or stencil test, no
    // multisampling (edges are feathered in the geometry). Without asking, the window's GL surface
    // gets a depth buffer the size of the window that is never read.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    r->window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags));
    if (!r->window_) return Fail(std::string("the window did not open: ") + SDL_GetError());
    Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (options.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
    r->renderer_.reset(SDL_CreateRenderer(r->window_.get(), -1, rflags));
    if (!r->renderer_) r->renderer_.reset(SDL_CreateRenderer(r->window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!r->renderer_) return Fail(std::string("no renderer for the window: ") + SDL_GetError());
    SDL_SetRenderDrawBlendMode(r->renderer_.get(), SDL_BLENDMODE_BLEND);
    r->keepLastFrame_ = options.keepLastFrame;
    r->requestedW_ = options.width;
    r->requestedH_ = options.height;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r->renderer_.get(), &info) == 0)
        Log::Info(std::string("Renderer: SDL ") + info.name + " on " + SDL_GetCurrentVideoDriver());
    return r;
}

// The members free themselves: textures and fonts, then the renderer, the window and the libraries.
SdlRenderer::~SdlRenderer() = default;

int SdlRenderer::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    return w;
}

int SdlRenderer::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    return h;
}

void SdlRenderer::Resize(int w, int h) {
    if (w <= 0 || h <= 0 || (w == requestedW_ && h == requestedH_)) return;
    requestedW_ = w;
    requestedH_ = h;
    SDL_SetWindowSize(window_.get(), w, h);
}

void SdlRenderer::KeepLastFrame(bool keep) {
    ORBIT_ASSERT(!inFrame_);
    keepLastFrame_ = keep;
    if (!keep) {
        target_.reset();
        targetW_ = targetH_ = 0;
        frameReady_ = false;
    }
}

bool SdlRenderer::EnsureTarget() {
    const int w = width(), h = height();
    if (target_ && w == targetW_ && h == targetH_) return true;
    target_.reset();
    target_.reset(
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
    targetW_ = w;
    targetH_ = h;
    frameReady_ = false;
    return target_ != nullptr;
}

void SdlRenderer::BeginFrame(Color clear) {
    ORBIT_ASSERT(!inFrame_);  // every frame begun is ended before the next one
    currentStats_ = {};
    const auto start = Clock::now();
    ++frame_;
    inFrame_ = true;
    if (keepLastFrame_ && EnsureTarget()) {
        SDL_SetRenderTarget(renderer_.get(), target_.get());
        outputH_ = targetH_;
    } else {
        outputH_ = height();
    }
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_.get(), Byte(clear.r), Byte(clear.g), Byte(clear.b), 255);
    SDL_RenderClear(renderer_.get());
    currentStats_.submitMilliseconds += Since(start);
}

void SdlRenderer::DrawTriangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices) {
    if (indices.empty() || vertices.empty()) return;
    FlushTextBatch();
    const auto start = Clock::now();
    const float h = OutputHeight();
    xy_.resize(vertices.size() * 2);
    rgba_.resize(vertices.size() * 4);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        xy_[2 * i] = v.position.x;
        xy_[2 * i + 1] = h - v.position.y;  // our y grows upwards, SDL's downwards
        rgba_[4 * i] = Byte(v.color.r);
        rgba_[4 * i + 1] = Byte(v.color.g);
        rgba_[4 * i + 2] = Byte(v.color.b);
        rgba_[4 * i + 3] = Byte(v.color.a);
    }
    // Triangles [from, to) of the batch, blended or not.
    auto submit = [&](std::size_t from, std::size_t to, bool blend) {
        if (from == to) return;
        if (!blend) SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
        SDL_RenderGeometryRaw(renderer_.get(), nullptr, xy_.data(), 2 * sizeof(float),
                              reinterpret_cast<const SDL_Color*>(rgba_.data()), 4, nullptr, 0,
                              static_cast<int>(vertices.size()), indices.data() + 3 * from,
                              static_cast<int>(3 * (to - from)), sizeof(int));
        if (!blend) SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
        ++currentStats_.drawCalls;
    };
    // A big run of opaque triangles (the play field, a panel) goes out without blending. The
    // pixels are the same (alpha 1 blends to the source exactly), but a software rasteriser then
    // need not read the frame back under it, and drops what was drawn before on the tiles it
    // covers whole. Small opaque runs stay in the blended call: another call would cost more.
    auto opaque = [&](std::size_t t) {
        return rgba_[4 * indices[3 * t] + 3] == 255 && rgba_[4 * indices[3 * t + 1] + 3] == 255 &&
               rgba_[4 * indices[3 * t + 2] + 3] == 255;
    };
    auto area = [&](std::size_t t) {
        const float* a = &xy_[2 * indices[3 * t]];
        const float* b = &xy_[2 * indices[3 * t + 1]];
        const float* c = &xy_[2 * indices[3 * t + 2]];
        return std::abs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) * 0.5f;
    };
    const float bigRun = kOpaqueRunShare * h * static_cast<float>(width());
    const std::size_t triangles = indices.size() / 3;
    std::size_t blendedFrom = 0;
    for (std::size_t t = 0; t < triangles;) {
        if (!opaque(t)) {
            ++t;
            continue;
        }
        std::size_t end = t;
        float covered = 0;
        for (; end < triangles && opaque(end); ++end) covered += area(end);
        if (covered >= bigRun) {
            submit(blendedFrom, t, true);
            submit(t, end, false);
            blendedFrom = end;
        }
        t = end;
    }
    submit(blendedFrom, triangles, true);
    currentStats_.triangles += static_cast<int>(indices.size() / 3);
    currentStats_.vertices += static_cast<int>(vertices.size());
    currentStats_.submitMilliseconds += Since(start);
}

TTF_Font* SdlRenderer::Font(int pixels, bool bold, bool italic) {
    pixels = std::clamp(pixels, 4, 400);
    const auto key = std::make_tuple(pixels, bold, italic);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    SdlHandle<TTF_Font> f(TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixels));
    if (!f) {
        Log::Error(std::string("Font did not open: ") + TTF_GetError());
    } else {
        if (italic) TTF_SetFontStyle(f.get(), TTF_STYLE_ITALIC);
        TTF_SetFontHinting(f.get(), TTF_HINTING_LIGHT);
    }
    return (fonts_[key] = std::move(f)).get();
}

SdlHandle<SDL_Surface> SdlRenderer::RenderLabel(const TextDraw& t) {
    const int px = static_cast<int>(std::lround(t.pixelSize));
    const SDL_Color white{255, 255, 255, 255};
    if (!HasRichText(t.text)) {
        TTF_Font* font = Font(px, t.bold, false);
        if (!font) return nullptr;
        int tw = 0, th = 0;
        TTF_SizeUTF8(font, t.text.c_str(), &tw, &th);
        const bool multiline = t.text.find('\n') != std::string::npos;
        const int wrap = t.wrap && t.boxSize.x >= 1 ? static_cast<int>(t.boxSize.x) : 0;
        if (!multiline && (wrap == 0 || tw <= wrap))
            return SdlHandle<SDL_Surface>(TTF_RenderUTF8_Blended(font, t.text.c_str(), white));
        TTF_SetFontWrappedAlign(font, t.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                      : t.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                    : TTF_WRAPPED_ALIGN_CENTER);
        return SdlHandle<SDL_Surface>(
            TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), white, static_cast<Uint32>(wrap)));
    }
    // Marked-up text: each run in its own font and colour, lines broken at '\n'.
    struct Piece {
        SdlHandle<SDL_Surface> surface;
        int line;
    };
    std::vector<Piece> pieces;
    std::vector<int> lineW(1, 0), lineH(1, 0);
    const SDL_Color base{Byte(t.color.r), Byte(t.color.g), Byte(t.color.b), 255};
    for (const TextRun& run : ParseRichText(t.text)) {
        const int size = run.size > 0 ? static_cast<int>(std::lround(run.size * t.markupScale)) : px;
        TTF_Font* font = Font(size, t.bold || run.bold, run.italic);
        if (!font) continue;
        SDL_Color c = base;
        if (run.color) c = {Byte(run.color->r), Byte(run.color->g), Byte(run.color->b), Byte(run.color->a)};
        std::size_t from = 0;
        while (from <= run.text.size()) {
            const std::size_t nl = run.text.find('\n', from);
            const std::string part =
                run.text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
            if (!part.empty()) {
                if (SdlHandle<SDL_Surface> s{TTF_RenderUTF8_Blended(font, part.c_str(), c)}) {
                    lineW.back() += s->w;
                    lineH.back() = std::max(lineH.back(), s->h);
                    pieces.push_back({std::move(s), static_cast<int>(lineW.size()) - 1});
                }
            } else {
                lineH.back() = std::max(lineH.back(), TTF_FontHeight(font));
            }
            if (nl == std::string::npos) break;
            lineW.push_back(0);
            lineH.push_back(0);
            from = nl + 1;
        }
    }
    int totalW = 1, totalH = 0;
    for (std::size_t i = 0; i < lineW.size(); ++i) {
        totalW = std::max(totalW, lineW[i]);
        totalH += lineH[i];
    }
    SdlHandle<SDL_Surface> out(
        SDL_CreateRGBSurfaceWithFormat(0, totalW, std::max(totalH, 1), 32, SDL_PIXELFORMAT_ARGB8888));
    if (out) {
        SDL_FillRect(out.get(), nullptr, 0);
        std::vector<int> x(lineW.size()), y(lineW.size(), 0);
        for (std::size_t i = 0; i < lineW.size(); ++i) {
            x[i] = t.align == TextAlign::Left    ? 0
                   : t.align == TextAlign::Right ? totalW - lineW[i]
                                                 : (totalW - lineW[i]) / 2;
            if (i > 0) y[i] = y[i - 1] + lineH[i - 1];
        }
        for (const Piece& p : pieces) {
            const auto line = static_cast<std::size_t>(p.line);
            SDL_Rect dst{x[line], y[line] + (lineH[line] - p.surface->h), p.surface->w, p.surface->h};
            SDL_SetSurfaceBlendMode(p.surface.get(), SDL_BLENDMODE_NONE);
            SDL_BlitSurface(p.surface.get(), nullptr, out.get(), &dst);
            x[line] += p.surface->w;
        }
    }
    return out;
}

void SdlRenderer::DrawText(const TextDraw& t) {
    if (t.text.empty() || t.pixelSize < 1) return;
    if (DrawTextFromAtlas(t)) return;
    FlushTextBatch();
    const auto start = Clock::now();
    const int wrap = t.wrap && t.boxSize.x >= 1 ? static_cast<int>(t.boxSize.x) : 0;
    // The label's key: its text and all its picture depends on, built in a buffer kept from frame
    // to frame. Markup bakes its colours in, so a text that may hold some keys its colour too; the
    // markup itself is read only when the label is new.
    const bool mayBeRich = t.text.find('<') != std::string::npos;
    // A rimmed label's colours are in its picture, the rim's and the glyphs' (whatever its text).
    const int rim = t.outlinePixels > 0 && t.outlineColor.a > 0 ? std::min(t.outlinePixels, 127) : 0;
    std::string& key = textKey_;
    auto number = [&key](long v) {
        char digits[24];
        key.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    };
    key.assign(t.text);
    key += '\x1f';
    number(std::lround(t.pixelSize));
    key += t.bold ? 'b' : 'r';
    number(wrap);
    key += static_cast<char>('0' + static_cast<int>(t.align));
    if (mayBeRich || rim > 0) {
        for (float channel : {t.color.r, t.color.g, t.color.b}) {
            number(Byte(channel));
            key += ',';
        }
        number(std::lround(t.markupScale * 100));
    }
    if (rim > 0) {
        key += 'o';
        number(rim);
        for (float channel : {t.outlineColor.r, t.outlineColor.g, t.outlineColor.b, t.outlineColor.a}) {
            key += ',';
            number(Byte(channel));
        }
    }
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        SdlHandle<SDL_Surface> surface = RenderLabel(t);
        if (!surface) return;
        const bool rich = mayBeRich && HasRichText(t.text);
        if (rim > 0) {
            surface.reset(WithRim(surface.get(), rim, !rich, t.color, t.outlineColor));
            if (!surface) return;
        }
        SdlHandle<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer_.get(), surface.get()));
        if (!texture) return;
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        it = texts_
                 .emplace(key, CachedText{std::move(texture), surface->w, surface->h, frame_, rich || rim > 0,
                                          rim})
                 .first;
    }
    CachedText& c = it->second;
    c.lastFrame = frame_;
    if (c.baked)
        SDL_SetTextureColorMod(c.texture.get(), 255, 255, 255);
    else
        SDL_SetTextureColorMod(c.texture.get(), Byte(t.color.r), Byte(t.color.g), Byte(t.color.b));
    SDL_SetTextureAlphaMod(c.texture.get(), Byte(t.color.a));

    const float screenH = OutputHeight();
    float x = t.origin.x, yTop = screenH - (t.origin.y + t.boxSize.y);  // top of the box, SDL's way up
    // The glyphs are placed as without a rim; the rim reaches out past them.
    const float pad = static_cast<float>(c.rim), inW = static_cast<float>(c.w) - 2 * pad,
                inH = static_cast<float>(c.h) - 2 * pad;
    if (t.align == TextAlign::Center) x += (t.boxSize.x - inW) * 0.5f;
    if (t.align == TextAlign::Right) x += t.boxSize.x - inW;
    if (t.valign == TextVAlign::Middle) yTop += (t.boxSize.y - inH) * 0.5f;
    if (t.valign == TextVAlign::Bottom) yTop += t.boxSize.y - inH;
    const SDL_FRect dst{std::round(x) - pad, std::round(yTop) - pad, static_cast<float>(c.w),
                        static_cast<float>(c.h)};
    if (t.clip) {
        const SDL_Rect clip{static_cast<int>(std::floor(t.clipMin.x)),
                            static_cast<int>(std::floor(screenH - t.clipMax.y)),
                            static_cast<int>(std::ceil(t.clipMax.x - t.clipMin.x)),
                            static_cast<int>(std::ceil(t.clipMax.y - t.clipMin.y))};
        SDL_RenderSetClipRect(renderer_.get(), &clip);
    }
    SDL_RenderCopyF(renderer_.get(), c.texture.get(), nullptr, &dst);
    if (t.clip) SDL_RenderSetClipRect(renderer_.get(), nullptr);
    ++currentStats_.drawCalls;
    ++currentStats_.texts;
    currentStats_.triangles += 2;
    currentStats_.submitMilliseconds += Since(start);
}

void SdlRenderer::SetClip(bool on, Vec2 min, Vec2 max) {
    if (!on) {
        SDL_RenderSetClipRect(renderer_.get(), nullptr);
        return;
    }
    const float screenH = OutputHeight();
    const SDL_Rect clip{static_cast<int>(std::floor(min.x)), static_cast<int>(std::floor(screenH - max.y)),
                        static_cast<int>(std::ceil(max.x - min.x)),
                        static_cast<int>(std::ceil(max.y - min.y))};
    SDL_RenderSetClipRect(renderer_.get(), &clip);
}

bool SdlRenderer::EnsureAtlas() {
    return atlas_ || StartAtlas(kFirstAtlasSize);
}

bool SdlRenderer::StartAtlas(int size) {
    // What is batched refers to the old atlas: it goes out first.
    FlushTextBatch();
    atlas_.reset();
    atlas_.reset(
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size));
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfH_ = 0;
    ++atlasGeneration_;
    if (!atlas_) {
        atlasSize_ = 0;
        return false;
    }
    atlasSize_ = size;
    SDL_SetTextureBlendMode(atlas_.get(), SDL_BLENDMODE_BLEND);
    // A new texture's pixels are undefined: the gaps between glyphs must read as transparent.
    const std::vector<Uint32> clear(static_cast<std::size_t>(size) * kClearRows, 0);
    for (int y = 0; y < size; y += kClearRows) {
        const SDL_Rect rows{0, y, size, std::min(kClearRows, size - y)};
        SDL_UpdateTexture(atlas_.get(), &rows, clear.data(), size * 4);
    }
    return true;
}

const SdlRenderer::Glyph* SdlRenderer::GlyphFor(TTF_Font* font, int pixels, bool bold, std::uint32_t cp,
                                                int rim) {
    rim = std::clamp(rim, 0, 127);
    const std::uint64_t key = (static_cast<std::uint64_t>(pixels) << 40) |
                              (static_cast<std::uint64_t>(rim) << 33) |
                              (static_cast<std::uint64_t>(bold) << 32) | cp;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) {
        it->second.lastFrame = frame_;
        return &it->second;
    }
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return nullptr;
    // The outline comes from the same font with SDL_ttf's stroker on, for this one glyph.
    if (rim > 0) TTF_SetFontOutline(font, rim);
    const SdlHandle<SDL_Surface> rendered(TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255}));
    if (rim > 0) TTF_SetFontOutline(font, 0);
    if (!rendered) return nullptr;
    const SdlHandle<SDL_Surface> argb(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return nullptr;
    const int w = argb->w, h = argb->h;
    if (w + 2 > kLargestAtlasSize || h + 2 > kLargestAtlasSize) return nullptr;
    while (w + 2 > atlasSize_ || h + 2 > atlasSize_)
        if (!StartAtlas(atlasSize_ * 2)) return nullptr;
    if (shelfX_ + w + 1 > atlasSize_) {
        shelfX_ = 0;
        shelfY_ += shelfH_ + 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > atlasSize_) {
        // Full: a bigger atlas when what is on screen crowds it (else, or at the largest size, the
        // same one over); either way empty, and what was drawn so far this frame has gone out already.
        long long live = 0;
        for (const auto& [k, g] : glyphs_)
            if (frame_ - g.lastFrame <= kLiveGlyphFrames) live += static_cast<long long>(g.w + 1) * (g.h + 1);
        const bool crowded = live * 2 > static_cast<long long>(atlasSize_) * atlasSize_;
        if (!StartAtlas(crowded ? std::min(atlasSize_ * 2, kLargestAtlasSize) : atlasSize_)) return nullptr;
    }
    const SDL_Rect at{shelfX_, shelfY_, w, h};
    SDL_UpdateTexture(atlas_.get(), &at, argb->pixels, argb->pitch);
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return &(glyphs_[key] = Glyph{at.x, at.y, w, h, advance, frame_});
}

bool SdlRenderer::DrawTextFromAtlas(const TextDraw& t) {
    if (t.text.find_first_of("<\n") != std::string::npos || !EnsureAtlas()) return false;
    const int px = std::clamp(static_cast<int>(std::lround(t.pixelSize)), 4, 400);
    TTF_Font* font = Font(px, t.bold, false);
    if (!font) return false;
    const int wrap = t.wrap && t.boxSize.x >= 1 ? static_cast<int>(t.boxSize.x) : 0;
    const auto start = Clock::now();
    // Lay the line out first: the width decides where it starts.
    struct Placed {
        const Glyph* glyph;
        const Glyph* rim;  // its outline, for an outlined label
        int x;
    };
    static thread_local std::vector<Placed> line;
    int pen = 0;
    const int rim = t.outlinePixels > 0 && t.outlineColor.a > 0 ? std::min(t.outlinePixels, 127) : 0;
    // A full atlas starts over while a line is laid out; then the line is laid out again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int generation = atlasGeneration_;
        line.clear();
        pen = 0;
        std::uint32_t previous = 0;
        for (std::size_t i = 0; i < t.text.size();) {
            const std::uint32_t cp = NextCodePoint(t.text, i);
            if (previous) pen += TTF_GetFontKerningSizeGlyphs32(font, previous, cp);
            const Glyph* g = GlyphFor(font, px, t.bold, cp);
            if (!g) return false;
            const Glyph* r = rim > 0 ? GlyphFor(font, px, t.bold, cp, rim) : nullptr;
            if (rim > 0 && !r) return false;
            line.push_back({g, r, pen});
            pen += g->advance;
            previous = cp;
        }
        if (generation == atlasGeneration_) break;
        if (attempt == 1) return false;
    }
    if (wrap > 0 && pen > wrap) return false;  // needs breaking into lines
    const float lineH = static_cast<float>(TTF_FontHeight(font));
    const float screenH = OutputHeight();
    float x = t.origin.x, yTop = screenH - (t.origin.y + t.boxSize.y);
    if (t.align == TextAlign::Center) x += (t.boxSize.x - static_cast<float>(pen)) * 0.5f;
    if (t.align == TextAlign::Right) x += t.boxSize.x - static_cast<float>(pen);
    if (t.valign == TextVAlign::Middle) yTop += (t.boxSize.y - lineH) * 0.5f;
    if (t.valign == TextVAlign::Bottom) yTop += t.boxSize.y - lineH;
    x = std::round(x);
    yTop = std::round(yTop);

    if (t.clip) {
        FlushTextBatch();
        SetClip(true, t.clipMin, t.clipMax);
    }
    const float inv = 1.f / static_cast<float>(atlasSize_);
    auto quad = [&](const Glyph& g, float x0, float y0, const Uint8(&rgba)[4]) {
        const float x1 = x0 + static_cast<float>(g.w), y1 = y0 + static_cast<float>(g.h);
        const float u0 = static_cast<float>(g.x) * inv, v0 = static_cast<float>(g.y) * inv;
        const float u1 = static_cast<float>(g.x + g.w) * inv, v1 = static_cast<float>(g.y + g.h) * inv;
        const int first = static_cast<int>(textXy_.size() / 2);
        textXy_.insert(textXy_.end(), {x0, y0, x1, y0, x1, y1, x0, y1});
        textUv_.insert(textUv_.end(), {u0, v0, u1, v0, u1, v1, u0, v1});
        for (int k = 0; k < 4; ++k) textRgba_.insert(textRgba_.end(), rgba, rgba + 4);
        textIdx_.insert(textIdx_.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    };
    // The whole label's rim first, so no glyph's outline covers its neighbour, then the glyphs.
    if (rim > 0) {
        const Uint8 rimRgba[4] = {Byte(t.outlineColor.r), Byte(t.outlineColor.g), Byte(t.outlineColor.b),
                                  Byte(t.outlineColor.a * t.color.a)};
        const float shift = static_cast<float>(rim);
        for (const Placed& p : line) quad(*p.rim, x + static_cast<float>(p.x) - shift, yTop - shift, rimRgba);
    }
    const Uint8 rgba[4] = {Byte(t.color.r), Byte(t.color.g), Byte(t.color.b), Byte(t.color.a)};
    for (const Placed& p : line) quad(*p.glyph, x + static_cast<float>(p.x), yTop, rgba);
    ++batchedTexts_;
    ++currentStats_.texts;
    currentStats_.submitMilliseconds += Since(start);
    if (t.clip) {
        FlushTextBatch();
        SetClip(false, {}, {});
    }
    return true;
}

void SdlRenderer::FlushTextBatch() {
    if (textIdx_.empty()) {
        batchedTexts_ = 0;
        return;
    }
    const auto start = Clock::now();
    SDL_RenderGeometryRaw(renderer_.get(), atlas_.get(), textXy_.data(), 2 * sizeof(float),
                          reinterpret_cast<const SDL_Color*>(textRgba_.data()), 4, textUv_.data(),
                          2 * sizeof(float), static_cast<int>(textXy_.size() / 2), textIdx_.data(),
                          static_cast<int>(textIdx_.size()), sizeof(int));
    ++currentStats_.drawCalls;
    currentStats_.triangles += static_cast<int>(textIdx_.size() / 3);
    currentStats_.vertices += static_cast<int>(textXy_.size() / 2);
    textXy_.clear();
    textUv_.clear();
    textRgba_.clear();
    textIdx_.clear();
    batchedTexts_ = 0;
    currentStats_.submitMilliseconds += Since(start);
}

SDL_Texture* SdlRenderer::Picture(const ImageDraw& image) {
    const std::string& path = image.image;
    auto it = pictures_.find(path);
    if (it != pictures_.end()) return it->second.get();
    SdlHandle<SDL_Texture> t;
    if (image.bytes) {
        // The renderer reads the bytes while it decodes them and frees the reader (the last 1).
        SDL_RWops* reader = SDL_RWFromConstMem(image.bytes->data(), static_cast<int>(image.bytes->size()));
        if (reader) t.reset(IMG_LoadTexture_RW(renderer_.get(), reader, 1));
    } else {
        t.reset(IMG_LoadTexture(renderer_.get(), path.c_str()));
    }
    if (!t) Log::Warning("Picture '" + path + "' did not load: " + IMG_GetError());
    return (pictures_[path] = std::move(t)).get();
}

void SdlRenderer::ForgetPictures(const std::string& prefix) {
    std::erase_if(pictures_,
                  [&](const auto& entry) { return entry.first.compare(0, prefix.size(), prefix) == 0; });
}

void SdlRenderer::DrawImage(const ImageDraw& image) {
    FlushTextBatch();
    const auto start = Clock::now();
    SDL_Texture* texture = Picture(image);
    const float h = OutputHeight();
    if (image.round) {
        // A fan over the ellipse inside the quad; a point at (u, v) of the quad takes the texture
        // at (u, 1 - v), as the corners do below.
        constexpr int kSegments = 48;
        const Vec2 origin = image.corners[0];
        const Vec2 across = image.corners[1] - image.corners[0];
        const Vec2 up = image.corners[3] - image.corners[0];
        const SDL_Color c{Byte(image.color.r), Byte(image.color.g), Byte(image.color.b), Byte(image.color.a)};
        auto at = [&](float u, float w) {
            const Vec2 p = origin + across * u + up * w;
            return SDL_Vertex{{p.x, h - p.y}, c, {u, 1 - w}};
        };
        SDL_Vertex fan[kSegments + 2];
        int indices[3 * kSegments];
        fan[0] = at(0.5f, 0.5f);
        for (int i = 0; i <= kSegments; ++i) {
            const float t = 6.28318530718f * static_cast<float>(i) / kSegments;
            fan[i + 1] = at(0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t));
            if (i > 0) {
                indices[3 * (i - 1)] = 0;
                indices[3 * (i - 1) + 1] = i;
                indices[3 * (i - 1) + 2] = i + 1;
            }
        }
        SDL_RenderGeometry(renderer_.get(), texture, fan, kSegments + 2, indices, 3 * kSegments);
        ++currentStats_.drawCalls;
        ++currentStats_.images;
        currentStats_.triangles += kSegments;
        currentStats_.submitMilliseconds += Since(start);
        return;
    }
    SDL_Vertex v[4];
    static constexpr float kUv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const SDL_Color c{Byte(image.color.r), Byte(image.color.g), Byte(image.color.b), Byte(image.color.a)};
    for (int i = 0; i < 4; ++i)
        v[i] = {{image.corners[i].x, h - image.corners[i].y}, c, {kUv[i][0], kUv[i][1]}};
    static constexpr int kIdx[6] = {0, 1, 2, 0, 2, 3};
    if (image.clip) SetClip(true, image.clipMin, image.clipMax);
    SDL_RenderGeometry(renderer_.get(), texture, v, 4, kIdx, 6);  // a missing picture shows as its colour
    if (image.clip) SetClip(false, {}, {});
    ++currentStats_.drawCalls;
    ++currentStats_.images;
    currentStats_.triangles += 2;
    currentStats_.submitMilliseconds += Since(start);
}

void SdlRenderer::EndFrame() {
    FlushTextBatch();
    const auto start = Clock::now();
    if (target_) {
        SDL_SetRenderTarget(renderer_.get(), nullptr);
        SDL_RenderCopy(renderer_.get(), target_.get(), nullptr, nullptr);
        frameReady_ = true;
    }
    SDL_RenderPresent(renderer_.get());
    inFrame_ = false;
    // Labels that went away give their textures back.
    if (texts_.size() > 64) {
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (frame_ - it->second.lastFrame > kTextIdleFrames || texts_.size() > kMostCachedTexts)
                it = texts_.erase(it);
            else
                ++it;
        }
    }
    currentStats_.submitMilliseconds += Since(start);
    lastStats_ = currentStats_;
}

Result<void> SdlRenderer::Screenshot(const std::string& path) {
    if (!keepLastFrame_)
        return Fail("this window does not keep its frames (it draws straight to the screen)");
    if (!target_ || !frameReady_) return Fail("no frame has been drawn yet");
    if (inFrame_) return Fail("a frame is being drawn");
    const SdlHandle<SDL_Surface> shot(
        SDL_CreateRGBSurfaceWithFormat(0, targetW_, targetH_, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!shot) return Fail(SDL_GetError());
    SDL_SetRenderTarget(renderer_.get(), target_.get());
    const int read =
        SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch);
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    if (read != 0) return Fail(std::string("the frame could not be read: ") + SDL_GetError());
    if (IMG_SavePNG(shot.get(), path.c_str()) != 0)
        return Fail("the PNG could not be written to '" + path + "': " + IMG_GetError());
    return Ok();
}

}  // namespace engine
