#pragma once
/// The store screen. Reached by the rewarded video component with a scene-wide search when a store
/// video has been watched to the end.

#include "engine/component.h"

namespace game {

class Sc_StoreManager : public engine::Component {
public:
    /// A store video was watched to the end.
    void CheckVideo();
};

}  // namespace game
