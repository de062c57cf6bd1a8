#pragma once
/// "SceneMenu": the player's name, the sound and music switches, the score view of every player
/// who has used the device, the store, the story and the new game.
///
/// Names and scores live only in the saved settings: "Name" (the current name), "CountName" (slots
/// in use), the name slots "N1" … (names in the order they were registered), the name markers
/// ("N" + name = 1) and each name's score slots (name + "Score" + 1…10). Lengths of names are
/// counted in 16-bit units. A name made only of digits shares its key with the name slot of that
/// number: once that many names are registered it reads as known and is selected, not registered;
/// a name that is the number of the slot it is about to take keeps its slot and writes no marker.
///
/// Ownership: every pointer is a scene reference the builder fills in from data/ui/menu_manager.json;
/// the manager owns none, and each may be null in a partial scene. Operations are published so the
/// menu's controls and the name field reach them by name.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/scene/component.h"
#include "engine/time/sequence.h"

namespace engine {
class GameObject;
class Image;
class SettingsStore;
class Text;
}  // namespace engine

namespace game {

class Sc_AdBanner;
class Sc_AudioManager;

class Sc_MenuManager : public engine::Component {
public:
    std::array<std::string, 2> sprSound;
    std::array<std::string, 2> sprMusic;
    std::array<engine::Image*, 2> music{};
    engine::GameObject* panelScore = nullptr;
    engine::GameObject* panelStore = nullptr;
    engine::GameObject* panelSetting = nullptr;
    engine::GameObject* panelStory = nullptr;
    engine::Text* txMoneyStore = nullptr;
    engine::Text* txName = nullptr;
    engine::Text* EnterName = nullptr;
    engine::Image* imgOkName = nullptr;
    engine::Color co{1, 1, 1, 1};
    std::vector<engine::Text*> txNames;
    std::vector<engine::Text*> txScores;
    Sc_AudioManager* _audio = nullptr;
    /// Declared; the banner is found by a search instead.
    Sc_AdBanner* adBanner = nullptr;
    bool onVisible = false;
    bool so = false;
    bool mo = false;
    /// "Playing as NAME" under the name field, so the player sees who the next game is for.
    engine::Text* txPlayer = nullptr;
    /// A line under the name card, shown while the saved settings cannot reach their file (the
    /// store plays from memory, or a write was refused), so a player knows before he plays that
    /// this run's progress will not be kept.
    engine::GameObject* saveNotice = nullptr;
    /// Continue, shown only while the saves hold a game left unfinished; its label names the level.
    engine::GameObject* btnContinue = nullptr;
    engine::Text* txContinue = nullptr;
    /// The level select, closed with the other panels.
    engine::GameObject* panelLevels = nullptr;

    /// The hint the name field shows once it is cleared.
    static constexpr const char* kNameHint = "Enter Your name...";
    /// How many characters of a name a score row shows before it is cut short.
    static constexpr size_t kRowNameChars = 16;

    // --- Lifecycle ------------------------------------------------------------------------------
    void Start() override;
    void Update() override;
    void Inspect(engine::Inspector& in) override;

    // --- The name field -------------------------------------------------------------------------
    void ChangeName();
    engine::Sequence IE_NAME();
    void SaveName();
    /// Registers or selects `t` as the current name; false when it is too short.
    static bool RegisterName(engine::SettingsStore& store, const std::string& t);

    // --- Controls -------------------------------------------------------------------------------
    void BtnOkName();
    void BtnGame();
    /// Goes on with the game left unfinished, at its level with the score and lives it brought there.
    void BtnContinue();
    void BtnStore();
    void BtnSetting();
    void BtnStory();
    void BtnExit();
    void BtnSound();
    void BtnMusic();
    void BtnScore();

    /// Every non-zero score slot of every registered name, best first by the exchange sort; a name
    /// gives up to ten rows and every row is kept (the view shows the first ten).
    static std::vector<std::pair<std::string, int>> CollectScores(const engine::SettingsStore& store);

private:
    void SetSwitchPicture(int index, const std::array<std::string, 2>& sprites, bool off);
    void ShowCurrentName();
    void ShowContinue();
    void Click();
};

}  // namespace game
