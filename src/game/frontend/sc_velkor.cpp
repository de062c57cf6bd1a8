/*
 * Passes the configured address to the engine's URL opener when a press is released, and offers
 * the same action to the inspector.
 */
#include "game/frontend/sc_velkor.h"

#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/platform/open_url.h"

namespace game {

void Sc_Velkor::OnPointerUp() {
    engine::OpenUrl(storePage, engine().GetLog());
}

void Sc_Velkor::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Field("storePage", storePage);
    in.Operation("OnPointerUp", [this] { OnPointerUp(); });
}

}  // namespace game
