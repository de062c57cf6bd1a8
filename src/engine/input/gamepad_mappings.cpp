/*
 * Finds the player's mapping files and hands them to SDL, turning the outcome into log lines.
 * LoadUserGamepadMappings picks the files and passes each to AddGamepadMappings. The variable's
 * file goes second, so where both map the same pad its line replaces the folder's.
 */
#include "engine/input/gamepad_mappings.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/log.h"

namespace engine {

std::filesystem::path UserGamepadMappingsFile() {
    std::filesystem::path config;
    // A variable that is set but empty counts as unset: an empty XDG_CONFIG_HOME with
    // HOME=/home/player gives /home/player/.config.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = std::filesystem::path(home) / ".config";
    else
        return {};
    return config / "street-level" / "gamecontrollerdb.txt";
}

int AddGamepadMappings(const std::filesystem::path& file, Log& log) {
    const std::string name = file.string();
    // With an error code, a path that cannot be examined reads as "not a file" instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        log.Write("Gamepad mappings: " + name + " is not a file that can be read; no mapping taken from it");
        return 0;
    }
    const int added = SDL_GameControllerAddMappingsFromFile(name.c_str());
    if (added < 0) {
        log.Write("Gamepad mappings: " + name + " could not be read (" + SDL_GetError() + ")");
        return 0;
    }
    if (added == 0) {
        log.Write("Gamepad mappings: " + name +
                  " holds no mapping line SDL takes for this system (GUID,name,a:b0,… per line)");
        return 0;
    }
    log.Note("Gamepad mappings: " + std::to_string(added) + " taken from " + name);
    return added;
}

void LoadUserGamepadMappings(Log& log) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    const std::filesystem::path user = UserGamepadMappingsFile();
    std::error_code ec;
    if (!user.empty() && std::filesystem::exists(user, ec)) AddGamepadMappings(user, log);
    // No exists test here, so a wrong path in the variable gets its log line.
    if (const char* named = SDL_getenv(SDL_HINT_GAMECONTROLLERCONFIG_FILE); named && *named)
        AddGamepadMappings(named, log);
}

}  // namespace engine
