#pragma once
/// Component classes by name, so data files can put them on objects: a prefab says "BoxCollider2D"
/// or "Sc_Elevator" and the registry adds a default-constructed one; its fields then come from the
/// data through the component's Inspect. The engine registers its own components; the game adds its
/// classes before the first scene is built.

#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/data/published.h"
#include "engine/scene/game_object.h"

namespace engine {

class Component;

class ComponentRegistry {
public:
    /// Registers T under its class name without namespaces ("Sc_Elevator").
    template <typename T>
    void Register() {
        Add(ShortTypeName(typeid(T)), [](GameObject& o) -> Component& { return o.AddComponent<T>(); });
    }

    /// Adds a new component of the named class to `object`; null when no class has that name.
    Component* AddTo(GameObject& object, std::string_view type) const;
    bool Knows(std::string_view type) const;
    /// "A, B, C", for messages about a name that is not there.
    std::string Names() const;

private:
    using Factory = Component& (*)(GameObject&);
    void Add(std::string name, Factory make);
    struct Entry {
        std::string name;
        Factory make;
    };
    std::vector<Entry> m_entries;
};

/// The engine's own components: colliders, bodies, renderers, UI widgets, audio, animators.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
