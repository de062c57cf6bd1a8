// Pictures drawn larger than the screen, cut into tiles at the size they are drawn.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/render/sprite_cache.h"

namespace engine {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// The root element's opening tag without "<svg" and ">": [begin, end) in `svg`.
bool RootTag(std::string_view svg, size_t& begin, size_t& end) {
    const size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return false;
    const size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return false;
    begin = open + 4;
    end = close;
    if (end > begin && svg[end - 1] == '/') --end;
    return true;
}

double Number(std::string_view tag, std::string_view name, bool& ok) {
    // A whole word: " x=" and not the x of "rx=".
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !IsSpace(tag[at - 1])) continue;
        size_t p = at + name.size();
        while (p < tag.size() && IsSpace(tag[p])) ++p;
        if (p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && IsSpace(tag[p])) ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) return ok = false, 0;
        double v = 0;
        auto r = std::from_chars(tag.data() + p + 1, tag.data() + tag.size(), v);
        if (r.ec != std::errc() || r.ptr >= tag.data() + tag.size() || (*r.ptr != '"' && *r.ptr != '\''))
            return ok = false, 0;
        return v;
    }
    return 0;  // absent: the default
}

// Appends the root's content, leaving out the plain rectangles among its children that lie wholly
// outside the region: a backdrop of hundreds of them is parsed for every tile, and the parser
// takes from the heap for each.
void AppendInside(std::string& out, std::string_view body, double x, double y, double w, double h) {
    constexpr double kMargin = 4;  // soft edges reach a little beyond a shape's box
    int depth = 0;
    size_t copied = 0;
    for (size_t at = body.find('<'); at != std::string_view::npos; at = body.find('<', at + 1)) {
        if (body.compare(at, 4, "<!--") == 0) {
            const size_t end = body.find("-->", at);
            if (end == std::string_view::npos) break;
            at = end;
            continue;
        }
        const size_t close = body.find('>', at);
        if (close == std::string_view::npos) break;
        const std::string_view tag = body.substr(at, close - at);
        const bool closing = tag.size() > 1 && tag[1] == '/', selfClosing = tag.back() == '/';
        if (closing) {
            --depth;
        } else if (!selfClosing) {
            ++depth;
        } else if (depth == 0 && tag.compare(0, 6, "<rect ") == 0 &&
                   tag.find("transform") == std::string_view::npos) {
            bool ok = true;
            const double rx = Number(tag, "x", ok), ry = Number(tag, "y", ok);
            const double rw = Number(tag, "width", ok), rh = Number(tag, "height", ok);
            const bool outside = rx > x + w + kMargin || ry > y + h + kMargin || rx + rw < x - kMargin ||
                                 ry + rh < y - kMargin;
            if (ok && outside) {
                out.append(body.substr(copied, at - copied));
                copied = close + 1;
            }
        }
        at = close;
    }
    out.append(body.substr(copied));
}

}  // namespace

bool SpriteCache::ViewBox(std::string_view svg, double out[4]) {
    size_t begin = 0, end = 0;
    if (!RootTag(svg, begin, end)) return false;
    const std::string_view tag = svg.substr(begin, end - begin);
    const size_t at = tag.find("viewBox");
    if (at != std::string_view::npos) {
        const size_t q = tag.find_first_of("\"'", at);
        const size_t qEnd = q == std::string_view::npos ? q : tag.find(tag[q], q + 1);
        if (qEnd != std::string_view::npos) {
            double v[4] = {0, 0, 0, 0};
            int n = 0;
            const char* p = tag.data() + q + 1;
            const char* stop = tag.data() + qEnd;
            while (n < 4 && p < stop) {
                while (p < stop && (IsSpace(*p) || *p == ',')) ++p;
                auto r = std::from_chars(p, stop, v[n]);
                if (r.ec != std::errc()) break;
                p = r.ptr;
                ++n;
            }
            if (n == 4 && v[2] > 0 && v[3] > 0) {
                std::copy(v, v + 4, out);
                return true;
            }
        }
    }
    const Vector2 size = DeclaredSize(svg);
    if (size.x <= 0 || size.y <= 0) return false;
    out[0] = out[1] = 0;
    out[2] = size.x;
    out[3] = size.y;
    return true;
}

std::string SpriteCache::Crop(std::string_view svg, double x, double y, double w, double h, int pixelW,
                              int pixelH) {
    size_t begin = 0, end = 0;
    if (!RootTag(svg, begin, end) || w <= 0 || h <= 0) return {};
    // The root's own attributes stay (namespaces, styles) but for the four that place the picture.
    std::string root = "<svg";
    const std::string_view tag = svg.substr(begin, end - begin);
    for (size_t p = 0; p < tag.size();) {
        while (p < tag.size() && IsSpace(tag[p])) ++p;
        const size_t nameAt = p;
        while (p < tag.size() && tag[p] != '=' && !IsSpace(tag[p])) ++p;
        const std::string_view name = tag.substr(nameAt, p - nameAt);
        while (p < tag.size() && (IsSpace(tag[p]) || tag[p] == '=')) ++p;
        size_t valueEnd = p;
        if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
            valueEnd = tag.find(tag[p], p + 1);
            valueEnd = valueEnd == std::string_view::npos ? tag.size() : valueEnd + 1;
        }
        const std::string_view whole = tag.substr(nameAt, valueEnd - nameAt);
        p = std::max(valueEnd, p + (name.empty() ? 1 : 0));
        if (name.empty() || name == "width" || name == "height" || name == "viewBox" ||
            name == "preserveAspectRatio")
            continue;
        root += ' ';
        root += whole;
    }
    char placed[200];
    std::snprintf(placed, sizeof placed,
                  " width=\"%d\" height=\"%d\" viewBox=\"%.6f %.6f %.6f %.6f\" preserveAspectRatio=\"none\">",
                  pixelW, pixelH, x, y, w, h);
    root += placed;
    std::string out;
    out.reserve(svg.size() + root.size());
    out.append(svg.substr(0, begin - 4));
    out += root;
    AppendInside(out, svg.substr(svg.find('>', end) + 1), x, y, w, h);
    return out;
}

namespace {

/// Whether every pixel of a tile (rows `SpriteCache::kTileSide` apart) is fully covered.
bool Opaque(const uint32_t* pixels, int w, int h) {
    for (int row = 0; row < h; ++row) {
        const uint32_t* p = pixels + static_cast<size_t>(row) * SpriteCache::kTileSide;
        for (int col = 0; col < w; ++col)
            if ((p[col] >> 24) != 0xFF) return false;
    }
    return true;
}

}  // namespace

bool SpriteCache::Tiled(const Part& part, float widthPx, float heightPx) const {
    if (part.missing || part.view[2] <= 0 || m_outputW <= 0 || m_outputH <= 0) return false;
    if (part.sizesSeen >= kStretchyAfter) return false;
    const float w = std::fabs(widthPx), h = std::fabs(heightPx);
    if (w <= static_cast<float>(m_outputW) && h <= static_cast<float>(m_outputH)) return false;
    return w >= 1 && h >= 1 && w <= kMaxTiledSide && h <= kMaxTiledSide;
}

SDL_Texture* SpriteCache::PoolTexture(int w, int h, int tint) {
    Changing();  // before its copy onto the screen
    SDL_Texture* t = SDL_CreateTexture(m_renderer, TileWorker::kFormat, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // A clear pixel copied in the way the picture is drawn: the software renderer sets up a
    // texture's copying on the heap the first time, and that is now rather than in the ride.
    const uint32_t clear = 0;
    const SDL_Rect pixel{0, 0, 1, 1};
    SDL_UpdateTexture(t, &pixel, &clear, 4);
    const uint8_t mod = (tint & 1) ? 254 : 255, alpha = (tint & 2) ? 254 : 255;
    SDL_SetTextureColorMod(t, mod, mod, mod);
    SDL_SetTextureAlphaMod(t, alpha);
    SDL_RenderCopy(m_renderer, t, &pixel, &pixel);
    return t;
}

void SpriteCache::TilesAt(Part& part, int widthPx, int heightPx, int x, int y, int tint) {
    const bool moved = part.drawnAt[0] != x || part.drawnAt[1] != y;
    const bool first = part.drawnAt[0] == kNowhere;
    part.drawnAt[0] = x;
    part.drawnAt[1] = y;
    if (first || !moved || part.toppedUp || part.tiles.empty()) return;
    // Moving: from now on the view may show the picture's grid at any offset, and the pool is
    // made as large as that needs now rather than a texture at a time in the ride.
    part.toppedUp = true;
    const auto across = [](int picturePx, int outputPx) {
        const int tiles = (picturePx + kTileSide - 1) / kTileSide;
        const int span = std::max(1, outputPx > 0 ? std::min(picturePx, outputPx) : picturePx);
        return static_cast<size_t>(std::min(tiles, (span - 1) / kTileSide + 2));
    };
    const size_t count = across(widthPx, m_outputW) * across(heightPx, m_outputH);
    size_t whole = 0;
    for (const auto& r : part.tiles) whole += r.w >= part.poolW && r.h >= part.poolH;
    part.tiles.reserve(part.tiles.size() + count - std::min(count, whole) + count / 2);
    for (; whole < count; ++whole)
        if (SDL_Texture* t = PoolTexture(part.poolW, part.poolH, tint))
            part.tiles.push_back({0, t, 0, part.poolW, part.poolH});
}

SDL_Texture* SpriteCache::Tile(Part& part, int widthPx, int heightPx, int col, int row, bool flipX,
                               bool flipY, int tint) {
    if (part.missing) return nullptr;
    const uint64_t key = TileKey(widthPx, heightPx, col, row, flipX, flipY, tint);
    ++m_uses;
    bool sizeKnown = false;
    for (auto& r : part.tiles) {
        if (r.key == key) {
            r.lastUse = m_uses;
            return r.texture;
        }
        sizeKnown = sizeKnown || (r.key != 0 && (r.key >> 32) == (key >> 32));
    }
    if (!sizeKnown) ++part.sizesSeen;

    const int x = col * kTileSide, y = row * kTileSide;
    const int w = std::min(kTileSide, widthPx - x), h = std::min(kTileSide, heightPx - y);
    if (w <= 0 || h <= 0) return nullptr;
    Changing();  // a texture of the pool is filled anew, perhaps drawn earlier in the frame
    if (part.poolW < std::min(kTileSide, widthPx) || part.poolH < std::min(kTileSide, heightPx)) {
        // Drawn larger than the pool was made for (the window grew): a new pool.
        for (auto& r : part.tiles) SDL_DestroyTexture(r.texture);
        part.tiles.clear();
        part.tiles.reserve(64);
        part.poolW = std::min(kTileSide, widthPx);
        part.poolH = std::min(kTileSide, heightPx);
        part.toppedUp = false;
    }
    if (m_tilePixels.empty()) m_tilePixels.assign(static_cast<size_t>(kTileSide) * kTileSide, 0);
    if (!m_worker) m_worker = std::make_unique<TileWorker>();
    // The smallest texture off screen this frame that takes the tile, then the least recently
    // drawn; none, and the pool grows by one of the tile's own size.
    Part::Raster* slot = nullptr;
    for (auto& r : part.tiles) {
        if (r.lastUse > m_frameStart || r.w < w || r.h < h) continue;
        if (!slot || r.w * r.h < slot->w * slot->h ||
            (r.w * r.h == slot->w * slot->h && r.lastUse < slot->lastUse))
            slot = &r;
    }
    if (!slot) {
        SDL_Texture* t = PoolTexture(w, h, tint);
        if (!t) return nullptr;
        part.tiles.push_back({0, t, 0, w, h});
        slot = &part.tiles.back();
    }

    // The tile's stretch of the picture, counted from the side the mirrored picture starts.
    const int px = flipX ? widthPx - x - w : x, py = flipY ? heightPx - y - h : y;
    const double* v = part.view;
    const double sx = v[2] / widthPx, sy = v[3] / heightPx;
    TileWorker::Job job;
    job.svg = &part.svg;
    job.region[0] = v[0] + px * sx;
    job.region[1] = v[1] + py * sy;
    job.region[2] = w * sx;
    job.region[3] = h * sy;
    job.width = w;
    job.height = h;
    job.flipX = flipX;
    job.flipY = flipY;
    job.pixels = m_tilePixels.data();
    job.pitch = kTileSide;
    ++m_tileRasterizations;
    const SDL_Rect at{0, 0, w, h};
    if (!m_worker->Rasterize(job) ||
        SDL_UpdateTexture(slot->texture, &at, m_tilePixels.data(), kTileSide * 4) != 0) {
        // A picture that will not rasterize would fail for every tile; treat it as missing.
        part.missing = true;
        Report(part, "unreadable");
        return nullptr;
    }
    // A tile with no see-through pixel, drawn at full opacity, is copied rather than blended: the
    // same pixels, and the sky, walls and shafts behind the whole tower are most of the screen.
    const bool opaque = (tint & 2) == 0 && Opaque(m_tilePixels.data(), w, h);
    if (slot->opaque != opaque)
        SDL_SetTextureBlendMode(slot->texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    slot->opaque = opaque;
    slot->key = key;
    slot->lastUse = m_uses;
    return slot->texture;
}

}  // namespace engine
