#pragma once
/// Scenes by name: each is registered with the code that builds it; the build list gives the order
/// that positions refer to. A load is deferred to the start of the next frame.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class SceneManager {
public:
    using Builder = std::function<void(Engine&)>;

    void Register(std::string name, Builder builder);
    bool Has(std::string_view name) const;
    /// Every registered name, in the order registered.
    std::vector<std::string> Names() const;
    /// Scene names in build order; scenes registered but not listed can still be loaded by name
    /// (test scenes), and have no position.
    void SetBuildList(std::vector<std::string> names) { m_buildList = std::move(names); }
    const std::vector<std::string>& BuildList() const { return m_buildList; }
    int BuildIndexOf(std::string_view name) const;

    /// Asks for the scene to replace the current one at the start of the next frame. Returns false
    /// (and changes nothing) for a name that is not registered.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    bool HasPendingLoad() const { return !m_pending.empty(); }

    const std::string& ActiveName() const { return m_active; }
    /// Position of the current scene in the build list, or -1.
    int ActiveBuildIndex() const { return BuildIndexOf(m_active); }

    /// Engine side: takes the pending request, if any.
    bool TakePending(std::string& name);
    const Builder* BuilderFor(std::string_view name) const;
    void SetActive(std::string name) {
        m_active = std::move(name);
        ++m_loads;
    }
    /// How many scenes have been built so far: tells a reload of the same scene from no load.
    uint64_t LoadCount() const { return m_loads; }

private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    std::vector<Entry> m_scenes;
    std::vector<std::string> m_buildList;
    std::string m_active;
    std::string m_pending;
    uint64_t m_loads = 0;
};

}  // namespace engine
