#pragma once
/// Text turned into textures with SDL_ttf (DejaVu Sans, and DejaVu Sans Bold for large sizes).
///
/// Each piece of text on screen keeps a TextSlot: the string, size and alignment it was last
/// rendered with and the texture. The texture holds white glyphs and the colour is applied when it
/// is drawn, so it is rendered again only when the string, the pixel size or the alignment
/// changes; an unchanged slot costs nothing per frame. UI Text components get their slots from
/// SlotFor(); other owners (the advert overlay) keep their own.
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

struct TextSlot {
    TextSlot() { text.reserve(32); }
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

    /// Brings the slot up to date and returns its texture (null for empty text). `pixelSize` is
    /// the distance between baselines in target pixels.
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

    SDL_Renderer* m_renderer;
    std::filesystem::path m_dir;
    Log* m_log;
    bool m_ttfReady = false;
    bool m_reportedFont = false;
    std::vector<Font> m_fonts;
    std::unordered_map<const Text*, std::unique_ptr<TextSlot>> m_slots;
    uint64_t m_frame = 0;
    uint64_t m_renders = 0;
};

}  // namespace engine
