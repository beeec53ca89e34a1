// The developer overlay (Dear ImGui; F1 shows or hides it): frame times, the scene, the time
// scale, the cursor lock, what the 3D view drew. Never part of the game's own screens.
#pragma once

#include <SDL.h>
#include "frontend/scene_view.hpp"

#include <array>
#include <cstddef>
#include <string>

namespace gw {
class Host;
}

namespace gw::play {

struct OverlayStats {
    double frame_ms = 0;   // whole displayed frame
    double update_ms = 0;  // host.frame()
    double draw_ms = 0;    // the 3D view and the screens
    std::size_t boxes = 0, widgets = 0, figures = 0;
    bool vsync = false;
    const frontend::WorldView* world = nullptr;  // its NPCs are listed with state and target
};

class DevOverlay {
  public:
    DevOverlay(SDL_Window* window, void* gl_context, bool visible);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // Gives the event to ImGui; true when the overlay took it (F1, or a click on the overlay).
    bool handle(const SDL_Event& e);
    void draw(Host& host, const OverlayStats& stats);

  private:
    bool visible_;
    std::array<float, 120> frame_ms_{};
    std::size_t next_ = 0;
};

}  // namespace gw::play
