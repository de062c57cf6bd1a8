#pragma once
// One change a designer's slip (or a fuzzer) makes to a tower file: a number far out of its range or
// turned round, a field renamed, two elevators with one number, an object dropped from a list. Both
// the checker-versus-game fuzz target and its test draw their mutants from here, so a mutant the
// fuzzer finds is one the test can name.

#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace fuzzing {

/// Changes `tower` once and says what it did. `pick(n)` chooses from 0 to n-1 (n is at least 1);
/// the same choices make the same mutant. A tower left with nothing of the kind chosen (a chain of
/// mutants can drop every elevator but one) is left as it is.
template <typename Pick>
std::string MutateTower(nlohmann::json& tower, Pick&& pick) {
    using Json = nlohmann::json;
    std::vector<std::pair<Json*, std::string>> numbers, fields;
    std::vector<std::pair<Json*, size_t>> objects;
    const auto collect = [&](auto& self, Json& j, const std::string& at) -> void {
        if (j.is_number()) numbers.emplace_back(&j, at);
        if (j.is_object())
            for (auto& [key, value] : j.items()) {
                fields.emplace_back(&j, key);
                self(self, value, at + "." + key);
            }
        if (j.is_array())
            for (size_t i = 0; i < j.size(); ++i) {
                if (j[i].is_object()) objects.emplace_back(&j, i);
                self(self, j[i], at + "[" + std::to_string(i) + "]");
            }
    };
    collect(collect, tower, "");
    const size_t kind = pick(6);
    if ((kind == 2 && fields.empty()) || (kind == 4 && objects.empty()) ||
        (kind != 2 && kind != 3 && kind != 4 && numbers.empty()))
        return "nothing changed";
    switch (kind) {
        case 0: {  // a number far out of its range, or one off the end of an integer
            const double huge[] = {4294967296.0, 1e300, -1e6, 18446744073709551616.0, -1.0, 0.0};
            auto& [v, at] = numbers[pick(numbers.size())];
            *v = huge[pick(std::size(huge))];
            return at + " = " + v->dump();
        }
        case 1: {
            auto& [v, at] = numbers[pick(numbers.size())];
            *v = -v->template get<double>();
            return at + " sign flipped";
        }
        case 2: {
            auto& [parent, key] = fields[pick(fields.size())];
            Json value = (*parent)[key];
            parent->erase(key);
            (*parent)[key + "x"] = std::move(value);
            return key + " renamed";
        }
        case 3: {
            auto found = tower.find("elevators");
            if (found == tower.end() || !found->is_array() || found->size() < 2) return "nothing changed";
            Json& els = *found;
            const size_t i = pick(els.size()), j = (i + 1 + pick(els.size() - 1)) % els.size();
            if (!els[i].is_object() || !els[j].is_object()) return "nothing changed";
            const typename Json::json_pointer number("/settings/Sc_Elevator/numElevator");
            els[i][number] = els[j].value(number, Json());
            return "elevator " + std::to_string(i) + " takes elevator " + std::to_string(j) + "'s number";
        }
        case 4: {
            auto& [list, i] = objects[pick(objects.size())];
            list->erase(i);
            return "an object dropped from a list of " + std::to_string(list->size() + 1);
        }
        default: {
            auto& [v, at] = numbers[pick(numbers.size())];
            *v = v->template get<double>() * 1000;
            return at + " x 1000";
        }
    }
}

}  // namespace fuzzing
