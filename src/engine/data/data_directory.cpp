/*
 * Keeps the process-wide data folder and works out where it might be. ProgramDirectory feeds
 * FindDataDirectory, which returns a folder without setting it; the caller passes it to
 * SetDataDirectory.
 */
#include "engine/data/data_directory.h"

#include <system_error>

namespace engine {

namespace {
// The one stored path, created on first use, so it works even during static initialization.
std::filesystem::path& Current() {
    static std::filesystem::path dir;
    return dir;
}
}  // namespace

std::filesystem::path DataDirectory() {
    return Current();
}

void SetDataDirectory(const std::filesystem::path& dir) {
    Current() = dir;
}

bool LooksLikeDataDirectory(const std::filesystem::path& dir) {
    // With an error code, a missing or unreadable folder counts as absent and does not throw.
    std::error_code ec;
    for (const char* sub : {"levels", "prefabs", "audio"})
        if (!std::filesystem::is_directory(dir / sub, ec)) return false;
    return true;
}

std::vector<std::filesystem::path> DataDirectoryCandidates(const std::filesystem::path& programDir) {
    // Both are relative, worked out by the build: an installed tree and a checkout can move whole.
    return {(programDir / SL_DATA_FROM_INSTALLED_BIN).lexically_normal(),
            (programDir / SL_DATA_FROM_BUILD_DIR).lexically_normal()};
}

std::optional<std::filesystem::path> FindDataDirectory(const std::filesystem::path& programDir) {
    for (const std::filesystem::path& dir : DataDirectoryCandidates(programDir))
        if (LooksLikeDataDirectory(dir)) return dir;
    return std::nullopt;
}

std::filesystem::path ProgramDirectory(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Used where /proc is not available; a null `argv0` is treated as empty text.
    if (ec || exe.empty()) exe = std::filesystem::absolute(argv0 ? argv0 : "", ec);
    return exe.parent_path();
}

}  // namespace engine
