/*
 * Keeps scene builders by name and holds at most one requested scene until TakePending hands it
 * over. Loading by position looks the name up in the build list and then goes through the load by
 * name.
 */
#include "engine/scene/scene_manager.h"

namespace engine {

void SceneManager::Register(std::string name, Builder builder) {
    for (auto& e : m_scenes)
        if (e.name == name) {
            // Replaced in place, so the scene keeps its position in Names().
            e.builder = std::move(builder);
            return;
        }
    m_scenes.push_back({std::move(name), std::move(builder)});
}

std::vector<std::string> SceneManager::Names() const {
    std::vector<std::string> names;
    names.reserve(m_scenes.size());
    for (const Entry& e : m_scenes) names.push_back(e.name);
    return names;
}

bool SceneManager::Has(std::string_view name) const {
    return BuilderFor(name) != nullptr;
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < m_buildList.size(); ++i)
        if (m_buildList[i] == name) return static_cast<int>(i);
    return -1;
}

bool SceneManager::LoadScene(std::string_view name) {
    if (!Has(name)) return false;
    // A second request before the first is taken replaces it.
    m_pending = std::string(name);
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_buildList.size())) return false;
    return LoadScene(m_buildList[static_cast<size_t>(buildIndex)]);
}

bool SceneManager::TakePending(std::string& name) {
    if (m_pending.empty()) return false;
    name = std::move(m_pending);
    // A moved-from string may still hold text, and empty is what means no request.
    m_pending.clear();
    return true;
}

// The pointer leads into m_scenes, so registering another scene may invalidate it.
const SceneManager::Builder* SceneManager::BuilderFor(std::string_view name) const {
    for (const auto& e : m_scenes)
        if (e.name == name) return &e.builder;
    return nullptr;
}

}  // namespace engine
