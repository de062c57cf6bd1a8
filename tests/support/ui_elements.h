#pragma once
// Small UI pieces for tests that lay out controls by hand: elements placed in canvas pixels,
// controls a tap (and so the keyboard and pad focus) can reach, and panels that cover what is
// below them.

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace testing_support {

/// A fixed-size element placed by its top-left corner, in canvas pixels.
inline engine::GameObject& Element(engine::World& w, const char* name, engine::GameObject* parent,
                                   engine::Rect r) {
    engine::GameObject& o = w.CreateObject(name, parent);
    o.AddComponent<engine::RectTransform>(engine::Vector2{0, 0}, engine::Vector2{0, 0},
                                          engine::Vector2{r.x, r.y}, engine::Vector2{r.width, r.height});
    return o;
}

/// A control with a plain image to be pressed through, bound to `operation` of `target`.
inline engine::Button& ImageButton(engine::World& w, const char* name, engine::GameObject* parent,
                                   engine::Rect r, engine::Component& target, const char* operation) {
    engine::GameObject& o = Element(w, name, parent, r);
    o.AddComponent<engine::Image>();
    return o.AddComponent<engine::Button>(&target, operation);
}

/// A root over the whole canvas, drawn at `sort`, whose backdrop swallows every press below it.
inline engine::GameObject& ModalPanel(engine::World& w, const char* name, int sort = 100) {
    engine::GameObject& p = w.CreateObject(name);
    auto& rect = p.AddComponent<engine::RectTransform>();
    rect.Stretch();
    rect.SetSortOrder(sort);
    p.AddComponent<engine::Image>();
    return p;
}

}  // namespace testing_support
