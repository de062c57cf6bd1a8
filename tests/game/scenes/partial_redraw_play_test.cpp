// The game's own scenes in play, each frame redrawn only where it changed against the same frame
// drawn whole: the first tower played by the bot (the agent walking and fighting, gunmen, the view
// riding with him, the pause panel opening and closing over it) and the menu.

#include <gtest/gtest.h>

#include <string>

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/input/input_feed.h"
#include "engine/render/twin_renderers.h"
#include "engine/scene/scene_manager.h"
#include "game/autoplay/autoplay.h"
#include "game/rules/saved_keys.h"
#include "game/scenes/scene_catalog.h"
#include "support/fixture.h"

namespace {

using engine::render_testing::TwinRenderers;

constexpr double kFrame = 1.0 / 60.0;
// The window's size when the game first opens: the canvas scaled down, and a third of the pixels
// of a full canvas to draw twice a frame.
constexpr int kWindowW = 1280, kWindowH = 720;

TEST(PartialRedrawPlayTest, TheFirstTowerPlayedByTheBotMatchesTheSameFramesDrawnWhole) {
    engine::Engine e{testing_support::QuietConfig()};
    game::RegisterScenes(e);
    // A player starting the first tower, as the bot's own runs set him up.
    engine::SettingsStore& store = e.Store();
    store.SetInt(game::keys::kMoeny, 0);
    store.SetInt(game::keys::kScore, 0);
    store.SetInt(game::keys::kVideo, 2);
    store.SetInt(game::keys::kHealth, 2);
    store.SetInt(game::keys::kLevel, 1);
    store.SetString(game::keys::kName, "Bot");
    game::autoplay::Autoplay bot(e, game::autoplay::Settings{.lastLevel = 1});
    e.SetBotHook([&bot](engine::Engine&) { bot.Tick(); });
    TwinRenderers twins(e, {}, kWindowW, kWindowH);
    ASSERT_TRUE(twins.Ok());
    e.Scenes().LoadScene("Level1");
    // Down the tower by its first elevators to the floor of its first gunman, who is shot.
    for (int frame = 0; frame < 1000; ++frame) {
        // The pause panel over the play, and play again.
        if (frame == 300) {
            e.SetBotHook({});
            e.Feed().PressOperation("BtnPause");
        }
        if (frame == 340) e.Feed().PressOperation("BtnResume");
        if (frame == 360) e.SetBotHook([&bot](engine::Engine&) { bot.Tick(); });
        e.RunFrame(kFrame);
        const std::string diff = twins.DrawBoth();
        ASSERT_EQ(diff, "") << "frame " << frame;
    }
    e.SetBotHook({});
    // Not a run of whole frames: the comparison above is about frames redrawn in part.
    EXPECT_GT(twins.Partial(), twins.Frames() / 4);
}

TEST(PartialRedrawPlayTest, TheMenuMatchesTheSameFramesDrawnWhole) {
    engine::Engine e{testing_support::QuietConfig()};
    game::RegisterScenes(e);
    TwinRenderers twins(e, {}, kWindowW, kWindowH);
    ASSERT_TRUE(twins.Ok());
    e.Scenes().LoadScene("SceneMenu");
    for (int frame = 0; frame < 150; ++frame) {
        e.RunFrame(kFrame);
        ASSERT_EQ(twins.DrawBoth(), "") << "frame " << frame;
    }
    EXPECT_GT(twins.Partial(), twins.Frames() / 2);
}

}  // namespace
