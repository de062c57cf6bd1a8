/*
 * Runs each slot by its age alone: Show() sets it to 0, AdvanceAnimation() adds to it, and -1
 * frees the slot.
 */
#include "engine/render/world_texts.h"

#include <algorithm>

namespace engine {

void WorldTexts::Show(std::string_view text, Vector3 at, Color color) {
    // A free slot, else the one that has been showing longest.
    Entry* slot = &m_entries[0];
    for (Entry& e : m_entries) {
        if (!e.Live()) {
            slot = &e;
            break;
        }
        if (e.age > slot->age) slot = &e;
    }
    const size_t n = std::min(text.size(), static_cast<size_t>(kMaxChars));
    std::copy_n(text.data(), n, slot->text.data());
    slot->text[n] = '\0';
    slot->at = at;
    slot->color = color;
    slot->age = 0;
}

int WorldTexts::LiveCount() const {
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.Live(); }));
}

void WorldTexts::AdvanceAnimation(float dt) {
    // With a life of 1 s, an age of 0.98 and a dt of 0.03 make 1.01, so the slot goes free.
    for (Entry& e : m_entries)
        if (e.age >= 0) e.age = e.age + dt < kLifeSeconds ? e.age + dt : -1;
}

}  // namespace engine
