/*
 * Keeps reusable copies of one prefab as child objects, where an inactive child counts as idle.
 * Awake fills the pool, Take hands out an idle child and Return switches it off again.
 */
#include "engine/pool.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/prefab.h"
#include "engine/published.h"

namespace engine {

GameObject* Pool::Take() const {
    const Transform& t = transform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        GameObject& member = t.GetChild(i)->gameObject();
        // The member is handed out still inactive: until the caller activates it, another Take
        // finds the same one.
        if (!member.ActiveSelf() && !member.IsDestroyed()) return &member;
    }
    return nullptr;
}

void Pool::Return(GameObject& member) {
    member.SetActive(false);
    if (member.transform().Parent() != &transform()) member.transform().SetParent(&transform());
    // Take searches from the front, so the member just returned is reused after the other idle
    // ones.
    member.transform().SetAsLastSibling();
}

int Pool::Idle() const {
    int idle = 0;
    const Transform& t = transform();
    for (int i = 0; i < t.ChildCount(); ++i) idle += t.GetChild(i)->gameObject().ActiveSelf() ? 0 : 1;
    return idle;
}

void Pool::Awake() {
    // Children already present count as the stock, so nothing is added to them.
    if (m_prefab.empty() || transform().ChildCount() > 0) return;
    std::string error;
    std::shared_ptr<const Prefab> prefab = engine().Prefabs().Get(m_prefab, error);
    if (!prefab) return Print(gameObject().Path() + ": pool stays empty: " + error);
    for (int i = 0; i < std::min(m_size, kMaxMembers); ++i)
        if (!prefab->Instantiate(gameObject().world(), &gameObject(), error, /*active=*/false))
            return Print(gameObject().Path() + ": pool stays short: " + error);
}

void Pool::Inspect(Inspector& in) {
    in.Field("prefab", m_prefab);
    in.Field("size", m_size);
    if (in.WantsFields()) in.Value("idle", Idle());
}

}  // namespace engine
