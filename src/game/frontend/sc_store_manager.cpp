/*
 * Runs the store panel: it shows balances and item counts, sells items for money, and pays rewards
 * for series of watched videos. The settings store holds all amounts; the panel keeps no copy, and
 * CheckMoney redraws everything from the store after a purchase or a video. A video series runs in
 * two steps: Video notes the chosen series in `statevideo` and asks for the video, and CheckVideo
 * later counts it against that series. The kSeries table joins the two steps and also supplies the
 * offer texts.
 */
#include "game/frontend/sc_store_manager.h"

#include <array>

#include "engine/data/published.h"
#include "engine/data/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/rules/balance_text.h"
#include "game/rules/saved_keys.h"
#include "game/services/sc_ad_video.h"
#include "game/services/sc_audio_manager.h"

namespace game {

namespace {

// One video series: which counter it runs down, how many videos fill it, and which saved amount
// grows by how much at the end.
struct Series {
    std::string_view state;  // what `statevideo` holds for it
    const char* counter;     // videos still to watch
    int length;
    const char* reward;
    int amount;
    const char* ending;  // of its offer line
    const char* gives;   // what the series pays, as the reward line names it
};

// The order is shared with `lines` and `txRewards` in CheckMoney, which pair entries by index.
// Each length must match the starting counter Sc_MenuManager::Start writes, or the first series
// would differ in length from later ones.
constexpr std::array<Series, 4> kSeries{{
    {"Shield1", keys::kVideoShield1, 3, keys::kShield1, 1, " Videos and get 1 Shield", "1 blue shield"},
    {"Shield2", keys::kVideoShield2, 5, keys::kShield2, 1, " Videos and get 1 Shield", "1 gold shield"},
    {"Invisible", keys::kVideoInvisible, 3, keys::kInvisible, 1, " Videos and get 1 Invisibility",
     "1 invisibility"},
    {"Money", keys::kVideoMoney, 3, keys::kTotalMoeny, 1200, " Videos and get $1200", "$1200"},
}};

// "3 videos: 1 blue shield", "1 video: $1200": what the videos still to watch pay, counted right.
std::string RewardLine(int videos, const Series& s) {
    return std::to_string(videos) + (videos == 1 ? " video: " : " videos: ") + s.gives;
}

// Changes only the look, tinting the control's image and the text on its first child. The control
// can still be pressed, which is why ShowPanel and Buy test the price themselves.
void Dim(engine::Button* control, bool dim) {
    if (!control) return;
    const engine::Color tint{1, 1, 1, dim ? Sc_StoreManager::kDimmed : 1.0f};
    engine::GameObject& o = control->gameObject();
    if (auto* image = o.GetComponent<engine::Image>()) image->SetColor(tint);
    // A control without a label has no child to fetch, so it stops here.
    if (o.transform().ChildCount() == 0) return;
    if (auto* label = o.transform().GetChild(0)->gameObject().GetComponent<engine::Text>())
        label->SetColor(tint);
}

}  // namespace

void Sc_StoreManager::Awake() {
    _audio = FindObjectOfType<Sc_AudioManager>();
}

void Sc_StoreManager::Click() {
    if (_audio) _audio->PlayClick();
}

// Rebuilds every text and tint from the store, so it can be called at any time and as often as
// needed. Missing texts are skipped by `put`.
void Sc_StoreManager::CheckMoney() {
    const engine::SettingsStore& store = Prefs();
    const auto put = [](engine::Text* text, const std::string& value) {
        if (text) text->SetText(value);
    };
    const std::string shield1 = std::to_string(store.GetInt(keys::kShield1));
    const std::string shield2 = std::to_string(store.GetInt(keys::kShield2));
    const std::string invisible = std::to_string(store.GetInt(keys::kInvisible));
    // Each count appears in two places, and both are filled from the same string so they agree.
    put(txShowCountShield1, shield1);
    put(txcountShield1, shield1);
    put(txShowCountShield2, shield2);
    put(txcountShield2, shield2);
    put(txShowCountInvisible, invisible);
    put(txcountInvisible, invisible);

    // Must stay in the order of kSeries, since the loop below matches them by index.
    const std::array<engine::Text*, 4> lines{txShield1, txShield2, txInvisible, txBuyDollar};
    for (size_t i = 0; i < kSeries.size(); ++i) {
        const int left = store.GetInt(kSeries[i].counter);
        // With 3 left on the first series this gives "Watch 3 Videos and get 1 Shield", and the
        // reward line "3 videos: 1 blue shield".
        put(lines[i], "Watch " + std::to_string(left) + kSeries[i].ending);
        if (i < txRewards.size()) put(txRewards[i], RewardLine(left, kSeries[i]));
    }

    const int money = store.GetInt(keys::kTotalMoeny);
    put(txMoney, BalanceText(store));
    // The first two entries of `btnBuy` are measured against the cheap price, the rest against the
    // dear one. A balance exactly equal to the price stays bright, matching the test in Buy.
    for (size_t i = 0; i < btnBuy.size(); ++i) Dim(btnBuy[i], money < (i < 2 ? kCheapPrice : kDearPrice));
}

void Sc_StoreManager::SetStart() {
    // A second published name for the same refresh.
    CheckMoney();
}

// --- Detail panels and purchases -----------------------------------------------------------------

void Sc_StoreManager::ShowPanel(engine::GameObject* panel, int price) {
    // Below the price the control is dimmed and a tap on it does nothing, not even a click.
    if (Prefs().GetInt(keys::kTotalMoeny) < price) return;
    Click();
    if (panel) panel->SetActive(true);
}

void Sc_StoreManager::BtnShowShield1() {
    ShowPanel(panelDataShield1, kCheapPrice);
}

void Sc_StoreManager::BtnShowShield2() {
    ShowPanel(panelDataShield2, kDearPrice);
}

void Sc_StoreManager::BtnShowInvisible() {
    ShowPanel(panelDataInvisible, kDearPrice);
}

void Sc_StoreManager::BtnExitShowPanel() {
    Click();
    // Closes whichever detail panel is open without needing to know which.
    for (engine::GameObject* panel : {panelDataShield1, panelDataShield2, panelDataInvisible})
        if (panel) panel->SetActive(false);
}

// The balance is tested again because the detail panel stays open after a purchase, so a second
// press meets a smaller balance. For a price of 500, a balance of 500 buys and leaves 0, while 499
// does nothing and makes no sound.
void Sc_StoreManager::Buy(int price, const char* key) {
    engine::SettingsStore& store = Prefs();
    if (store.GetInt(keys::kTotalMoeny) < price) return;
    Click();
    store.SetInt(keys::kTotalMoeny, store.GetInt(keys::kTotalMoeny) - price);
    // One purchase adds three of the item, on top of those already owned.
    store.SetInt(key, store.GetInt(key) + 3);
    CheckMoney();
}

void Sc_StoreManager::BtnBuyShield1() {
    Buy(kCheapPrice, keys::kShield1);
}

void Sc_StoreManager::BtnBuyShield2() {
    Buy(kDearPrice, keys::kShield2);
}

void Sc_StoreManager::BtnBuyInvisible() {
    Buy(kDearPrice, keys::kInvisible);
}

// --- Video series --------------------------------------------------------------------------------

void Sc_StoreManager::Video(std::string_view series) {
    Click();
    // Set before the video is requested, because CheckVideo has nothing else to tell it which
    // series to count.
    statevideo.assign(series);
    if (auto* video = FindObjectOfType<Sc_AdVideo>()) video->ShowVideoForStore();
}

void Sc_StoreManager::BtnVideoShield1() {
    // This and the three names below must match the `state` strings in kSeries exactly; an
    // unmatched name would count towards no series.
    Video("Shield1");
}

void Sc_StoreManager::BtnVideoShield2() {
    Video("Shield2");
}

void Sc_StoreManager::BtnVideoInvisible() {
    Video("Invisible");
}

void Sc_StoreManager::BtnVideoMoney() {
    Video("Money");
}

// Counts one watched video, so it should run once per video. For Shield2 the counter goes 5, 4, 3,
// 2, 1; the fifth call reaches 0, adds one shield and sets the counter back to 5.
void Sc_StoreManager::CheckVideo() {
    engine::SettingsStore& store = Prefs();
    for (const Series& s : kSeries) {
        if (s.state != statevideo) continue;
        const int left = store.GetInt(s.counter) - 1;
        store.SetInt(s.counter, left);
        // The reward is paid only on reaching exactly 0, and the counter is refilled in the same
        // step so the series can start over.
        if (left == 0) {
            store.SetInt(s.reward, store.GetInt(s.reward) + s.amount);
            store.SetInt(s.counter, s.length);
        }
        break;
    }
    // Runs even if no series matched, so the panel is redrawn either way.
    CheckMoney();
}

void Sc_StoreManager::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    in.Ref("panelDataShield1", panelDataShield1);
    in.Ref("txShowCountShield1", txShowCountShield1);
    in.Ref("panelDataShield2", panelDataShield2);
    in.Ref("txShowCountShield2", txShowCountShield2);
    in.Ref("panelDataInvisible", panelDataInvisible);
    in.Ref("txShowCountInvisible", txShowCountInvisible);
    in.Ref("txMoney", txMoney);
    // The order in this list decides which price dims which control in CheckMoney.
    in.RefList("btnBuy", btnBuy);
    in.Ref("txShield1", txShield1);
    in.Ref("txShield2", txShield2);
    in.Ref("txInvisible", txInvisible);
    in.Ref("txBuyDollar", txBuyDollar);
    in.Ref("txcountShield1", txcountShield1);
    in.Ref("txcountShield2", txcountShield2);
    in.Ref("txcountInvisible", txcountInvisible);
    in.RefList("txRewards", txRewards);
    in.Ref("_audio", _audio);
    in.Field("statevideo", statevideo);
    in.Operation("CheckMoney", [this] { CheckMoney(); });
    in.Operation("SetStart", [this] { SetStart(); });
    in.Operation("CheckVideo", [this] { CheckVideo(); });
    in.Operation("BtnShowShield1", [this] { BtnShowShield1(); });
    in.Operation("BtnShowShield2", [this] { BtnShowShield2(); });
    in.Operation("BtnShowInvisible", [this] { BtnShowInvisible(); });
    in.Operation("BtnExitShowPanel", [this] { BtnExitShowPanel(); });
    in.Operation("BtnBuyShield1", [this] { BtnBuyShield1(); });
    in.Operation("BtnBuyShield2", [this] { BtnBuyShield2(); });
    in.Operation("BtnBuyInvisible", [this] { BtnBuyInvisible(); });
    in.Operation("BtnVideoShield1", [this] { BtnVideoShield1(); });
    in.Operation("BtnVideoShield2", [this] { BtnVideoShield2(); });
    in.Operation("BtnVideoInvisible", [this] { BtnVideoInvisible(); });
    in.Operation("BtnVideoMoney", [this] { BtnVideoMoney(); });
}

}  // namespace game
