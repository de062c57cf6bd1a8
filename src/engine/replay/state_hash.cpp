/*
 * Folds the saved keys and the live scene objects into one FNV-1a value and prints it as text. The
 * order of the calls is part of the result.
 */
#include "engine/replay/state_hash.h"

#include <bit>
#include <cstdio>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/replay/replay_format.h"
#include "engine/scene/game_object.h"

namespace engine::replay {

uint64_t StateHash(Engine& engine) {
    Fnv1a h;
    for (const SettingsStore::Entry& e : engine.Store().Entries()) {
        h.Text(e.key);
        // The type tag keeps an integer apart from a string.
        h.U64(e.isString ? 2 : 1);
        // Integers widen without sign extension: -1 is hashed as 4294967295.
        if (e.isString)
            h.Text(e.s);
        else
            h.U64(static_cast<uint32_t>(e.i));
    }
    for (const auto& object : engine.GetWorld().Objects()) {
        if (object->IsDestroyed()) continue;
        h.Text(object->Name());
        h.U64(object->ActiveInHierarchy() ? 1 : 0);
        const Vector3 p = object->transform().Position();
        for (float v : {p.x, p.y, p.z}) h.U64(std::bit_cast<uint32_t>(v));
    }
    return h.value;
}

std::string HashText(uint64_t hash) {
    // Sixteen digits and the terminating zero.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

}  // namespace engine::replay
