#include "engine/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <system_error>

#include "engine/log.h"

namespace engine {

namespace {
// Frames a Text may go undrawn (hidden panels) before its texture is given back.
constexpr uint64_t kIdleFrames = 600;
// A slot changed again within this many frames is a running text, set glyph by glyph.
constexpr uint64_t kRunningFrames = 300;
// What a font's first running text sets up: printable ASCII, what scores, clocks and names use.
constexpr uint32_t kFirstPrepared = 0x20, kLastPrepared = 0x7E;
// Larger text is a title, never a running read-out; its glyphs are made one by one if ever.
constexpr int kLargestPrepared = 128;
constexpr int kSheetWidth = 1024;
}  // namespace

std::filesystem::path ChooseFontDirectory(const std::filesystem::path& bundled,
                                          const std::filesystem::path& system) {
    std::error_code ec;
    auto holdsFaces = [&ec](const std::filesystem::path& dir) {
        return std::filesystem::is_regular_file(dir / "DejaVuSans.ttf", ec) &&
               std::filesystem::is_regular_file(dir / "DejaVuSans-Bold.ttf", ec);
    };
    if (holdsFaces(bundled) || !holdsFaces(system)) return bundled;
    return system;
}

TextSlot::~TextSlot() {
    if (texture) SDL_DestroyTexture(texture);
}

TextCache::TextCache(SDL_Renderer* renderer, std::filesystem::path fontDir, Log* log)
    : m_renderer(renderer), m_dir(ChooseFontDirectory(fontDir)), m_log(log) {
    m_ttfReady = TTF_Init() == 0;  // reference counted by SDL_ttf, paired in the destructor
    if (!m_ttfReady && m_log) m_log->Write(std::string("render: text unavailable: ") + TTF_GetError());
    m_fonts.reserve(32);
    m_slots.reserve(256);
    m_glyphs.reserve(1024);
    m_unprimed.reserve(1024);
}

TextCache::~TextCache() {
    m_slots.clear();
    for (auto& [key, g] : m_glyphs)
        if (g.texture && !g.onSheet) SDL_DestroyTexture(g.texture);
    for (SDL_Texture* sheet : m_sheets) SDL_DestroyTexture(sheet);
    for (auto& f : m_fonts)
        if (f.font) TTF_CloseFont(f.font);
    if (m_ttfReady) TTF_Quit();
}

TTF_Font* TextCache::FontFor(int pixelSize, bool bold) {
    for (const auto& f : m_fonts)
        if (f.pixelSize == pixelSize && f.bold == bold) return f.font;
    if (!m_ttfReady) return nullptr;
    std::string path = (m_dir / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf")).string();
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (font) {
        // The game sizes text by the distance between baselines; the face's own line gap is a bit
        // larger than its point size, so reopen at the point size that gives the wanted gap.
        int skip = TTF_FontLineSkip(font);
        if (skip > 0 && skip != pixelSize) {
            int points = std::max(1, pixelSize * pixelSize / skip);
            TTF_SetFontSize(font, points);
        }
    } else if (!m_reportedFont && m_log) {
        m_reportedFont = true;
        m_log->Defect("render: cannot open font " + path);
    }
    m_fonts.push_back({pixelSize, bold, font});
    return font;
}

SDL_Texture* TextCache::Update(TextSlot& slot, std::string_view text, int pixelSize, TextAlign align,
                               uint8_t tint) {
    slot.lastUsed = m_frame;
    slot.ahead = false;
    pixelSize = std::clamp(pixelSize, 1, 1000);
    if (slot.text == text && slot.pixelSize == pixelSize && slot.align == align) {
        // A running text that changes colour or fades picks the glyphs made for that.
        if (slot.glyphRun && slot.tint != tint) {
            slot.glyphs.clear();
            slot.glyphRun = false;
            if (TTF_Font* font = FontFor(pixelSize, slot.bold)) SetGlyphs(slot, font, tint);
        }
        return slot.texture;
    }
    const bool running = slot.changedAt + kRunningFrames >= m_frame && m_frame > 0 && !slot.text.empty();
    Changing();  // its texture goes, perhaps drawn earlier in the frame
    slot.changedAt = m_frame;
    slot.glyphRun = false;
    slot.glyphs.clear();
    slot.text.assign(text);
    slot.pixelSize = pixelSize;
    slot.align = align;
    slot.bold = pixelSize >= kBoldFromSize;
    if (slot.texture) SDL_DestroyTexture(slot.texture);
    slot.texture = nullptr;
    slot.width = slot.height = 0;
    if (text.empty()) return nullptr;
    TTF_Font* font = FontFor(pixelSize, slot.bold);
    if (!font) return nullptr;
    // Any text may start running later (a read-out, a clock): the glyphs it would need are made
    // when the first text of its size and tint is shown, not later in the middle of play.
    if (!m_noSheets) Prepare(font, tint);
    if (running && SetGlyphs(slot, font, tint)) return nullptr;
    ++m_renders;
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, slot.text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!surface) return nullptr;
    slot.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    if (slot.texture) {
        SDL_SetTextureBlendMode(slot.texture, SDL_BLENDMODE_BLEND);
        slot.width = surface->w;
        slot.height = surface->h;
    }
    SDL_FreeSurface(surface);
    return slot.texture;
}

namespace {
// The next code point of UTF-8 text, advancing `at`; a broken sequence reads as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t lead = byte(at++);
    if (lead < 0x80) return lead;
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || at + static_cast<size_t>(extra) > s.size()) return 0xFFFD;
    uint32_t cp = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((byte(at) & 0xC0) != 0x80) return 0xFFFD;
        cp = cp << 6 | (byte(at++) & 0x3F);
    }
    return cp;
}
}  // namespace

size_t TextCache::Prepare(TTF_Font* font, uint8_t tint) {
    size_t index = 0;
    while (index < m_fonts.size() && m_fonts[index].font != font) ++index;
    if (index == m_fonts.size() || (m_fonts[index].prepared & (1u << tint))) return index;
    m_fonts[index].prepared |= static_cast<uint8_t>(1u << tint);
    if (m_fonts[index].pixelSize > kLargestPrepared) return index;
    Changing();
    // One sheet for the whole set: a texture per glyph costs the GL driver far more memory than
    // the glyph's pixels.
    struct Piece {
        uint32_t codepoint;
        SDL_Surface* surface;
        TexelRect at;
        int advance, minX;
    };
    std::vector<Piece> pieces;
    pieces.reserve(kLastPrepared - kFirstPrepared + 1);
    int x = 0, y = 0, row = 0;
    for (uint32_t cp = kFirstPrepared; cp <= kLastPrepared; ++cp) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, cp, &minX, &maxX, &minY, &maxY, &advance) != 0) continue;
        SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
        if (surface && surface->w > kSheetWidth) {
            SDL_FreeSurface(surface);
            continue;  // made on its own when needed
        }
        const int w = surface ? surface->w : 0, h = surface ? surface->h : 0;
        if (x + w > kSheetWidth) x = 0, y += row, row = 0;
        pieces.push_back({cp, surface, {x, y, w, h}, advance, std::min(minX, 0)});
        x += w + 1;  // a clear column between glyphs, so smoothing never borrows a neighbour
        row = std::max(row, h + 1);
    }
    SDL_Texture* sheet = nullptr;
    if (SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, kSheetWidth, std::max(y + row, 1), 32,
                                                             SDL_PIXELFORMAT_ARGB8888)) {
        for (Piece& p : pieces)
            if (p.surface) {
                SDL_SetSurfaceBlendMode(p.surface, SDL_BLENDMODE_NONE);
                SDL_Rect to{p.at.x, p.at.y, p.at.w, p.at.h};
                SDL_BlitSurface(p.surface, nullptr, pixels, &to);
            }
        sheet = SDL_CreateTextureFromSurface(m_renderer, pixels);
        SDL_FreeSurface(pixels);
    }
    if (sheet) {
        SDL_SetTextureBlendMode(sheet, SDL_BLENDMODE_BLEND);
        m_sheets.push_back(sheet);
        if (m_unprimed.size() < m_unprimed.capacity()) m_unprimed.push_back({sheet, tint});
        for (const Piece& p : pieces) {
            const uint64_t key =
                static_cast<uint64_t>(index) << 40 | static_cast<uint64_t>(tint) << 32 | p.codepoint;
            Glyph g;
            g.texture = p.surface ? sheet : nullptr;
            g.src = p.at;
            g.width = p.at.w;
            g.height = p.at.h;
            g.advance = p.advance;
            g.minX = p.minX;
            g.onSheet = true;
            m_glyphs.emplace(key, g);
            ++m_prepared;
        }
    }
    for (Piece& p : pieces)
        if (p.surface) SDL_FreeSurface(p.surface);
    return index;
}

const TextCache::Glyph* TextCache::GlyphFor(size_t fontIndex, uint32_t codepoint, uint8_t tint) {
    TTF_Font* font = m_fonts[fontIndex].font;
    const uint64_t key =
        static_cast<uint64_t>(fontIndex) << 40 | static_cast<uint64_t>(tint) << 32 | codepoint;
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return &it->second;
    Changing();
    Glyph g;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return nullptr;
    g.advance = advance;
    g.minX = std::min(minX, 0);
    if (SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255})) {
        g.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        if (g.texture) {
            SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_BLEND);
            if (m_unprimed.size() < m_unprimed.capacity()) m_unprimed.push_back({g.texture, tint});
        }
        g.width = surface->w;
        g.height = surface->h;
        g.src = {0, 0, surface->w, surface->h};
        SDL_FreeSurface(surface);
    }
    ++m_renders;
    return &m_glyphs.emplace(key, g).first->second;
}

bool TextCache::SetGlyphs(TextSlot& slot, TTF_Font* font, uint8_t tint) {
    const std::string_view text = slot.text;
    if (text.find('\n') != std::string_view::npos) return false;
    const size_t index = Prepare(font, tint);
    if (index == m_fonts.size()) return false;
    int pen = 0, height = TTF_FontHeight(font);
    uint32_t previous = 0;
    for (size_t at = 0; at < text.size();) {
        const uint32_t cp = NextCodepoint(text, at);
        const Glyph* g = GlyphFor(index, cp, tint);
        if (!g) return slot.glyphs.clear(), false;
        if (previous) pen += TTF_GetFontKerningSizeGlyphs32(font, previous, cp);
        previous = cp;
        if (slot.glyphs.size() == slot.glyphs.capacity()) return slot.glyphs.clear(), false;
        if (g->texture) slot.glyphs.push_back({g->texture, g->src, pen + g->minX, g->width, g->height});
        pen += g->advance;
    }
    slot.glyphRun = true;
    slot.tint = tint;
    slot.width = pen;
    slot.height = height;
    return true;
}

TextSlot& TextCache::SlotFor(const Text& owner) {
    auto it = m_slots.find(&owner);
    if (it != m_slots.end()) return *it->second;
    return *m_slots.emplace(&owner, std::make_unique<TextSlot>()).first->second;
}

void TextCache::Ahead(const Text& owner, std::string_view text, int pixelSize, TextAlign align,
                      uint8_t tint) {
    TextSlot& slot = SlotFor(owner);
    // Only the text itself: the glyph sheet a running text needs (a megabyte and more at large
    // sizes, for every size of every hidden panel) waits until the text changes.
    m_noSheets = true;
    const size_t fonts = m_fonts.size();
    Update(slot, text, pixelSize, align, tint);
    m_noSheets = false;
    slot.ahead = true;
    // Nor the font: most hidden texts are panels' titles in sizes of their own, shown unchanged if
    // ever, and a font open for each would hold its memory all along.
    while (m_fonts.size() > fonts) {
        if (m_fonts.back().font) TTF_CloseFont(m_fonts.back().font);
        m_fonts.pop_back();
    }
}

void TextCache::NewSceneAhead() {
    for (auto& [owner, slot] : m_slots) slot->ahead = false;
}

void TextCache::PrimeNewGlyphs(int x, int y) {
    if (!m_unprimed.empty()) Changing();  // copied straight onto the screen
    for (const Unprimed& u : m_unprimed) {
        int w = 0, h = 0;
        SDL_QueryTexture(u.texture, nullptr, nullptr, &w, &h);
        // Any colour but white, any alpha but full: what decides the copy is only whether they are.
        const uint8_t rgb = (u.tint & kTintedGlyphs) ? 254 : 255;
        SDL_SetTextureColorMod(u.texture, rgb, rgb, rgb);
        SDL_SetTextureAlphaMod(u.texture, (u.tint & kFadedGlyphs) ? 254 : 255);
        const SDL_Rect at{x, y, w, h};
        SDL_RenderCopy(m_renderer, u.texture, nullptr, &at);
    }
    m_unprimed.clear();
}

void TextCache::EndFrame() {
    ++m_frame;
    // A slot's owner may be gone; its address can be reused by a new Text, which is harmless since
    // the slot re-renders whenever the string differs.
    if (m_frame % kIdleFrames != 0) return;
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        if (m_frame - it->second->lastUsed > kIdleFrames && !it->second->ahead) {
            Changing();
            it = m_slots.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
