// The desktop window: SDL2 with an OpenGL 3.3 core context, vsync when the driver offers it,
// resizable. Also the hidden window the benchmark draws into.
#pragma once

#include <string>

struct SDL_Window;

namespace gw::play {

struct WindowSettings {
    std::string title = "Gravewick";
    int width = 1280, height = 720;
    bool hidden = false;  // an offscreen-like window for benchmarks
    bool vsync = true;
};

class Window {
  public:
    // Throws with SDL's reason when there is no display or no OpenGL 3.3 core context.
    explicit Window(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    void* gl_context() const { return context_; }
    // The drawable size in pixels (may differ from the window size on high-density screens).
    void drawable_size(int& w, int& h) const;
    void swap();
    bool vsync() const { return vsync_; }

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
};

}  // namespace gw::play
