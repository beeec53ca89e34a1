// One displayed frame of the running game: the 3D view (level boxes, figures posed from their
// animation state, the gun in hand with its muzzle flash, the blood splash) through the scene's
// camera, then the game's screens from its UI widgets on top. Presses on the screen go to the
// widget under the point. What is shown comes from the shared scene view (app/frontend); the
// painter keeps only looks (colours, effect timers), never game state.
#pragma once

#include <optional>
#include <vector>

#include "canvas_renderer.hpp"
#include "frontend/scene_view.hpp"
#include "world_renderer.hpp"

namespace gw {
class Host;
namespace KorvCustomization {
class WeaponBaughtedSystem;
}
}  // namespace gw

namespace gw::play {

// A camera that replaces the scene's (the benchmark's overview).
struct CameraOverride {
    Vec3 position;
    Quat rotation;
    float fov_y = 60;
};

class ScenePainter {
  public:
    explicit ScenePainter(TextRenderer& text);

    // Draws into the current framebuffer of fb_w x fb_h pixels.
    void draw(Host& host, int fb_w, int fb_h, const std::optional<CameraOverride>& camera = {});
    // A press at a framebuffer pixel (origin bottom left): true when a button or toggle under it
    // took the press.
    // Presses land on the widgets of the last drawn frame (valid until the next host frame).
    bool press_at(Vec2 pixel);
    // Where the mouse is (framebuffer pixel, origin bottom left), for the hover highlight.
    void set_pointer(std::optional<Vec2> pixel);
    // Whether the screen drawn last wants the cursor free for its buttons: the player is gone or
    // dead, the game is paused, or a panel covers (or has replaced) the level's pause button.
    bool wants_free_cursor(Host& host) const;
    // A new screen opened: forget what the last one showed.
    void new_screen() { saw_pause_button_ = false; }

    std::size_t boxes_drawn() const { return world_.boxes_last_frame(); }
    std::size_t widgets_drawn() const { return widgets_; }
    std::size_t figures_drawn() const { return figures_; }
    // The world as last drawn (the developer overlay lists its NPCs).
    const frontend::WorldView& world_view() const { return view_; }
    // The 3D view's camera as last drawn (the overlay draws its debug figures through it);
    // false when no level was on show.
    bool has_view() const { return has_view_; }
    const Mat4& view_matrix() const { return view_matrix_; }
    const Mat4& projection() const { return projection_; }
    // Whether the gun in hand fired since the frame drawn before (for its sound).
    bool shot_fired() const { return shot_fired_; }

  private:
    void draw_world(Host& host, int fb_w, int fb_h, const std::optional<CameraOverride>& camera);
    // The gun in hand (first person only), its muzzle flash and the blood splash.
    void draw_effects(Host& host, const Vec3& eye, const Quat& view, bool first_person);
    void draw_widgets(Host& host, int fb_w, int fb_h);
    void draw_ads(Host& host, Vec2 canvas);
    void draw_store_models(const KorvCustomization::WeaponBaughtedSystem& store, Vec2 canvas);

    CanvasRenderer canvas_;
    WorldRenderer world_;
    frontend::WorldView view_;
    std::vector<frontend::WidgetView> widgets_view_;
    frontend::AdsView ads_;  // as drawn last frame, for the clicks on it
    Host* host_of_ads_ = nullptr;
    Vec2 ads_canvas_{1920.f, 1080.f};
    std::optional<Vec2> pointer_;
    std::size_t widgets_ = 0, figures_ = 0;
    // The blood splash restarts whenever its object comes back on or moves.
    bool blood_was_active_ = false;
    Vec3 blood_at_{};
    double blood_started_ = -100;
    double last_shot_ = -100;
    bool saw_pause_button_ = false;  // this screen showed a pause button the player could press
    bool shot_fired_ = false;
    Mat4 view_matrix_, projection_;
    bool has_view_ = false;
};

}  // namespace gw::play
