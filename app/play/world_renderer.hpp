// The 3D view: every solid is a box (level geometry, figure parts, the gun in hand, effect
// sparks), drawn as instances of one cube in a single call, with a sun, ambient light and fog.
// Storage for the instances is kept between frames, so a frame allocates nothing once warm.
#pragma once

#include <vector>

#include "figure_pose.hpp"
#include "gl.hpp"
#include "platform/device/scene_light.hpp"

namespace gw::play {

class WorldRenderer {
  public:
    WorldRenderer();
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // The light of the frames to come: the direction towards the sun (any length), its colour,
    // the ambient share (0..1) and the colour of the haze and sky.
    void light(const Vec3& towards_sun, const Color& sun, float ambient, const Color& fog);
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
    GLint sun_loc_ = -1, sun_colour_loc_ = -1, ambient_loc_ = -1, fog_loc_ = -1;
    std::size_t capacity_ = 0, drawn_ = 0;
    std::vector<Instance> instances_;
    Mat4 view_proj_;
    Vec3 eye_;
    Vec3 sun_ = normalized(daylight::sun);
    Color sun_colour_ = daylight::sun_color;
    float ambient_ = daylight::ambient;
    Color fog_ = daylight::fog;
};

}  // namespace gw::play
