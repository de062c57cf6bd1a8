#pragma once
// Runs the game itself — a command line, or a scenario script headless with saves of its own that
// start empty — and gives back everything it printed and how it ended.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

struct ScriptRun {
    std::string out;  // standard output and standard error, in order
    int status = -1;  // as pclose reports it: 0 when the program ran to its end and exited 0
    int code = -1;    // the exit code, or -1 when the program did not exit by itself
};

/// Runs `command` through the shell with standard error joined to standard output.
inline ScriptRun RunCommand(const std::string& command) {
    ScriptRun run;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) run.out.append(buf.data(), n);
        run.status = pclose(pipe);
        run.code = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
    }
    return run;
}

/// Other checkouts may run the same tests at the same time in the same temporary folder: a file or
/// folder a test makes there carries the name of its own process.
inline std::string Own(const std::string& name) {
    return name + "_" + std::to_string(getpid());
}

/// The built program without a window or a sound device; its arguments go after it.
inline std::string HeadlessProgram() {
    return "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(SL_APP_PATH);
}

/// A folder of this test process's own, empty, removed again when the test ends.
struct FreshDir {
    explicit FreshDir(const std::string& name) : path(std::filesystem::path(testing::TempDir()) / Own(name)) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~FreshDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    FreshDir(const FreshDir&) = delete;
    FreshDir& operator=(const FreshDir&) = delete;
    std::filesystem::path path;
};

/// A script file through the built program, headless, with saves in a fresh folder named after
/// `saves` that is gone again afterwards.
inline ScriptRun RunScriptFile(const std::string& file, const std::string& saves) {
    const std::string data = testing::TempDir() + Own(saves);
    std::filesystem::remove_all(data);
    ScriptRun run = RunCommand(HeadlessProgram() + " --headless --script " + file + " --data-dir " + data);
    std::filesystem::remove_all(data);
    return run;
}

inline std::string ScenarioFile(const std::string& name) {
    return std::string(SL_SOURCE_DIR) + "/tests/scenarios/" + name + ".script";
}

/// tests/scenarios/<name>.script through the built program.
inline ScriptRun RunScenario(const std::string& name) {
    return RunScriptFile(ScenarioFile(name), name + "_script_data");
}

/// Each of `lines` printed whole at a line's end, each after the one before it; on failure, the
/// first one missing and everything that was printed.
inline testing::AssertionResult LinesInOrder(const std::string& out, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = out.find(line + "\n", at);
        if (found == std::string::npos)
            return testing::AssertionFailure() << "\"" << line << "\" missing after offset " << at << "\n"
                                               << out;
        at = found + line.size();
    }
    return testing::AssertionSuccess();
}

}  // namespace testing_support
