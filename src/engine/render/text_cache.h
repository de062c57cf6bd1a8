#pragma once
/// Text turned into textures with SDL_ttf (DejaVu Sans, and DejaVu Sans Bold for large sizes).
///
/// Each piece of text on screen keeps a TextSlot: the string, size and alignment it was last
/// rendered with and the texture. The texture holds white glyphs and the colour is applied when it
/// is drawn, so it is rendered again only when the string, the pixel size or the alignment
/// changes; an unchanged slot costs nothing per frame. UI Text components get their slots from
/// SlotFor(); other owners (the advert overlay) keep their own.
///
/// Text that changes frame after frame (a running read-out) or second after second (a clock)
/// would be rendered, and take from the heap, at every change; once a single-line slot changes
/// again within five seconds it is set glyph by glyph instead, each glyph rendered once per font and drawn as
/// a copy (TextSlot::glyphs).
///
/// Fonts are opened once per pixel size. The cache owns every texture and font and belongs to one SDL
/// renderer, which must outlive it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/text.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Log;

struct PlacedGlyph {
    SDL_Texture* texture = nullptr;  // owned by the cache
    int x = 0;                       // left edge from the run's left, in pixels
    int width = 0, height = 0;
};

struct TextSlot {
    TextSlot() {
        text.reserve(32);
        glyphs.reserve(kGlyphCapacity);
    }
    static constexpr size_t kGlyphCapacity = 128;
    TextSlot(const TextSlot&) = delete;
    TextSlot& operator=(const TextSlot&) = delete;
    ~TextSlot();

    std::string text;
    int pixelSize = 0;
    bool bold = false;
    TextAlign align = TextAlign::Centre;
    SDL_Texture* texture = nullptr;  // null for empty text or when rendering failed
    int width = 0, height = 0;       // texture size in pixels
    uint64_t lastUsed = 0;           // frame stamp, for dropping slots of texts that went away
    uint64_t changedAt = 0;          // frame stamp of the last change of string, size or alignment
    bool glyphRun = false;           // set glyph by glyph: `glyphs` instead of `texture`
    std::vector<PlacedGlyph> glyphs;
};

class TextCache {
public:
    /// Text at or above this many pixels per line is set in the bold face.
    static constexpr int kBoldFromSize = 40;

    /// `log` may be null.
    TextCache(SDL_Renderer* renderer, std::filesystem::path fontDir, Log* log);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// Brings the slot up to date and returns its texture (null for empty text, and for a slot set
    /// glyph by glyph: see TextSlot::glyphRun). `pixelSize` is the distance between baselines in
    /// target pixels.
    SDL_Texture* Update(TextSlot& slot, std::string_view text, int pixelSize, TextAlign align);

    /// The slot kept for a UI Text component, made on first use.
    TextSlot& SlotFor(const Text& owner);
    /// Marks the end of a drawn frame; slots unused for a few seconds of frames are released.
    void EndFrame();

    /// How many times text was rendered into a texture (for tests).
    uint64_t Renders() const { return m_renders; }

private:
    struct Font {
        int pixelSize = 0;
        bool bold = false;
        TTF_Font* font = nullptr;
    };
    TTF_Font* FontFor(int pixelSize, bool bold);
    struct Glyph {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0, advance = 0, minX = 0;
    };
    const Glyph* GlyphFor(TTF_Font* font, uint32_t codepoint);
    /// Lays the slot's text out glyph by glyph; false when it cannot be (the caller renders whole).
    bool SetGlyphs(TextSlot& slot, TTF_Font* font);

    SDL_Renderer* m_renderer;
    std::filesystem::path m_dir;
    Log* m_log;
    bool m_ttfReady = false;
    bool m_reportedFont = false;
    std::vector<Font> m_fonts;
    std::unordered_map<const Text*, std::unique_ptr<TextSlot>> m_slots;
    std::unordered_map<uint64_t, Glyph> m_glyphs;  // by font index and code point
    uint64_t m_frame = 0;
    uint64_t m_renders = 0;
};

}  // namespace engine
