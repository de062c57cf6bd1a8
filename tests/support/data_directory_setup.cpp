// Test and benchmark programs live deeper in the build folder than the game, so they name the
// checkout's data folder outright instead of looking for it next to themselves.

#include "engine/data/data_directory.h"

namespace {
const bool kDataDirectorySet = [] {
    engine::SetDataDirectory(SL_DATA_DIR);
    return true;
}();
}  // namespace
