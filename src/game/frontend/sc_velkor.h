#pragma once
/// The "rate us" badge of the menu: a tap released on it opens the game's own page in the app
/// store. The address is a setting; only http and https addresses are opened (engine::OpenUrl).

#include <string>

#include "engine/scene/component.h"

namespace game {

class Sc_Velkor : public engine::Component {
public:
    std::string storePage = "https://play.google.com/store/apps/details?id=com.streetlevel.game";

    /// A press on the badge was released over it.
    void OnPointerUp();

    void Inspect(engine::Inspector& in) override;
};

}  // namespace game
