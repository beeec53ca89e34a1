// The developer overlay (Dear ImGui; F1 shows or hides it): frame times, the scene, the time
// scale, the cursor lock, what the 3D view drew, the NPCs' state and target, and over the 3D
// view the debug figures of the components that describe them (the NPCs whose scene switches
// them on, or every NPC at a tick of its box). Never part of the game's own screens.
#pragma once

#include <SDL.h>
#include "frontend/scene_view.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "gl.hpp"
#include "platform/device/debug_shapes.hpp"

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
    // The 3D view's camera as drawn this frame (none outside a level).
    bool has_view = false;
    Mat4 view, projection;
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
    // The debug figures over the 3D view, in the display's coordinates.
    void draw_debug_shapes(Host& host, const OverlayStats& s);

    bool visible_;
    bool every_npc_ = false;  // debug figures for every NPC, not only those the scene asks for
    std::vector<DebugShape> shapes_;
    std::array<float, 120> frame_ms_{};
    std::size_t next_ = 0;
};

}  // namespace gw::play
