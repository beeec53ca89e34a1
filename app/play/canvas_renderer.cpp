/*
 * Turns canvas rectangles into textured quads and draws them in the order they were asked for. A
 * frame runs begin, then picture, solid and text calls, then end; quads collect in one vertex list
 * that is drawn whenever the texture changes. Pictures, texts and a white pixel for plain fills
 * share one texture cache, where pictures stay until destruction and texts age out by frame count.
 * A current GL context is needed from construction to destruction.
 */
#include "canvas_renderer.hpp"

#include <algorithm>
#include <cmath>

namespace gw::play {

namespace {

// Positions arrive in framebuffer pixels and are mapped to -1..1: x = 960 in a viewport 1920 wide
// gives 0.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
uniform vec2 viewport;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    v_uv = uv;
    v_colour = colour;
    gl_Position = vec4(pos / viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture is multiplied by the vertex colour, so a white texel gives the plain tint.
const char* kFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_colour;
uniform sampler2D picture;
out vec4 frag;
void main() {
    frag = texture(picture, v_uv) * v_colour;
}
)";

// Texts not drawn for this many frames give their texture back.
constexpr uint64_t kTextLifetime = 240;

}  // namespace

CanvasRenderer::CanvasRenderer(TextRenderer& text) : text_(text) {
    program_ = build_program("canvas", kVertex, kFragment);
    viewport_loc_ = glGetUniformLocation(program_, "viewport");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    // The offsets count floats in Vertex: position at 0, uv at 2, colour at 4. Keep them in step
    // with that struct and the shader's locations.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    Pixels white(1, 1);
    white.blend(0, 0, Color::white(), 1);
    // The leading \x01 keeps this key apart from a picture called "white".
    white_ = upload("\x01white", white, true).id;
    vertices_.reserve(6 * 512);
}

CanvasRenderer::~CanvasRenderer() {
    for (auto& [key, t] : textures_)
        glDeleteTextures(1, &t.id);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

void CanvasRenderer::begin(int fb_w, int fb_h, Vec2 canvas) {
    ++frame_;
    // At least one pixel, so a window of size zero does not give a zero scale, by which to_canvas
    // would divide.
    fb_w_ = std::max(fb_w, 1);
    fb_h_ = std::max(fb_h, 1);
    // The smaller ratio makes the whole canvas fit, and the offsets centre it. A 1920 x 1080
    // canvas in 1600 x 1200 pixels gets scale 0.833 and covers 1600 x 900, with 150 pixels free
    // above and below.
    scale_ = std::min(static_cast<float>(fb_w_) / canvas.x, static_cast<float>(fb_h_) / canvas.y);
    offset_x_ = (static_cast<float>(fb_w_) - canvas.x * scale_) * 0.5f;
    offset_y_ = (static_cast<float>(fb_h_) - canvas.y * scale_) * 0.5f;
    vertices_.clear();
    batch_texture_ = 0;
    // Let go of texts nobody drew lately.
    for (auto it = textures_.begin(); it != textures_.end();)
        if (it->second.used != UINT64_MAX && it->second.used + kTextLifetime < frame_) {
            // UINT64_MAX marks textures to keep; testing it first also stops the sum from
            // wrapping. A text last drawn in frame 10 goes in frame 251.
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
}

Vec2 CanvasRenderer::to_pixels(Vec2 p) const {
    return {offset_x_ + p.x * scale_, offset_y_ + p.y * scale_};
}

// Points in the free margins come out beyond the canvas: with scale 0.833 and offset 150, pixel y
// = 0 gives about -180.
Vec2 CanvasRenderer::to_canvas(Vec2 p) const {
    return {(p.x - offset_x_) / scale_, (p.y - offset_y_) / scale_};
}

// Call this only for a key that is not cached: assigning over an entry would lose the old
// texture's id without deleting it.
const CanvasRenderer::Texture& CanvasRenderer::upload(const std::string& key, const Pixels& px,
                                                      bool keep) {
    Texture t;
    t.width = px.width;
    t.height = px.height;
    t.used = keep ? UINT64_MAX : frame_;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // No mipmaps are uploaded, and the default minifying filter would need them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 px.rgba.data());
    return textures_.insert_or_assign(key, t).first->second;
}

void CanvasRenderer::quad(GLuint texture, float x0, float y0, float x1, float y1, float u0,
                          float v0, float u1, float v1, const Color& c) {
    if (texture != batch_texture_) {
        // Must come before batch_texture_ changes, because flush binds that texture for the quads
        // already queued.
        flush();
        batch_texture_ = texture;
    }
    // Pixels are stored from the top row; canvas y grows upwards.
    const Vertex a{x0, y0, u0, v1, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v1, c.r, c.g, c.b, c.a},
        d{x1, y1, u1, v0, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v0, c.r, c.g, c.b, c.a};
    vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
}

void CanvasRenderer::picture(const UiRect& rect, const std::string& name, const Color& tint,
                             float fill, bool preserve_aspect, Vec2 natural) {
    if (name.empty() || tint.a <= 0 || fill <= 0 || rect.width <= 0 || rect.height <= 0) return;
    UiRect r = rect;
    if (preserve_aspect && natural.x > 0 && natural.y > 0) {
        // A 200 x 100 picture in a 100 x 100 rectangle gets k = 0.5 and is drawn 100 x 50, 25
        // units up from the bottom.
        const float k = std::min(r.width / natural.x, r.height / natural.y);
        const float w = natural.x * k, h = natural.y * k;
        r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    }
    auto it = textures_.find(name);
    if (it == textures_.end()) {
        int w = 0, h = 0;
        // The size is settled at the first draw of a name; later draws stretch that same texture.
        art_size_for(natural.x > 0 && natural.y > 0 ? natural : Vec2{rect.width, rect.height}, w,
                     h);
        upload(name, draw_picture(name, w, h, text_.stamp()), true);
        it = textures_.find(name);
    }
    // `fill` shortens the quad and the u range alike: 0.25 shows the left quarter of the picture,
    // not the whole picture squeezed.
    const Vec2 p0 = to_pixels({r.x, r.y}), p1 = to_pixels({r.x + r.width * fill, r.y + r.height});
    quad(it->second.id, p0.x, p0.y, p1.x, p1.y, 0, 0, fill, 1, tint);
}

void CanvasRenderer::solid(const UiRect& rect, const Color& c) {
    const Vec2 p0 = to_pixels({rect.x, rect.y}),
               p1 = to_pixels({rect.x + rect.width, rect.y + rect.height});
    quad(white_, p0.x, p0.y, p1.x, p1.y, 0, 0, 1, 1, c);
}

void CanvasRenderer::text(const UiRect& rect, const std::string& s, int font_size, const Color& c,
                          bool bold, TextPlace place) {
    if (s.empty() || c.a <= 0) return;
    // Glyphs are rendered at their final pixel size, so a resized window makes new textures and
    // the old ones age out.
    const int px =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(font_size) * scale_)));
    const int wrap = std::max(1, static_cast<int>(rect.width * scale_));
    // Size, wrap width and weight are part of the key because they change the pixels; colour is
    // not, as it is applied when drawing.
    std::string key = s;
    key += '\x1f';
    key += std::to_string(px) + "/" + std::to_string(wrap) + (bold ? "b" : "");
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        Pixels glyphs = text_.render(s, px, wrap, bold);
        if (glyphs.width == 0) return;
        upload(key, glyphs, false);
        it = textures_.find(key);
    }
    it->second.used = frame_;
    const Vec2 centre = to_pixels(rect.center());
    const float w = static_cast<float>(it->second.width), h = static_cast<float>(it->second.height);
    // Whole-pixel corners line texels up with pixels; between pixels, linear filtering would blur
    // the letters.
    float x0 = std::round(centre.x - w * 0.5f), y0 = std::round(centre.y - h * 0.5f);
    if (place == TextPlace::Paragraph) {
        const Vec2 top_left = to_pixels({rect.x, rect.y + rect.height});
        x0 = std::round(top_left.x);
        y0 = std::round(top_left.y - h);
    }
    quad(it->second.id, x0, y0, x0 + w, y0 + h, 0, 0, 1, 1, c);
}

void CanvasRenderer::flush() {
    if (vertices_.empty()) return;
    // Every quad has the same depth, so draw order alone decides what is on top.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: half-transparent over 1
    // gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(viewport_loc_, static_cast<float>(fb_w_), static_cast<float>(fb_h_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batch_texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    vertices_.clear();
}

void CanvasRenderer::end() {
    flush();
    batch_texture_ = 0;
}

}  // namespace gw::play
