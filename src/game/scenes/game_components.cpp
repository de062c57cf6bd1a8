/*
 * Enters the game's component classes in the engine's component registry, the step that lets data
 * files ask for a component by name while the code reading them names no game class. The work is
 * one call per line on the registry the caller passes in, and nothing is kept here. The includes
 * are long because the registration is a template over the class itself, so the class must be
 * declared at that point.
 */
#include "game/scenes/game_components.h"

#include "engine/scene/component_registry.h"
#include "game/building/sc_door.h"
#include "game/building/sc_dynamite.h"
#include "game/building/sc_dynamite_manager.h"
#include "game/building/sc_elevator.h"
#include "game/building/sc_floor.h"
#include "game/building/sc_light.h"
#include "game/building/sc_step.h"
#include "game/control/level_opening.h"
#include "game/control/sc_game_manager.h"
#include "game/control/sc_hints.h"
#include "game/control/sc_tower_gauge.h"
#include "game/enemies/sc_boss.h"
#include "game/enemies/sc_bullet.h"
#include "game/enemies/sc_enemy.h"
#include "game/enemies/sc_enemy_manager.h"
#include "game/frontend/sc_diagnostics_switch.h"
#include "game/frontend/sc_keys_panel.h"
#include "game/frontend/sc_level_select.h"
#include "game/frontend/sc_menu_manager.h"
#include "game/frontend/sc_settings_panel.h"
#include "game/frontend/sc_splash.h"
#include "game/frontend/sc_splash1.h"
#include "game/frontend/sc_store_manager.h"
#include "game/frontend/sc_test_alpha.h"
#include "game/frontend/sc_velkor.h"
#include "game/player/sc_camera.h"
#include "game/player/sc_player.h"
#include "game/services/sc_ad_banner.h"
#include "game/services/sc_ad_video.h"
#include "game/services/sc_audio_manager.h"

namespace game {

// Call this before any prefab or level file that names one of these classes is read, since the
// lookup by name can only find what was entered earlier. A new component class needs its header
// included above and its own line here.
void RegisterGameComponents(engine::ComponentRegistry& r) {
    r.Register<Sc_GameManager>();
    r.Register<Sc_Player>();
    r.Register<Sc_Camera>();
    r.Register<Sc_Elevator>();
    r.Register<Sc_Floor>();
    r.Register<Sc_Step>();
    r.Register<Sc_Door>();
    r.Register<Sc_Light>();
    r.Register<Sc_DynamiteManager>();
    r.Register<Sc_Dynamite>();
    r.Register<Sc_Light>();
    r.Register<Sc_EnemyManager>();
    r.Register<Sc_Boss>();
    r.Register<Sc_Bullet>();
    r.Register<Sc_BulletEnemy>();
    r.Register<Sc_BulletBoss>();
    r.Register<Sc_Enemy>();
    r.Register<Sc_StoreManager>();
    r.Register<Sc_Splash1>();
    r.Register<Sc_Splash>();
    r.Register<Sc_MenuManager>();
    r.Register<Sc_Velkor>();
    r.Register<Sc_DiagnosticsSwitch>();
    r.Register<Sc_LevelSelect>();
    r.Register<Sc_SettingsPanel>();
    r.Register<Sc_KeysPanel>();
    r.Register<Sc_TestAlpha>();
    r.Register<Sc_AudioManager>();
    r.Register<Sc_AdBanner>();
    r.Register<Sc_AdVideo>();
    r.Register<LevelOpening>();
    r.Register<Sc_TowerGauge>();
    r.Register<Sc_Hints>();
}

}  // namespace game
