#pragma once
// Runs the game itself on a scenario script, headless, with saves of its own that start empty, and
// gives back everything it printed and how it ended.

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace testing_support {

struct ScriptRun {
    std::string out;  // standard output and standard error, in order
    int status = -1;  // as pclose reports it: 0 when the script ran to its end
};

/// tests/scenarios/<name>.script through the built program.
inline ScriptRun RunScenario(const std::string& name) {
    const std::string data = testing::TempDir() + name + "_script_data";
    std::filesystem::remove_all(data);
    const std::string file = std::string(SL_SOURCE_DIR) + "/tests/scenarios/" + name + ".script";
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(SL_APP_PATH) +
                            " --headless --script " + file + " --data-dir " + data + " 2>&1";
    ScriptRun run;
    if (FILE* pipe = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) run.out.append(buf.data(), n);
        run.status = pclose(pipe);
    }
    return run;
}

}  // namespace testing_support
