#pragma once
/// The services that outlive their scene (music, the banner) keep the first component of their kind:
/// a later scene that brings its own copy must not start a second tune or a second banner.
///
/// Ownership: `instance` is the class's own slot, pointing at a scene object it does not own; the
/// survivor clears it again in its OnDestroy. Call from Awake only.

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace game {

/// True for the first of its kind, which takes the slot and is kept across scene loads; a later copy
/// destroys its own object and gets false, and must then set nothing up.
template <typename T>
bool KeepFirstInstance(T& self, T*& instance) {
    if (instance != nullptr && instance != &self) {
        self.Destroy(self.gameObject());
        return false;
    }
    instance = &self;
    self.gameObject().world().DontDestroyOnLoad(self.gameObject());
    return true;
}

}  // namespace game
