#include "engine/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/log.h"

namespace engine {

namespace {
// Frames a Text may go undrawn (hidden panels) before its texture is given back.
constexpr uint64_t kIdleFrames = 600;
}  // namespace

TextSlot::~TextSlot() {
    if (texture) SDL_DestroyTexture(texture);
}

TextCache::TextCache(SDL_Renderer* renderer, std::filesystem::path fontDir, Log* log)
    : m_renderer(renderer), m_dir(std::move(fontDir)), m_log(log) {
    m_ttfReady = TTF_Init() == 0;  // reference counted by SDL_ttf, paired in the destructor
    if (!m_ttfReady && m_log) m_log->Write(std::string("render: text unavailable: ") + TTF_GetError());
    m_fonts.reserve(32);
    m_slots.reserve(256);
}

TextCache::~TextCache() {
    m_slots.clear();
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
        m_log->Write("render: cannot open font " + path);
    }
    m_fonts.push_back({pixelSize, bold, font});
    return font;
}

SDL_Texture* TextCache::Update(TextSlot& slot, std::string_view text, int pixelSize, TextAlign align) {
    slot.lastUsed = m_frame;
    pixelSize = std::clamp(pixelSize, 1, 1000);
    if (slot.text == text && slot.pixelSize == pixelSize && slot.align == align) return slot.texture;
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

TextSlot& TextCache::SlotFor(const Text& owner) {
    auto it = m_slots.find(&owner);
    if (it != m_slots.end()) return *it->second;
    return *m_slots.emplace(&owner, std::make_unique<TextSlot>()).first->second;
}

void TextCache::EndFrame() {
    ++m_frame;
    // A slot's owner may be gone; its address can be reused by a new Text, which is harmless since
    // the slot re-renders whenever the string differs.
    if (m_frame % kIdleFrames != 0) return;
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        if (m_frame - it->second->lastUsed > kIdleFrames)
            it = m_slots.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
