#pragma once
/// Where the game's data files live (levels, prefabs, UI, skeletons, sprites, sound recipes,
/// fonts). Every loader names its files relative to this folder.
///
/// Nothing is compiled in as an absolute path: the program looks for its data next to itself, so a
/// moved checkout and an installed copy both find theirs. The program sets the folder once at start;
/// tests set their own.

#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

/// The data folder in use (empty until SetDataDirectory).
std::filesystem::path DataDirectory();
void SetDataDirectory(const std::filesystem::path& dir);

/// True if `dir` holds the game's data (its levels, prefabs and sound recipes).
bool LooksLikeDataDirectory(const std::filesystem::path& dir);

/// The folders a program in `programDir` looks in, in order: the installed layout
/// (bin/ → share/street-level/) and then the build tree's way back to the checkout's data/.
std::vector<std::filesystem::path> DataDirectoryCandidates(const std::filesystem::path& programDir);

/// The first candidate that holds the data, or nothing.
std::optional<std::filesystem::path> FindDataDirectory(const std::filesystem::path& programDir);

/// The folder of the running program, from /proc/self/exe, else from `argv0`.
std::filesystem::path ProgramDirectory(const char* argv0);

}  // namespace engine
