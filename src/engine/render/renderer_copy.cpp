// How the renderer copies a texture to the screen: sharp where it is drawn at its own size, smooth
// where it is stretched or turned, tinted, and, on SDL's software renderer, stretched through a
// scratch target so a steady frame takes nothing from the heap.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"
#include "engine/render/sdl_color.h"

namespace engine {

void Renderer::UseFilter(SDL_Texture* texture, bool smooth) {
    const SDL_ScaleMode want = smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    SDL_ScaleMode now = want;
    if (SDL_GetTextureScaleMode(texture, &now) != 0 || now == want) return;
    // The software renderer reads the mode when the queued copies are drawn, not when they are
    // queued: the copies already waiting keep the mode they were queued with.
    SDL_RenderFlush(m_target);
    SDL_SetTextureScaleMode(texture, want);
}

void Renderer::CopyGlyph(const PlacedGlyph& glyph, const SDL_FRect& dst, Color color) {
    const SDL_Color c = ToSdl(color);
    SDL_SetTextureColorMod(glyph.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(glyph.texture, c.a);
    const SDL_Rect src{glyph.src.x, glyph.src.y, glyph.src.w, glyph.src.h};
    UseFilter(glyph.texture, static_cast<int>(dst.w) != src.w || static_cast<int>(dst.h) != src.h);
    m_record.Copy(glyph.texture, &src, dst);
}

void Renderer::CopyTinted(SDL_Texture* texture, const SDL_FRect& want, Color color) {
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // A raster made at the size drawn, give or take what the transform's arithmetic leaves over, is
    // copied at its own size: cut to a whole pixel less, the software renderer would squeeze it by
    // a column, and a texture copied now squeezed and now plain has its blitter rebuilt on the heap
    // at every switch (a door a pixel narrower on some floors than on others).
    SDL_FRect dst = want;
    if (std::fabs(dst.w - static_cast<float>(tw)) < 0.01f) dst.w = static_cast<float>(tw);
    if (std::fabs(dst.h - static_cast<float>(th)) < 0.01f) dst.h = static_cast<float>(th);
    SDL_Color c = ToSdl(color);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_Rect clip;
    SDL_RenderGetClipRect(m_target, &clip);
    if (clip.w <= 0 || clip.h <= 0) {
        clip.x = clip.y = 0;
        SDL_GetRendererOutputSize(m_target, &clip.w, &clip.h);
    }
    const float cx0 = static_cast<float>(clip.x), cy0 = static_cast<float>(clip.y);
    const float cx1 = cx0 + static_cast<float>(clip.w), cy1 = cy0 + static_cast<float>(clip.h);
    const float vx0 = std::max(dst.x, cx0), vy0 = std::max(dst.y, cy0);
    const float vx1 = std::min(dst.x + dst.w, cx1), vy1 = std::min(dst.y + dst.h, cy1);
    if (vx0 >= vx1 || vy0 >= vy1) return;  // nothing of it on screen
    const bool inside = vx0 == dst.x && vy0 == dst.y && vx1 == dst.x + dst.w && vy1 == dst.y + dst.h;
    const bool scaled = static_cast<int>(dst.w) != tw || static_cast<int>(dst.h) != th;
    if (!scaled) {
        SDL_ScaleMode mode = SDL_ScaleModeNearest;
        if (m_software && SDL_GetTextureScaleMode(texture, &mode) == 0 && mode == SDL_ScaleModeLinear) {
            CopyStretched(texture, {0, 0, tw, th}, dst);  // stretched elsewhere: see there
            return;
        }
        UseFilter(texture, false);
        m_record.Copy(texture, nullptr, dst);
        return;
    }
    if (inside) {
        const SDL_Rect whole{0, 0, tw, th};
        CopyStretched(texture, whole, dst);
        return;
    }
    // Stretched across the screen's edge, the software renderer stretches into a temporary copy of
    // the whole rectangle first (for a backdrop the tower's height, hundreds of megabytes). Only
    // the texels that reach the screen are copied.
    const float sx = static_cast<float>(tw) / dst.w, sy = static_cast<float>(th) / dst.h;
    const float visible = (vx1 - vx0) * (vy1 - vy0);
    if (visible * 4 < static_cast<float>(clip.w) * static_cast<float>(clip.h)) {
        // A small piece: stretched onto exactly the part of the screen it covers, which takes
        // nothing from the heap (the renderer's blended stretch inside the screen is slower per
        // pixel, which only a big piece would notice).
        auto nearest = [](float v, int limit) {
            return std::clamp(static_cast<int>(std::lround(v)), 0, limit);
        };
        const int x0 = nearest((vx0 - dst.x) * sx, tw), x1 = nearest((vx1 - dst.x) * sx, tw);
        const int y0 = nearest((vy0 - dst.y) * sy, th), y1 = nearest((vy1 - dst.y) * sy, th);
        const float px0 = std::ceil(vx0), py0 = std::ceil(vy0);
        const SDL_FRect part{px0, py0, std::floor(vx1) - px0, std::floor(vy1) - py0};
        if (x1 <= x0 || y1 <= y0 || part.w <= 0 || part.h <= 0) return;
        CopyStretched(texture, {x0, y0, x1 - x0, y1 - y0}, part);
        return;
    }
    // A big one: to the very places its texels would have covered, through a temporary copy
    // bounded by the screen.
    auto texel = [](float v, int limit, bool up) {
        return std::clamp(static_cast<int>(up ? std::ceil(v) : std::floor(v)), 0, limit);
    };
    const int x0 = texel((vx0 - dst.x) * sx, tw, false), x1 = texel((vx1 - dst.x) * sx, tw, true);
    const int y0 = texel((vy0 - dst.y) * sy, th, false), y1 = texel((vy1 - dst.y) * sy, th, true);
    const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
    const SDL_FRect part{dst.x + x0 / sx, dst.y + y0 / sy, (x1 - x0) / sx, (y1 - y0) / sy};
    CopyStretched(texture, src, part);
}

void Renderer::CopyStretched(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst) {
    // The software renderer's smooth stretch of a blended or tinted texture makes two temporary
    // surfaces every copy. Stretched plainly into a scratch target first (no blending, no tint:
    // the renderer's own fast path) and copied from there at its own size with the blending and
    // tint, the result is the same and nothing comes from the heap. A texture once stretched keeps
    // this way for its plain copies too: SDL's blit keeps a record of each destination a surface is
    // copied to, and a texture going now to the scratch, now to the screen adds one at every switch.
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);  // as the software renderer cuts
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    // One scratch for each way of copying it out: SDL remakes a surface's blit whenever its
    // blending or the kind of its tint changes, and that takes from the heap.
    const int way = (blend == SDL_BLENDMODE_NONE    ? 0
                     : blend == SDL_BLENDMODE_BLEND ? 1
                                                    : 2) *
                        4 +
                    (r != 255 || g != 255 || b != 255 ? 2 : 0) + (a != 255 ? 1 : 0);
    Uint32 format = 0;
    SDL_Texture* scratch = nullptr;
    if (w > 0 && h > 0 && m_software && SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) == 0)
        scratch = Scratch(m_scratches[way], format, w, h);
    if (!scratch) {
        UseFilter(texture, true);
        m_record.Copy(texture, &src, dst);
        return;
    }
    UseFilter(texture, true);
    const SDL_FRect at{dst.x, dst.y, static_cast<float>(w), static_cast<float>(h)};
    m_record.Stretch(texture, src, scratch, w, h, at, blend, {r, g, b, a});
}

SDL_Texture* Renderer::Scratch(ScratchTarget& s, Uint32 format, int w, int h) {
    static constexpr int kLargest = 4096;  // past it, the renderer's own stretch
    if (w > kLargest || h > kLargest) return nullptr;
    if (s.texture && s.format == format && w <= s.w && h <= s.h) return s.texture;
    // Grown by half again at least: a part that grows as it animates (a panel opening, a bar
    // filling) would otherwise want a new scratch, from the heap, every few frames.
    const auto grown = [](int want, int had) { return std::min(std::max(want, had + had / 2), kLargest); };
    const int newW = grown(w, s.w), newH = grown(h, s.h);
    m_record.TexturesChanging();  // the old one may be drawn from earlier in the frame
    if (s.texture) SDL_DestroyTexture(s.texture);
    s.texture = SDL_CreateTexture(m_target, format, SDL_TEXTUREACCESS_TARGET, newW, newH);
    s.format = format;
    s.w = s.texture ? newW : 0;
    s.h = s.texture ? newH : 0;
    if (s.texture) SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeNearest);
    return s.texture;
}

}  // namespace engine
