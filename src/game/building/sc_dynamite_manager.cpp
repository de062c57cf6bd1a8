/*
 * Turns the agent's arrival on a floor into the arming of its charges. CheckFloor starts one
 * IE_Delay for each match in `_Floors`, and that sequence arms the charge at the same index in
 * `_dynamites`.
 */
#include "game/building/sc_dynamite_manager.h"

#include <charconv>
#include <cmath>

#include "engine/data/published.h"
#include "game/building/sc_dynamite.h"

namespace game {

void Sc_DynamiteManager::CheckFloor(int f) {
    for (size_t i = 0; i < _Floors.size(); ++i) {
        if (_Floors[i] != f) continue;
        char line[32] = "_dynamites  ";
        char* end = std::to_chars(line + 12, line + sizeof line, f).ptr;
        Print(std::string_view(line, static_cast<size_t>(end - line)));
        StartCoroutine(IE_Delay(static_cast<int>(i), f));
    }
}

engine::Sequence Sc_DynamiteManager::IE_Delay(int n, int f) {
    co_await engine::WaitForSeconds{kArmDelay};
    // The entry is read only after the wait, so a charge forgotten meanwhile is skipped; the bound
    // covers a list shorter than `_Floors`.
    if (n < static_cast<int>(_dynamites.size()))
        if (Sc_Dynamite* charge = _dynamites[static_cast<size_t>(n)]) charge->SetDynamite(f);
}

void Sc_DynamiteManager::Forget(const Sc_Dynamite& charge) {
    // Entries are emptied, not erased, so later indices stay in step with `_Floors`.
    for (Sc_Dynamite*& d : _dynamites)
        if (d == &charge) d = nullptr;
}

void Sc_DynamiteManager::Inspect(engine::Inspector& in) {
    Component::Inspect(in);
    std::vector<float> floors(_Floors.begin(), _Floors.end());
    in.Property("_Floors", floors, [this](const std::vector<float>& v) -> std::string {
        std::vector<int> out;
        for (float x : v) {
            // One bad value, such as 2.5, refuses the whole list and leaves `_Floors` as it was.
            if (x != std::floor(x) || std::fabs(x) > 100000) return "expected whole floor numbers";
            out.push_back(static_cast<int>(x));
        }
        _Floors = std::move(out);
        return {};
    });
    in.RefList("_dynamites", _dynamites);
}

}  // namespace game
