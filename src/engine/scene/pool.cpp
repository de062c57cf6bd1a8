#include "engine/scene/pool.h"

#include <algorithm>

#include "engine/data/published.h"
#include "engine/engine.h"
#include "engine/scene/prefab.h"

namespace engine {

GameObject* Pool::Take() const {
    const Transform& t = transform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        GameObject& member = t.GetChild(i)->gameObject();
        if (!member.ActiveSelf() && !member.IsDestroyed()) return &member;
    }
    return nullptr;
}

void Pool::Return(GameObject& member) {
    member.SetActive(false);
    if (member.transform().Parent() != &transform()) member.transform().SetParent(&transform());
    member.transform().SetAsLastSibling();
}

int Pool::Idle() const {
    int idle = 0;
    const Transform& t = transform();
    for (int i = 0; i < t.ChildCount(); ++i) idle += t.GetChild(i)->gameObject().ActiveSelf() ? 0 : 1;
    return idle;
}

GameObject* TakeFromPool(GameObject* pool) {
    if (!pool) return nullptr;
    if (const auto* p = pool->GetComponent<Pool>()) return p->Take();
    const Transform& t = pool->transform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        GameObject& member = t.GetChild(i)->gameObject();
        if (!member.ActiveSelf() && !member.IsDestroyed()) return &member;
    }
    return nullptr;
}

void ReturnToPool(GameObject& member, Transform* pool) {
    if (!pool) return member.SetActive(false);
    if (auto* p = pool->gameObject().GetComponent<Pool>()) return p->Return(member);
    member.transform().SetParent(pool);
    member.transform().SetAsLastSibling();
    member.SetActive(false);
}

void FillPools(const GameObject& root) {
    for (const std::unique_ptr<Component>& c : root.Components())
        if (auto* pool = dynamic_cast<Pool*>(c.get())) pool->Fill();
    const Transform& t = root.transform();
    for (int i = 0; i < t.ChildCount(); ++i) FillPools(t.GetChild(i)->gameObject());
}

void Pool::Fill() {
    if (m_prefab.empty() || transform().ChildCount() > 0) return;
    std::string error;
    bool again = false;
    std::shared_ptr<const Prefab> prefab = engine().Prefabs().Get(m_prefab, error, &again);
    // The scene plays on without its members (a shooter fires nothing), but the file is broken: the
    // line goes to the terminal and a headless run ends with it. One line per file is enough.
    if (!prefab) {
        if (!again) engine().GetLog().Defect(gameObject().Path() + ": pool stays empty: " + error);
        return;
    }
    for (int i = 0; i < std::min(m_size, kMaxMembers); ++i)
        if (!prefab->Instantiate(gameObject().world(), &gameObject(), error, /*active=*/false))
            return engine().GetLog().Defect(gameObject().Path() + ": pool stays short: " + error);
    // Members are made switched off, so a pool inside one (a gunman's bullets) would otherwise
    // wake on the member's first call, in the middle of play.
    const Transform& t = transform();
    for (int i = 0; i < t.ChildCount(); ++i) FillPools(t.GetChild(i)->gameObject());
}

void Pool::Awake() {
    Fill();
}

void Pool::Inspect(Inspector& in) {
    in.Field("prefab", m_prefab);
    // The size is a loop of copies made while the scene is built: a negative one or one past what any
    // shooter could have in flight is a slip in the file, not something to cut down in silence.
    in.Field("size", m_size, {0, kMaxMembers});
    if (in.WantsFields()) in.Value("idle", Idle());
}

}  // namespace engine
