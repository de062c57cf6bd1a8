#include "engine/render/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

#include "engine/data/data_file.h"
#include "engine/log.h"

namespace engine {

namespace {

// Value of attribute `name` inside the tag text, or empty.
std::string_view Attribute(std::string_view tag, std::string_view name) {
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        bool startsWord = at == 0 || tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' ||
                          tag[at - 1] == '\r';
        size_t p = at + name.size();
        while (p < tag.size() && tag[p] == ' ') ++p;
        if (startsWord && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && tag[p] == ' ') ++p;
            if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) return {};
            char quote = tag[p++];
            size_t end = tag.find(quote, p);
            if (end == std::string_view::npos) return {};
            return tag.substr(p, end - p);
        }
        at = p;
    }
    return {};
}

// Leading number of a length such as "120", "120px" or "12.5"; 0 for percentages and nonsense.
float Length(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    float v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc()) return 0;
    std::string_view unit(r.ptr, static_cast<size_t>(s.data() + s.size() - r.ptr));
    if (!unit.empty() && unit != "px") return 0;
    return v > 0 ? v : 0;
}

// Whether the rasterizer's own idea of the picture's size is naturalSize: both sides given in
// pixels, or neither and a viewBox.
bool RasterizerSeesSize(std::string_view svg) {
    size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return false;
    size_t close = svg.find('>', open);
    std::string_view tag = svg.substr(open + 4, close == std::string_view::npos ? close : close - open - 4);
    const std::string_view w = Attribute(tag, "width"), h = Attribute(tag, "height");
    if (!w.empty() || !h.empty()) return Length(w) > 0 && Length(h) > 0;
    return !Attribute(tag, "viewBox").empty() && SpriteCache::DeclaredSize(svg).x > 0;
}

}  // namespace

Vector2 SpriteCache::DeclaredSize(std::string_view svg) {
    size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return {0, 0};
    size_t close = svg.find('>', open);
    std::string_view tag = svg.substr(open + 4, close == std::string_view::npos ? close : close - open - 4);
    float w = Length(Attribute(tag, "width")), h = Length(Attribute(tag, "height"));
    std::string_view box = Attribute(tag, "viewBox");
    float vb[4] = {0, 0, 0, 0};
    int n = 0;
    for (const char* p = box.data(); n < 4 && p < box.data() + box.size();) {
        while (p < box.data() + box.size() && (*p == ' ' || *p == ',')) ++p;
        auto r = std::from_chars(p, box.data() + box.size(), vb[n]);
        if (r.ec != std::errc()) break;
        p = r.ptr;
        ++n;
    }
    bool haveBox = n == 4 && vb[2] > 0 && vb[3] > 0;
    if (w > 0 && h > 0) return {w, h};
    if (haveBox && w > 0) return {w, w * vb[3] / vb[2]};
    if (haveBox && h > 0) return {h * vb[2] / vb[3], h};
    if (haveBox) return {vb[2], vb[3]};
    return {0, 0};
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path spriteDir, Log* log)
    : m_renderer(renderer), m_dir(std::move(spriteDir)), m_log(log) {
    m_parts.reserve(256);
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888)) {
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 255, 255));
        m_placeholder = SDL_CreateTextureFromSurface(m_renderer, s);
        SDL_FreeSurface(s);
    }
}

SpriteCache::~SpriteCache() {
    for (auto& [name, part] : m_parts) {
        for (auto& r : part->rasters) SDL_DestroyTexture(r.texture);
        for (auto& r : part->tiles) SDL_DestroyTexture(r.texture);
    }
    for (Part* own : {m_disc.get(), m_ring.get()})
        if (own)
            for (auto& r : own->rasters) SDL_DestroyTexture(r.texture);
    if (m_placeholder) SDL_DestroyTexture(m_placeholder);
}

void SpriteCache::Report(const Part& part, std::string_view what) {
    if (!m_log) return;
    std::string line = "render: ";
    line += what;
    line += " sprite ";
    line += (m_dir / part.name).string();
    m_log->Defect(line);
}

SpriteCache::Part& SpriteCache::Find(std::string_view name) {
    auto it = m_parts.find(name);
    if (it != m_parts.end()) return *it->second;
    return Load(name);
}

SpriteCache::Part& SpriteCache::Disc() {
    if (!m_disc) {
        m_disc = std::make_unique<Part>();
        m_disc->sized = true;
        m_disc->shared = true;
        m_disc->name = "(disc)";
        m_disc->svg =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\" "
            "preserveAspectRatio=\"none\"><ellipse cx=\"50\" cy=\"50\" rx=\"50\" ry=\"50\" "
            "fill=\"#ffffff\"/></svg>";
    }
    return *m_disc;
}

SpriteCache::Part& SpriteCache::Ring() {
    if (!m_ring) {
        m_ring = std::make_unique<Part>();
        m_ring->sized = true;
        m_ring->shared = true;
        m_ring->name = "(ring)";
        // Outer radius 50, hole radius 44: kRingHole.
        m_ring->svg =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\" "
            "preserveAspectRatio=\"none\"><circle cx=\"50\" cy=\"50\" r=\"47\" fill=\"none\" "
            "stroke=\"#ffffff\" stroke-width=\"6\"/></svg>";
    }
    return *m_ring;
}

SpriteCache::Part& SpriteCache::Load(std::string_view name) {
    auto part = std::make_unique<Part>();
    part->name.assign(name);
    ++m_fileReads;
    // A file that cannot be read leaves the bytes empty and is reported as missing just below.
    std::string error;
    ReadTextFile(m_dir / part->name, part->svg, error);
    if (part->svg.empty()) {
        part->missing = true;
        Report(*part, "missing");
    } else if (part->svg.find("<svg") == std::string::npos) {
        part->missing = true;
        Report(*part, "unreadable");
    } else {
        Vector2 size = DeclaredSize(part->svg);
        if (size.x > 0 && size.y > 0) part->naturalSize = size;
        part->sized = RasterizerSeesSize(part->svg);
        const size_t open = part->svg.find("<svg");
        const std::string_view svg = part->svg;
        const std::string_view tag = svg.substr(open, svg.find('>', open) - open);
        part->stretchable = Attribute(tag, "preserveAspectRatio") == "none";
        ViewBox(part->svg, part->view);
    }
    Part& ref = *part;
    m_parts.emplace(ref.name, std::move(part));
    return ref;
}

void SpriteCache::SetOutputSize(int width, int height) {
    m_outputW = std::max(width, 0);
    m_outputH = std::max(height, 0);
}

SDL_Texture* SpriteCache::Texture(Part& part, float widthPx, float heightPx, bool flipX, bool flipY,
                                  int tint) {
    if (part.missing) return m_placeholder;
    float fw = std::fabs(widthPx), fh = std::fabs(heightPx);
    // Never finer than the output can show: a background many screens wide would otherwise hold
    // hundreds of megabytes for the screenful that is visible.
    if (m_outputW > 0 && m_outputH > 0) {
        if (part.sizesSeen >= kStretchyAfter && !part.shared) {
            // Stretched anyway: each side on its own, so a cable longer than the screen keeps its
            // width instead of getting a new, thinner raster at every length on the way down.
            fw = std::min(fw, static_cast<float>(m_outputW));
            fh = std::min(fh, static_cast<float>(m_outputH));
        } else {
            const float k = std::min({1.0f, m_outputW / std::max(fw, 1.0f), m_outputH / std::max(fh, 1.0f)});
            fw *= k;
            fh *= k;
        }
    }
    int w = std::clamp(static_cast<int>(std::lround(fw)), 1, kMaxTextureSide);
    int h = std::clamp(static_cast<int>(std::lround(fh)), 1, kMaxTextureSide);
    if (part.sizesSeen >= kStretchyAfter && !part.shared) {
        // Powers of two: a cable running the tower's height through every length on the way
        // needs a handful of rasters, not one per 64 pixels of travel.
        auto snap = [](int v) {
            return std::min(kMaxTextureSide, static_cast<int>(std::bit_ceil(static_cast<unsigned>(v))));
        };
        // A thin side stays exact: a cable's width is what makes it look like one.
        if (w > kStretchStep) w = snap(w);
        if (h > kStretchStep) h = snap(h);
    }
    if (part.stretchable && part.sized) {
        // A picture made to be stretched is drawn stretched anyway: rasterized at the next power
        // of two of its scale, a cable lowering by a pixel a frame needs a raster per octave.
        const float nw = part.naturalSize.x, nh = part.naturalSize.y;
        const float scale = std::min(static_cast<float>(w) / nw, static_cast<float>(h) / nh);
        const float up = std::exp2(std::ceil(std::log2(scale)));
        const int sw = static_cast<int>(std::ceil(nw * up)), sh = static_cast<int>(std::ceil(nh * up));
        const int capW = m_outputW > 0 ? m_outputW : kMaxTextureSide;
        const int capH = m_outputH > 0 ? m_outputH : kMaxTextureSide;
        if (up > scale && sw <= std::min(capW, kMaxTextureSide) && sh <= std::min(capH, kMaxTextureSide)) {
            w = sw;
            h = sh;
        }
    }
    // The rasterizer keeps the picture's proportions, fitting it into the size asked for: sizes
    // that come out as the same raster share it (a cable longer than its picture is one raster,
    // stretched, at every length).
    int kw = w, kh = h;
    if (part.sized) {
        const float nw = part.naturalSize.x, nh = part.naturalSize.y;
        const float scale = std::min(static_cast<float>(w) / nw, static_cast<float>(h) / nh);
        kw = static_cast<int>(std::ceil(nw * scale));
        kh = static_cast<int>(std::ceil(nh * scale));
    }
    const uint64_t key = Key(kw, kh, flipX, flipY, tint);
    ++m_uses;
    for (auto& r : part.rasters)
        if (r.key == key) {
            r.lastUse = m_uses;
            return r.texture;
        }
    // A silhouette is another look at a size already seen, not a new size.
    if (!(tint & kSilhouette)) ++part.sizesSeen;
    return Rasterize(part, w, h, key, flipX, flipY, (tint & kSilhouette) != 0);
}

SDL_Texture* SpriteCache::Rasterize(Part& part, int w, int h, uint64_t key, bool flipX, bool flipY,
                                    bool silhouette) {
    Changing();
    ++m_rasterizations;
    SDL_RWops* rw = SDL_RWFromConstMem(part.svg.data(), static_cast<int>(part.svg.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    SDL_Texture* texture = Upload(part, surface, flipX, flipY, silhouette);
    if (!texture) return m_placeholder;
    part.flashes = part.flashes || silhouette;
    const size_t cap =
        (part.shared ? kRastersPerSharedPart : kRastersPerPart) + (part.flashes ? kSilhouetteRoom : 0);
    if (part.rasters.capacity() < cap) part.rasters.reserve(cap);
    if (part.rasters.size() < cap) {
        part.rasters.push_back({key, texture, m_uses});
    } else {
        // The size least recently drawn makes room; the renderer is done with it by now, as every
        // texture is looked up again each frame.
        auto oldest = std::min_element(part.rasters.begin(), part.rasters.end(),
                                       [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
        SDL_DestroyTexture(oldest->texture);
        *oldest = {key, texture, m_uses};
    }
    return texture;
}

SDL_Texture* SpriteCache::Upload(Part& part, SDL_Surface* surface, bool flipX, bool flipY, bool silhouette) {
    SDL_Texture* texture = nullptr;
    if (surface && silhouette && surface->format->BytesPerPixel == 4 && SDL_LockSurface(surface) == 0) {
        const uint32_t white = surface->format->Rmask | surface->format->Gmask | surface->format->Bmask;
        auto* px = static_cast<uint8_t*>(surface->pixels);
        for (int y = 0; y < surface->h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(px + y * surface->pitch);
            for (int x = 0; x < surface->w; ++x) row[x] |= white;
        }
        SDL_UnlockSurface(surface);
    }
    if (surface && (flipX || flipY) && surface->format->BytesPerPixel == 4 && SDL_LockSurface(surface) == 0) {
        // Mirrored once here, so a character facing the other way is a plain copy when drawn.
        auto* px = static_cast<uint8_t*>(surface->pixels);
        const int pitch = surface->pitch;
        if (flipX)
            for (int y = 0; y < surface->h; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(px + y * pitch);
                std::reverse(row, row + surface->w);
            }
        if (flipY)
            for (int y = 0; y < surface->h / 2; ++y)
                std::swap_ranges(px + y * pitch, px + y * pitch + surface->w * 4,
                                 px + (surface->h - 1 - y) * pitch);
        SDL_UnlockSurface(surface);
    }
    if (surface) {
        texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        SDL_FreeSurface(surface);
    }
    if (!texture) {
        // A file that will not rasterize would fail at every size; treat it as missing from now on.
        part.missing = true;
        Report(part, "unreadable");
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace engine
