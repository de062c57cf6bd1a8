#pragma once
// A small engine drawn by the software renderer into a 1920×1080 surface, with a folder of plain
// SVG parts whose colours make pixel checks easy to read.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <unistd.h>

#include "engine/render/camera.h"
#include "engine/render/offscreen_renderer.h"
#include "support/fixture.h"

namespace engine::render_testing {

inline const std::filesystem::path& SpriteDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("sl-render-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "t");
        auto write = [&](const char* name, const std::string& body) {
            std::ofstream(d / "t" / name) << body;
        };
        auto square = [](const char* fill) {
            return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">") +
                   "<rect width=\"100\" height=\"100\" fill=\"" + fill + "\"/></svg>";
        };
        write("red.svg", square("#ff0000"));
        write("blue.svg", square("#0000ff"));
        // 200×100: green on the left half, yellow on the right, so a mirror is visible.
        write("halves.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\">"
              "<rect width=\"100\" height=\"100\" fill=\"#00ff00\"/>"
              "<rect x=\"100\" width=\"100\" height=\"100\" fill=\"#ffff00\"/></svg>");
        // 100×400: four bands down the picture, a diagonal across them for soft edges.
        write("bands.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 400\">"
              "<rect width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
              "<rect y=\"100\" width=\"100\" height=\"100\" fill=\"#00ff00\"/>"
              "<rect y=\"200\" width=\"100\" height=\"100\" fill=\"#0000ff\"/>"
              "<rect y=\"300\" width=\"100\" height=\"100\" fill=\"#ffff00\"/>"
              "<path d=\"M0 0 L100 400 L90 400 Z\" fill=\"#000000\" fill-opacity=\"0.6\"/></svg>");
        // 100×400: red but for a see-through band a quarter of the way down (y 100 to 200).
        write("window.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 400\">"
              "<rect width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
              "<rect y=\"200\" width=\"100\" height=\"200\" fill=\"#ff0000\"/></svg>");
        write("broken.svg", "this is not a picture");
        return d;
    }();
    return dir;
}

inline RendererOptions TestOptions() {
    RendererOptions o;
    o.spriteDir = SpriteDir();
    return o;
}

constexpr Rgba8 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255},
    kYellow{255, 255, 0, 255}, kMagenta{255, 0, 255, 255};

inline Rgba8 Background() {
    auto ch = [](float v) { return static_cast<uint8_t>(v * 255.0f + 0.5f); };
    return {ch(Camera::kDefaultBackground.r), ch(Camera::kDefaultBackground.g),
            ch(Camera::kDefaultBackground.b), 255};
}

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = std::make_unique<OffscreenRenderer>(f.e, TestOptions());
        ASSERT_TRUE(renderer->Ok()) << renderer->Error();
    }
    /// Loads the scene, then draws it once.
    void Show(std::function<void(World&)> build) {
        m_names.push_back("Scene" + std::to_string(m_names.size()));
        f.Load(std::move(build), m_names.back().c_str());
        renderer->Draw();
    }
    Rgba8 At(int x, int y) const { return renderer->PixelAt(x, y); }

    testing_support::EngineFixture f;
    std::unique_ptr<OffscreenRenderer> renderer;

private:
    std::deque<std::string> m_names;
};

}  // namespace engine::render_testing

namespace engine {
inline std::ostream& operator<<(std::ostream& os, const Rgba8& c) {
    return os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine
