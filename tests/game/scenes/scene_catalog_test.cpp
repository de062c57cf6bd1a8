// The level scenes of the build list that have no builder yet still tell the player what they are.

#include "game/scenes/scene_catalog.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text.h"
#include "support/fixture.h"

namespace {

TEST(SceneCatalog, UnbuiltLevelsNameThemselvesAndThePlayableScenes) {
    const std::pair<const char*, const char*> levels[] = {
        {"Level1", "Level 1"}, {"Level2", "Level 2"}, {"Level3", "Level 3"}, {"SceneGame", "Level 4 and up"}};
    for (auto [scene, title] : levels) {
        testing_support::EngineFixture f;
        game::RegisterScenes(f.e);
        f.e.Scenes().LoadScene(scene);
        f.Frames(1);
        std::string shown;
        for (const engine::Text* t : f.world().FindObjectsOfType<engine::Text>())
            shown += t->GetText() + "\n";
        EXPECT_NE(shown.find(std::string(title) + "\n"), std::string::npos) << scene << "\n" << shown;
        EXPECT_NE(shown.find("--scene BuildingTest"), std::string::npos) << scene;
    }
}

}  // namespace
