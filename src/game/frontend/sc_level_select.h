#pragma once
/// The menu's level select: a card for each level a game has entered so far ("LevelReached"), six
/// to a page, each with the best stars and the best time kept for that level. A card starts a new
/// game at its level, with the writes of the menu's Play but "Level" at that number; levels from 4
/// on all play the tower of SceneGame, so a high count is paged through rather than cut short.
///
/// Ownership: every pointer is a scene reference the builder fills in from data/ui/menu_manager.json;
/// the component owns none, and each may be null in a partial scene. Card texts are written when a
/// page is shown, never in a frame of their own.

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class Sc_AudioManager;

class Sc_LevelSelect : public engine::Component {
public:
    engine::GameObject* panelLevels = nullptr;
    /// The cards of one page, in reading order; the page size is their count.
    std::vector<engine::GameObject*> cards;
    std::vector<engine::Text*> txCardLevel;
    std::vector<engine::Text*> txCardStars;
    std::vector<engine::Text*> txCardTime;
    engine::GameObject* btnPrevious = nullptr;
    engine::GameObject* btnNext = nullptr;
    engine::Text* txPage = nullptr;
    /// The page shown, from 0.
    int page = 0;
    Sc_AudioManager* _audio = nullptr;

    void Start() override;
    void Inspect(engine::Inspector& in) override;

    /// Opens the panel at the page of the highest level reached.
    void BtnLevels();
    void BtnLevelsPrevious();
    void BtnLevelsNext();
    /// The card at `slot` (from 0) of the page shown: a new game at its level.
    void PickCard(int slot);

    /// Pages needed for `levels` cards, `perPage` to a page; at least one.
    static int PageCount(int levels, int perPage);
    /// The caption over the cards of `page` when `highest` levels are listed `perPage` to a page.
    static std::string PageCaption(int page, int highest, int perPage);

private:
    void ShowPage();
    void Click();
    int PerPage() const { return cards.empty() ? 1 : static_cast<int>(cards.size()); }
};

}  // namespace game
