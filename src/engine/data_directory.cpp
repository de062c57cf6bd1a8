/*
 * Builds the data folder path from SL_DATA_DIR on each call.
 */
#include "engine/data_directory.h"

namespace engine {

std::filesystem::path DataDirectory() {
    return SL_DATA_DIR;
}

}  // namespace engine
