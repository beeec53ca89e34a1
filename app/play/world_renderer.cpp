/*
 * Queues coloured boxes for a frame and draws them all as instances of one cube. A frame runs
 * begin, then box and figure calls, then end: begin empties the queue and fixes the camera, figure
 * breaks a pose down into boxes, and end uploads the queue and draws it. The light keeps its
 * values until it is set again, and the ones in force when end runs apply to the whole frame. The
 * constructor, end and the destructor call GL, so the context has to be current for them.
 */
#include "world_renderer.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace gw::play {

namespace {

// The model matrix arrives as four columns because one vertex attribute holds at most four floats.
// Normals go through it untransposed: a cube's normals lie along its axes, so stretching the box
// along those axes changes only their length, which normalize puts right.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 m0;
layout(location = 3) in vec4 m1;
layout(location = 4) in vec4 m2;
layout(location = 5) in vec4 m3;
layout(location = 6) in vec4 colour;
layout(location = 7) in float emissive;
uniform mat4 view_proj;
out vec3 v_normal;
out vec3 v_world;
out vec4 v_colour;
out float v_emissive;
void main() {
    mat4 model = mat4(m0, m1, m2, m3);
    vec4 world = model * vec4(pos, 1.0);
    v_world = world.xyz;
    v_normal = normalize(mat3(model) * normal);
    v_colour = colour;
    v_emissive = emissive;
    gl_Position = view_proj * world;
}
)";

// With ambient 0.4 and a white sun straight above, a top face gets 0.4 + 0.1 + 0.6 = 1.1 and a
// bottom face 0.3. Haze starts 15 units from the eye: at 45 it is 0.5, and from 66 on it stays at
// 0.85, so far boxes keep a little of their own colour. Emissive boxes take neither light nor
// haze.
const char* kFragment = R"(#version 330 core
in vec3 v_normal;
in vec3 v_world;
in vec4 v_colour;
in float v_emissive;
uniform vec3 eye;
uniform vec3 sun;  // normalised, towards the sun
uniform vec3 sun_colour;
uniform float ambient;
uniform vec3 fog_colour;
out vec4 frag;
void main() {
    vec3 n = normalize(v_normal);
    float direct = max(dot(n, sun), 0.0);
    vec3 light = vec3(ambient + 0.1 * n.y) + (1.0 - ambient) * direct * sun_colour;
    vec3 c = mix(v_colour.rgb * light, v_colour.rgb, v_emissive);
    float fog = clamp((distance(v_world, eye) - 15.0) / 60.0, 0.0, 0.85) * (1.0 - v_emissive);
    frag = vec4(mix(c, fog_colour, fog), v_colour.a);
}
)";

// A unit cube centred at the origin: four corners per face (position then normal) and two
// triangles per face as indices, so the driver shades 24 corners per box rather than 36.
void cube_mesh(std::vector<float>& v, std::vector<uint16_t>& index) {
    const float faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : faces) {
        // Two axes spanning the face.
        const int axis = n[0] != 0 ? 0 : n[1] != 0 ? 1 : 2;
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        // Wound so that (second - first) x (third - first) points out of the cube on every face.
        const float sign = n[axis];
        const auto base = static_cast<uint16_t>(v.size() / 6);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            float p[3];
            p[axis] = 0.5f * n[axis];
            p[a] = 0.5f * c[0];
            // Mirroring b on the negative faces reverses their winding: for -x the edges run along
            // +y and -z, whose cross product is -x. Without it, end would cull those faces when
            // seen from outside.
            p[b] = 0.5f * c[1] * sign;
            v.insert(v.end(), {p[0], p[1], p[2], n[0], n[1], n[2]});
        }
        for (uint16_t k : {0, 1, 2, 0, 2, 3})
            index.push_back(static_cast<uint16_t>(base + k));
    }
}

}  // namespace

WorldRenderer::WorldRenderer() {
    program_ = build_program("world", kVertex, kFragment);
    view_proj_loc_ = glGetUniformLocation(program_, "view_proj");
    eye_loc_ = glGetUniformLocation(program_, "eye");
    sun_loc_ = glGetUniformLocation(program_, "sun");
    sun_colour_loc_ = glGetUniformLocation(program_, "sun_colour");
    ambient_loc_ = glGetUniformLocation(program_, "ambient");
    fog_loc_ = glGetUniformLocation(program_, "fog_colour");
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    std::vector<float> cube;
    std::vector<uint16_t> index;
    cube_mesh(cube, index);
    glGenBuffers(1, &cube_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, cube_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube.size() * sizeof(float)), cube.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &cube_ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cube_ibo_);  // recorded in the vertex array
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index.size() * sizeof(uint16_t)),
                 index.data(), GL_STATIC_DRAW);
    index_count_ = static_cast<GLsizei>(index.size());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glGenBuffers(1, &instance_vbo_);
    // glVertexAttribPointer remembers the buffer bound when it is called, so locations 2 to 7 read
    // from this one while 0 and 1 keep the cube.
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(2 + i);
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(i * 4 * sizeof(float)));
        glVertexAttribDivisor(2 + i, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, colour)));
    glVertexAttribDivisor(6, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, emissive)));
    glVertexAttribDivisor(7, 1);
    glBindVertexArray(0);
    instances_.reserve(4096);
}

// The GL context must still be current here, so the renderer has to go before the window that owns
// the context.
WorldRenderer::~WorldRenderer() {
    glDeleteBuffers(1, &instance_vbo_);
    glDeleteBuffers(1, &cube_vbo_);
    glDeleteBuffers(1, &cube_ibo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

void WorldRenderer::light(const Vec3& towards_sun, const Color& sun, float ambient,
                          const Color& fog) {
    const float len = length(towards_sun);
    // The shader takes the sun as a unit vector. A direction of almost no length cannot be
    // normalised, so it counts as straight up.
    sun_ = len > 1e-6f ? towards_sun / len : Vec3{0, 1, 0};
    sun_colour_ = sun;
    ambient_ = std::clamp(ambient, 0.f, 1.f);
    fog_ = fog;
}

void WorldRenderer::begin(const Mat4& view, const Mat4& projection) {
    instances_.clear();
    view_proj_ = projection * view;
    // The eye is where the view maps to the origin.
    const Vec3 t{view.at(0, 3), view.at(1, 3), view.at(2, 3)};
    // For a view p' = R p + t this solves p' = 0, giving p = -(R transposed) t. It holds only
    // while the upper 3 x 3 part is a pure rotation, without scale.
    eye_ = {-(view.at(0, 0) * t.x + view.at(1, 0) * t.y + view.at(2, 0) * t.z),
            -(view.at(0, 1) * t.x + view.at(1, 1) * t.y + view.at(2, 1) * t.z),
            -(view.at(0, 2) * t.x + view.at(1, 2) * t.y + view.at(2, 2) * t.z)};
}

void WorldRenderer::box(const Mat4& model, const Color& c, bool emissive) {
    Instance in;
    std::copy(model.m.begin(), model.m.end(), in.model);
    in.colour[0] = c.r, in.colour[1] = c.g, in.colour[2] = c.b, in.colour[3] = c.a;
    in.emissive = emissive ? 1.f : 0.f;
    instances_.push_back(in);
}

void WorldRenderer::figure(const Mat4& root, const Pose& pose) {
    for (const BodyPart& part : pose)
        box(root * trs(part.centre, part.rotation, part.size), part.colour);
}

void WorldRenderer::end(int fb_w, int fb_h) {
    glViewport(0, 0, fb_w, fb_h);
    glClearColor(fog_.r, fog_.g, fog_.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Set before the early return, so an empty frame reports 0 boxes and still shows the cleared
    // sky.
    drawn_ = instances_.size();
    if (instances_.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // The view keeps the game's axes (z forward into the screen), which mirrors the usual GL
    // handedness: outward faces come out clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glUseProgram(program_);
    glUniformMatrix4fv(view_proj_loc_, 1, GL_FALSE, view_proj_.m.data());
    glUniform3f(eye_loc_, eye_.x, eye_.y, eye_.z);
    glUniform3f(sun_loc_, sun_.x, sun_.y, sun_.z);
    glUniform3f(sun_colour_loc_, sun_colour_.r, sun_colour_.g, sun_colour_.b);
    glUniform1f(ambient_loc_, ambient_);
    glUniform3f(fog_loc_, fog_.r, fog_.g, fog_.b);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    const std::size_t bytes = instances_.size() * sizeof(Instance);
    // The GL buffer only grows, at least doubling after its first use: with room for 5000, a frame
    // of 5001 boxes makes room for 10000.
    if (instances_.size() > capacity_) {
        capacity_ = std::max(instances_.size(), capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Instance)),
                     nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
    glDrawElementsInstanced(GL_TRIANGLES, index_count_, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(instances_.size()));
    glBindVertexArray(0);
    // Only depth testing and culling are switched off again; the clockwise front face, the
    // disabled blending and the program stay set for whatever draws next.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

}  // namespace gw::play
