/*
 * Hashes the data folder file by file and joins the result with the code id into one build number.
 */
#include "engine/replay/build_id.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "build_id.inc"
#include "engine/data/data_directory.h"
#include "engine/replay/replay_format.h"

namespace engine::replay {

std::string_view CodeId() {
    return SL_CODE_ID;
}

uint64_t DataHash(const std::filesystem::path& dataDir) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory iteration has no set order; unsorted, the same files could give another hash.
    std::sort(files.begin(), files.end());
    Fnv1a h;
    std::vector<char> buf(1 << 16);
    for (const fs::path& file : files) {
        // Relative and with forward slashes, so where the folder lies does not count.
        h.Text(file.lexically_relative(dataDir).generic_string());
        std::ifstream in(file, std::ios::binary);
        uint64_t size = 0;
        while (in) {
            in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
            // The last read usually comes up short; gcount() keeps stale buffer bytes out of the
            // hash.
            const auto n = static_cast<size_t>(in.gcount());
            h.Bytes(buf.data(), n);
            size += n;
        }
        h.U64(size);
    }
    return h.value;
}

uint64_t BuildId() {
    Fnv1a h;
    h.Text(CodeId());
    h.U64(DataHash(DataDirectory()));
    return h.value;
}

}  // namespace engine::replay
