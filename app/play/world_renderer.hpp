// The 3D view: every solid is a box (level geometry, figure parts, the gun in hand, effect
// sparks), drawn as instances of one cube in a single call, with a sun, ambient light and fog.
// Storage for the instances is kept between frames, so a frame allocates nothing once warm.
#pragma once

#include <vector>

#include "figure_pose.hpp"
#include "gl.hpp"

namespace gw::play {

class WorldRenderer {
  public:
    WorldRenderer();
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Starts a frame seen from `view` through `projection`.
    void begin(const Mat4& view, const Mat4& projection);
    // A unit cube turned into a box by `model`. Emissive boxes ignore the light (flashes, blood).
    void box(const Mat4& model, const Color& c, bool emissive = false);
    // A posed figure whose feet stand at `root`.
    void figure(const Mat4& root, const Pose& pose);
    // Clears to the sky colour and draws the queued boxes into the current viewport.
    void end(int fb_w, int fb_h);

    std::size_t boxes_last_frame() const { return drawn_; }

  private:
    struct Instance {
        float model[16];
        float colour[4];
        float emissive;
    };
    GLuint program_ = 0, vao_ = 0, cube_vbo_ = 0, cube_ibo_ = 0, instance_vbo_ = 0;
    GLsizei index_count_ = 0;
    GLint view_proj_loc_ = -1, eye_loc_ = -1;
    std::size_t capacity_ = 0, drawn_ = 0;
    std::vector<Instance> instances_;
    Mat4 view_proj_;
    Vec3 eye_;
};

}  // namespace gw::play
