// Every level scene of the build list plays its own tower, built from its level file.

#include "game/scenes/scene_catalog.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/render/sprite_renderer.h"
#include "game/building/sc_elevator.h"
#include "game/control/sc_game_manager.h"
#include "game/player/sc_player.h"
#include "support/fixture.h"

namespace {

TEST(SceneCatalog, EveryLevelSceneBuildsItsOwnTower) {
    std::vector<std::string> skies;
    for (const game::LevelScene& level : game::LevelScenes()) {
        testing_support::EngineFixture f;
        game::RegisterScenes(f.e);
        f.e.Scenes().LoadScene(level.scene);
        f.Frames(1);
        const auto* player = f.world().FindObjectOfType<game::Sc_Player>();
        ASSERT_NE(player, nullptr) << level.scene << ": " << testing::PrintToString(f.e.GetLog().All());
        EXPECT_NE(f.world().FindObjectOfType<game::Sc_GameManager>(), nullptr) << level.scene;
        EXPECT_EQ(player->elStart->state, "Start") << level.scene;
        // Floors from the roof to the street, each its own object.
        for (int k = 0; k <= player->endFloor; ++k)
            EXPECT_NE(f.world().FindByPath("Floor" + std::to_string(k)), nullptr) << level.scene << " " << k;
        const engine::GameObject* sky = f.world().FindByPath("Sky");
        ASSERT_NE(sky, nullptr);
        skies.push_back(sky->GetComponent<engine::SpriteRenderer>()->Sprite());
    }
    // Each its own place: no two towers under the same sky.
    for (size_t i = 0; i < skies.size(); ++i)
        for (size_t j = i + 1; j < skies.size(); ++j) EXPECT_NE(skies[i], skies[j]);
}

}  // namespace
