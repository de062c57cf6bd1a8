#pragma once
/// Which build made a recording. A replay is only bit-exact under the same code, compiler flags
/// and data, so the id hashes all three: the code id is a hash of the sources and the toolchain,
/// taken at build time (cmake/build_id.cmake); the data part is a hash of every file under the
/// data folder (its path, size and contents), taken when a recording is made or played, since the
/// data can change without a rebuild.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace engine::replay {

/// The sources and toolchain this program was built from, as 16 hex digits.
std::string_view CodeId();
/// Every regular file under `dataDir`, in sorted path order.
uint64_t DataHash(const std::filesystem::path& dataDir);
/// CodeId and DataHash of the game's data folder (engine::DataDirectory()) together.
uint64_t BuildId();

}  // namespace engine::replay
