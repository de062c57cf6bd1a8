#pragma once
/// Which of SDL's renderers draws the game window, and the renderer made for it.
///
/// A Linux desktop without a graphics device would run SDL's GL renderer on a software GL
/// (llvmpipe): its code alone takes about 80 MB of the process, and it draws our scenes at about
/// half the speed of SDL's own software renderer. There the software renderer is chosen, drawing
/// into the window's shared-memory image on X11. SDL_RENDER_DRIVER, when the player sets it, decides
/// instead. Elsewhere the accelerated renderer comes first, as before.
///
/// Kept apart from GameWindow so bench/bare_window, the yardstick for the windowed start, makes the
/// same choice.

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

enum class RendererKind { Accelerated, Software };

/// `chosenDriver` is SDL_RENDER_DRIVER as set (null or empty when not); `graphicsDevice` whether the
/// machine has a device a hardware GL could use.
RendererKind PreferredRenderer(const char* chosenDriver, bool graphicsDevice);

/// Whether this machine has a graphics device (a DRM node, or the NVIDIA driver's); true where it
/// cannot be told, so only a Linux desktop without one leaves the accelerated renderer.
bool HasGraphicsDevice();

/// The preferred renderer for `window`, the other one if that fails; null when neither opens.
/// Accelerated means vsync too; the software one has none, so whoever presents must pace frames.
SDL_Renderer* CreateWindowRenderer(SDL_Window* window);

}  // namespace engine
