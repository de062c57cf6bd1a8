#pragma once
// A tall tower for measuring: the sandbox building's storeys repeated down to a street `floors`
// levels below the roof, written as an ordinary level file (docs/level-format.md).

#include <filesystem>
#include <string>

namespace bench_support {

/// The level file's text for a tower whose street is floor `endFloor` (7 gives the sandbox building
/// back); any height from there up. False with `error` when the sandbox file cannot be read.
bool TowerLevelJson(int endFloor, std::string& json, std::string& error);

/// Writes it to `file`; false with `error` on failure.
bool WriteTowerLevel(int endFloor, const std::filesystem::path& file, std::string& error);

}  // namespace bench_support
