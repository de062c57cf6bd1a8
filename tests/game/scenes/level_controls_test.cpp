// The level controls as the player set them on the menu: mirrored for the left hand, sized in three
// steps, always built from the one layout the level file carries, and never touching the HUD.

#include "game/scenes/level_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/data/settings_store.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "game/rules/saved_keys.h"
#include "game/scenes/scene_catalog.h"
#include "support/fixture.h"

namespace {

constexpr const char* kControls[] = {"Joystick", "Jump", "Fire", "Invisible", "Down"};

class LevelControlsTest : public ::testing::Test {
protected:
    void SetUp() override { game::RegisterScenes(e); }
    /// Every control's canvas rect, and the HUD's pause control's, with Level1 built for the choice.
    std::map<std::string, engine::Rect> Build(int leftHanded, int size) {
        e.Store().SetInt(game::keys::kLeftHanded, leftHanded);
        e.Store().SetInt(game::keys::kControlsSize, size);
        e.Scenes().LoadScene("Level1");
        e.RunFrame(1.0 / 60);
        std::map<std::string, engine::Rect> rects;
        for (const char* name : kControls) rects[name] = RectAt(std::string("LevelControls/") + name);
        rects["Readout"] = RectAt("LevelControls/Readout");
        rects["Pause"] = RectAt("HUD/Pause");
        return rects;
    }
    engine::Rect RectAt(const std::string& path) {
        engine::GameObject* o = e.GetWorld().FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<engine::RectTransform>()->CanvasRect() : engine::Rect{};
    }
    float Radius() {
        return e.GetWorld().FindByPath("LevelControls/Joystick")->GetComponent<engine::Joystick>()->Radius();
    }

    engine::Engine e{testing_support::QuietConfig()};
};

TEST_F(LevelControlsTest, LeftHandedMirrorsTheControlsAndLeavesTheHudAndReadout) {
    const auto right = Build(0, 0);
    // Absent keys play as the level file lays them out: the stick bottom left.
    EXPECT_EQ(right.at("Joystick").x, 40);
    EXPECT_EQ(right.at("Jump").Right(), 1920 - 36);
    const auto left = Build(1, 0);
    for (const char* name : kControls) {
        const engine::Rect& r = right.at(name);
        const engine::Rect& l = left.at(name);
        EXPECT_FLOAT_EQ(l.x, 1920 - r.Right()) << name << " mirrored about the middle";
        EXPECT_FLOAT_EQ(l.y, r.y) << name;
        EXPECT_FLOAT_EQ(l.width, r.width) << name;
    }
    EXPECT_GT(left.at("Joystick").x, 960) << "the stick on the right";
    for (const char* button : {"Jump", "Fire", "Invisible"})
        EXPECT_LT(left.at(button).Right(), 960) << button;
    EXPECT_EQ(left.at("Pause"), right.at("Pause")) << "the HUD's buttons stay";
    EXPECT_EQ(left.at("Readout"), right.at("Readout")) << "the read-out stays in its corner";
}

TEST_F(LevelControlsTest, EachSizeScalesEveryControlAndItsReachAndKeepsTheSmallestTappable) {
    const auto normal = Build(0, 0);
    const float normalRadius = Radius();
    for (int size : {-1, 1}) {
        const float scale = game::ControlsScale(static_cast<game::ControlsSize>(size));
        const auto sized = Build(0, size);
        for (const char* name : kControls) {
            EXPECT_NEAR(sized.at(name).width, normal.at(name).width * scale, 0.01f) << name << " " << size;
            EXPECT_NEAR(sized.at(name).height, normal.at(name).height * scale, 0.01f) << name << " " << size;
        }
        EXPECT_NEAR(Radius(), normalRadius * scale, 0.01f) << size;
        // The stick still sits by its own corner's edge; only the distance grows with the size.
        EXPECT_NEAR(sized.at("Joystick").x, normal.at("Joystick").x * scale, 0.01f) << size;
    }
    EXPECT_LT(game::ControlsScale(game::ControlsSize::Small), 1);
    EXPECT_GT(game::ControlsScale(game::ControlsSize::Large), 1);
    const auto small = Build(0, -1);
    for (const char* name : {"Joystick", "Jump", "Fire", "Invisible"})
        EXPECT_GE(std::min(small.at(name).width, small.at(name).height), 120) << name;
}

// The large controls would reach into the banner's strip at the bottom: each side is lifted clear
// of it as a whole, so a side keeps its arrangement.
TEST_F(LevelControlsTest, ALargeSideIsLiftedClearOfTheBannerTogether) {
    const auto normal = Build(0, 0);
    const auto large = Build(0, 1);
    const float scale = game::ControlsScale(game::ControlsSize::Large);
    // The gap between the stick and the hint above it scales with the size, as if nothing moved.
    EXPECT_NEAR(large.at("Joystick").y - large.at("Down").y,
                (normal.at("Joystick").y - normal.at("Down").y) * scale, 0.01f);
    EXPECT_NEAR(large.at("Jump").y - large.at("Invisible").y,
                (normal.at("Jump").y - normal.at("Invisible").y) * scale, 0.01f);
    for (const char* name : kControls) EXPECT_LT(large.at(name).Bottom(), 930) << name;
}

}  // namespace
