#include "engine/platform/window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine {

bool HasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    // SDL loads Xlib itself at run time; so does this, so the game links to no X library of its own
    // and runs unchanged where X is absent.
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return true;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                      unsigned long*, unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    auto internAtom = reinterpret_cast<InternAtom>(SDL_LoadFunction(xlib, "XInternAtom"));
    auto getProperty = reinterpret_cast<GetWindowProperty>(SDL_LoadFunction(xlib, "XGetWindowProperty"));
    auto xfree = reinterpret_cast<Free>(SDL_LoadFunction(xlib, "XFree"));
    bool managed = true;
    if (internAtom && getProperty && xfree) {
        Display* display = info.info.x11.display;
        // An EWMH window manager keeps this property on the root window for as long as it runs.
        const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        managed = false;
        if (check != None) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* value = nullptr;
            if (getProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                            &format, &count, &left, &value) == Success)
                managed = count > 0;
            else
                managed = true;
            if (value) xfree(value);
        }
    }
    SDL_UnloadObject(xlib);
    return managed;
#else
    (void)window;
    return true;
#endif
}

}  // namespace engine
