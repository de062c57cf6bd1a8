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
/// a copy (TextSlot::glyphs). The first text shown in a size and tint sets up that font's printable
/// ASCII at once, so the digits a score or clock shows later never take from the heap.
///
/// The set is one sheet per font and tint, each glyph a rectangle of it. The software renderer
/// sets up a texture's copying anew, on the heap, whenever the texture
/// switches between plain and tinted copies (or opaque and see-through), so each way of copying
/// has glyphs of its own (GlyphTint), and a new glyph is copied once in its way before it is used
/// (PrimeNewGlyphs).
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

#include "engine/render/texture_watch.h"
#include "engine/ui/text.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Log;

/// How a text's glyphs are copied, as bits: tinted (a colour other than white), faded (not opaque).
enum GlyphTint : uint8_t { kPlainGlyphs = 0, kTintedGlyphs = 1, kFadedGlyphs = 2 };

/// A rectangle of a texture, in its pixels.
struct TexelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct PlacedGlyph {
    SDL_Texture* texture = nullptr;  // owned by the cache
    TexelRect src;                   // where on the texture (a font's sheet of glyphs)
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
    uint8_t tint = kPlainGlyphs;     // the GlyphTint bits the glyphs were picked for
    bool ahead = false;              // made for a text not shown yet: kept until it is drawn
    std::vector<PlacedGlyph> glyphs;
};

/// Where DejaVu is distributions put it. A packaged game uses the system's copy instead of carrying
/// its own; a checkout and a source install keep the bundled one.
inline constexpr const char* kSystemFontDirectory = "/usr/share/fonts/truetype/dejavu";

/// The folder the faces are opened from: `bundled` when it holds them, else `system` when that
/// does, else `bundled` (so a missing font is reported where the game's own copy belongs).
std::filesystem::path ChooseFontDirectory(const std::filesystem::path& bundled,
                                          const std::filesystem::path& system = kSystemFontDirectory);

class TextCache {
public:
    /// Text at or above this many pixels per line is set in the bold face.
    static constexpr int kBoldFromSize = 40;

    /// `log` may be null. The faces come from `fontDir`, or from the system's DejaVu where
    /// `fontDir` has none (ChooseFontDirectory).
    TextCache(SDL_Renderer* renderer, std::filesystem::path fontDir, Log* log);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// Brings the slot up to date and returns its texture (null for empty text, and for a slot set
    /// glyph by glyph: see TextSlot::glyphRun). `pixelSize` is the distance between baselines in
    /// target pixels; `tint` says how it is about to be copied (GlyphTint bits).
    SDL_Texture* Update(TextSlot& slot, std::string_view text, int pixelSize, TextAlign align,
                        uint8_t tint = kPlainGlyphs);

    /// The slot kept for a UI Text component, made on first use.
    TextSlot& SlotFor(const Text& owner);
    /// Makes the text of a UI Text component that is not shown yet, as Update() would when it is
    /// first drawn (but for the glyph sheet), and keeps it however long it stays hidden: a button
    /// that appears in the middle of play then takes nothing from the heap. Slots made ahead for an earlier scene and never
    /// drawn are let go as usual once NewSceneAhead() is called.
    void Ahead(const Text& owner, std::string_view text, int pixelSize, TextAlign align, uint8_t tint);
    void NewSceneAhead();
    /// Copies the glyphs made since the last call once, in the way they are made for, at (x, y) of
    /// the target; called before the frame's background covers them.
    void PrimeNewGlyphs(int x, int y);
    /// Marks the end of a drawn frame; slots unused for a few seconds of frames are released.
    void EndFrame();
    /// Told before a texture is made, filled or given back in the middle of drawing.
    void WatchTextures(TextureWatch* watch) { m_watch = watch; }

    /// How many times text was rendered into a texture, and how many glyphs were made ahead of
    /// need (for tests).
    uint64_t Renders() const { return m_renders; }
    uint64_t Prepared() const { return m_prepared; }

private:
    struct Font {
        int pixelSize = 0;
        bool bold = false;
        TTF_Font* font = nullptr;
        uint8_t prepared = 0;  // bit per GlyphTint value whose printable ASCII is made
    };
    TTF_Font* FontFor(int pixelSize, bool bold);
    struct Glyph {
        SDL_Texture* texture = nullptr;
        TexelRect src;
        int width = 0, height = 0, advance = 0, minX = 0;
        bool onSheet = false;  // the texture is a sheet in m_sheets, shared with other glyphs
    };
    /// Makes the font's printable ASCII for the tint unless made; the font's index in m_fonts.
    size_t Prepare(TTF_Font* font, uint8_t tint);
    const Glyph* GlyphFor(size_t fontIndex, uint32_t codepoint, uint8_t tint);
    /// Lays the slot's text out glyph by glyph; false when it cannot be (the caller renders whole).
    bool SetGlyphs(TextSlot& slot, TTF_Font* font, uint8_t tint);
    void Changing() {
        if (m_watch) m_watch->TexturesChanging();
    }

    SDL_Renderer* m_renderer;
    TextureWatch* m_watch = nullptr;
    std::filesystem::path m_dir;
    Log* m_log;
    bool m_ttfReady = false;
    bool m_reportedFont = false;
    bool m_noSheets = false;  // while making texts ahead
    std::vector<Font> m_fonts;
    std::unordered_map<const Text*, std::unique_ptr<TextSlot>> m_slots;
    std::unordered_map<uint64_t, Glyph> m_glyphs;  // by font index, tint and code point
    struct Unprimed {
        SDL_Texture* texture;
        uint8_t tint;
    };
    std::vector<Unprimed> m_unprimed;    // glyph textures not yet copied once
    std::vector<SDL_Texture*> m_sheets;  // the prepared sets, a sheet per font and tint
    uint64_t m_frame = 0;
    uint64_t m_renders = 0;
    uint64_t m_prepared = 0;
};

}  // namespace engine
