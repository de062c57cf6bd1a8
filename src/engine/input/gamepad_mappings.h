#pragma once
/// The player's own gamepad mappings, for pads SDL's built-in list does not know. Two places are
/// read, both optional: `gamecontrollerdb.txt` in the game's config folder
/// ($XDG_CONFIG_HOME/street-level/, XDG_CONFIG_HOME defaulting to ~/.config), and the file named by
/// SDL_GAMECONTROLLERCONFIG_FILE. SDL reads that variable itself when its controller subsystem
/// starts, but without a word when the file is missing or holds nothing; reading it again here
/// (adding a mapping twice only replaces it) gives the player one clear log line instead. SDL's own
/// SDL_GAMECONTROLLERCONFIG (mapping lines in the variable itself) needs nothing from us.
///
/// Mappings added once the subsystem runs apply to every pad opened afterwards, so a pad plugged in
/// later gets its mapping too. The game ships no mapping list of its own.

#include <filesystem>

namespace engine {

class Log;

/// The config folder's file (it need not exist); empty when neither XDG_CONFIG_HOME nor HOME is set.
std::filesystem::path UserGamepadMappingsFile();

/// Adds the mappings in `file`; how many SDL took. A file that cannot be read, or that holds no
/// mapping for this platform, is one log line and adds nothing.
int AddGamepadMappings(const std::filesystem::path& file, Log& log);

/// Both files, once SDL's controller subsystem is up: the config folder's when it is there
/// (absent is the usual case and says nothing), then the variable's when it is set.
void LoadUserGamepadMappings(Log& log);

}  // namespace engine
