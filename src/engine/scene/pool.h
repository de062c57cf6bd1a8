#pragma once
/// A pool: a parent object whose inactive children are the idle members, all made from one prefab
/// while the scene is built, so nothing is created or destroyed in play. Taking hands out the first
/// idle child; a finished member goes back as the last child, switched off, so members are used in
/// turn.
///
/// Data: "prefab" (a name in data/prefabs) and "size". The members are made when the pool wakes
/// (a pool that already has children, copied from data, keeps them), and so are the members of pools
/// inside them. A prefab that cannot be read leaves the pool empty (Take then returns null and the
/// shooter fires nothing) and is a defect of the data: its line is written once per file, and a
/// headless run ends with it.
///
/// Ownership: the members are the pool object's children and belong to the World.

#include <string>

#include "engine/scene/component.h"

namespace engine {

class Pool : public Component {
public:
    /// More members than any shooter could have in flight; a larger size in data is a slip.
    static constexpr int kMaxMembers = 256;

    Pool() = default;
    Pool(std::string prefab, int size) : m_prefab(std::move(prefab)), m_size(size) {}

    /// The first idle member, still switched off; null when every member is out.
    GameObject* Take() const;
    /// Back as the last child, switched off.
    void Return(GameObject& member);
    int Idle() const;
    /// Makes the members (and those of pools inside them) unless there are some already; waking
    /// does it, and so does an owning pool for the pools inside its switched-off members.
    void Fill();

    void Awake() override;
    void Inspect(Inspector& in) override;

private:
    std::string m_prefab;
    int m_size = 0;
};

/// The first idle member of `pool`, still switched off: through its Pool component, or, for a pool
/// laid out by hand, its first switched-off child. Null when every member is out or there is no pool.
GameObject* TakeFromPool(GameObject* pool);
/// Hands a finished member back to `pool`: its last child, switched off. Without a pool the member is
/// only switched off.
void ReturnToPool(GameObject& member, Transform* pool);

/// Fills every pool in the subtree, switched off or not: whoever builds objects switched off (a
/// level's cast of gunmen) calls it so that their pools are not filled on their first call in play.
void FillPools(const GameObject& root);

}  // namespace engine
