#pragma once
/// The store panel of the menu: first-kind shields, second-kind shields and invisibility, bought in
/// packs of three for money or earned one at a time by a series of rewarded videos; a fourth series
/// pays out money. Everything it shows is read from the saved keys each time CheckMoney runs; the
/// only thing it remembers is which video series the last store video was for (`statevideo`).
///
/// Ownership: every pointer is a scene reference (data/ui/menu_manager.json); the store owns none
/// and checks each. It sits on the store panel's object. The menu's rewarded video component is
/// handed it by the menu's builder and raises StoreVideoPaid (CheckVideo) when a store video pays out.

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "game/services/video_rewards.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class Sc_AudioManager;

class Sc_StoreManager : public engine::Component, public VideoRewards {
public:
    engine::GameObject* panelDataShield1 = nullptr;
    engine::Text* txShowCountShield1 = nullptr;
    engine::GameObject* panelDataShield2 = nullptr;
    engine::Text* txShowCountShield2 = nullptr;
    engine::GameObject* panelDataInvisible = nullptr;
    engine::Text* txShowCountInvisible = nullptr;
    engine::Text* txMoney = nullptr;
    /// Money-priced controls: entries 0 and 1 cost 300, the rest 600. Child 0 of each is its label.
    std::vector<engine::Button*> btnBuy;
    engine::Text* txShield1 = nullptr;
    engine::Text* txShield2 = nullptr;
    engine::Text* txInvisible = nullptr;
    engine::Text* txBuyDollar = nullptr;
    engine::Text* txcountShield1 = nullptr;
    engine::Text* txcountShield2 = nullptr;
    engine::Text* txcountInvisible = nullptr;
    /// Beside each offer line, in the same order (first-kind shield, second-kind shield,
    /// invisibility, money): how many videos are left and exactly what they pay, in the singular
    /// where one.
    std::vector<engine::Text*> txRewards;
    Sc_AudioManager* _audio = nullptr;
    std::string statevideo;

    static constexpr int kCheapPrice = 300;
    static constexpr int kDearPrice = 600;
    static constexpr float kDimmed = 0.4f;

    /// Refreshes stocks, video offer lines, the balance and the dimming of the priced controls.
    void CheckMoney();
    void SetStart();
    /// A store video paid out: the series chosen last counts one down and pays at zero.
    void CheckVideo();
    void StoreVideoPaid() override { CheckVideo(); }

    void BtnShowShield1();
    void BtnShowShield2();
    void BtnShowInvisible();
    void BtnExitShowPanel();
    void BtnBuyShield1();
    void BtnBuyShield2();
    void BtnBuyInvisible();
    void BtnVideoShield1();
    void BtnVideoShield2();
    void BtnVideoInvisible();
    void BtnVideoMoney();

    void Awake() override;
    void Inspect(engine::Inspector& in) override;

private:
    void Click();
    void ShowPanel(engine::GameObject* panel, int price);
    void Buy(int price, const char* key);
    void Video(std::string_view series);
};

}  // namespace game
