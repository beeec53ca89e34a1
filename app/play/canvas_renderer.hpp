// Draws the game's screens: pictures, fills and lettering on the 1920 x 1080 reference canvas,
// fitted into the window (uniform scale, centred) so a resized window keeps the layout. Quads
// are batched per texture in draw order; pictures and texts become textures once and stay
// cached (texts not drawn for a few seconds are let go).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "gl.hpp"
#include "platform/ui/screen_rect.hpp"
#include "text_renderer.hpp"

namespace gw::play {

class CanvasRenderer {
  public:
    explicit CanvasRenderer(TextRenderer& text);
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // Starts a frame for a framebuffer of fb_w x fb_h pixels showing a canvas of `canvas` units.
    void begin(int fb_w, int fb_h, Vec2 canvas);
    // Canvas units to framebuffer pixels (origin bottom left in both) and back.
    float scale() const { return scale_; }
    Vec2 to_pixels(Vec2 canvas_point) const;
    Vec2 to_canvas(Vec2 pixel_point) const;

    // A picture by name over `rect`, tinted, cut to the left `fill` part (bars). `natural` is the
    // picture's own size when known (0, 0 otherwise); with preserve_aspect it is fitted inside.
    void picture(const UiRect& rect, const std::string& name, const Color& tint, float fill,
                 bool preserve_aspect, Vec2 natural);
    // A plain colour over `rect`.
    void solid(const UiRect& rect, const Color& c);
    // Lettering wrapped to the width of `rect`: centred in it, or as a paragraph from its top
    // left corner. `font_size` in canvas units.
    enum class TextPlace { Centred, Paragraph };
    void text(const UiRect& rect, const std::string& s, int font_size, const Color& c,
              bool bold = false, TextPlace place = TextPlace::Centred);
    // Draws what was queued.
    void end();

    std::size_t cached_textures() const { return textures_.size(); }

  private:
    struct Texture {
        GLuint id = 0;
        int width = 0, height = 0;
        uint64_t used = 0;
    };
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    const Texture& upload(const std::string& key, const Pixels& pixels, bool keep);
    void quad(GLuint texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
              float v1, const Color& c);
    void flush();

    TextRenderer& text_;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    GLint viewport_loc_ = -1;
    std::unordered_map<std::string, Texture> textures_;
    std::vector<Vertex> vertices_;
    GLuint batch_texture_ = 0;
    int fb_w_ = 1, fb_h_ = 1;
    float scale_ = 1, offset_x_ = 0, offset_y_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace gw::play
