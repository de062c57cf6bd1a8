#include "engine/platform/web_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::web {

void SavedWriteCommitted() {
#ifdef __EMSCRIPTEN__
    // web/web_page.js batches these and runs FS.syncfs once the frame's script returns.
    EM_ASM({
        if (Module.slSaveWritten) Module.slSaveWritten();
    });
#endif
}

}  // namespace engine::web
