#include "engine/platform/web_main_loop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <utility>

#include "engine/platform/web_page.h"

namespace engine::web {

namespace {

struct Loop {
    std::function<void(double)> frame;
    double last = 0;
};

Loop& TheLoop() {
    static Loop loop;
    return loop;
}

void OneFrame(void*) {
    Loop& loop = TheLoop();
    const double now = emscripten_get_now();
    const double dt = loop.last > 0 ? (now - loop.last) / 1000.0 : 1.0 / 60.0;
    loop.last = now;
    loop.frame(dt);
    FrameDone(emscripten_get_now() - now);
}

}  // namespace

void RunFramesInBrowser(std::function<void(double dt)> frame) {
    TheLoop().frame = std::move(frame);
    // 0 frames a second: at the display's own pace (requestAnimationFrame). The last argument makes
    // this call unwind to the browser instead of returning into main.
    emscripten_set_main_loop_arg(OneFrame, nullptr, 0, 1);
}

}  // namespace engine::web

#else

namespace engine::web {
void RunFramesInBrowser(std::function<void(double)>) {}
}  // namespace engine::web

#endif
