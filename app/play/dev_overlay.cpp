/*
 * Runs Dear ImGui on the game's SDL window and OpenGL context. Events enter through handle(),
 * which also flips visibility; draw() then records the frame time and, when visible, builds the
 * stats window and the debug figures in one ImGui frame. The tick box in that window is read by
 * draw_debug_shapes() straight afterwards, so it takes effect in the same frame.
 */
#include "dev_overlay.hpp"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>

#include "platform/device/input_state.hpp"
#include "platform/host/host.hpp"
#include "platform/physics/physics_world.hpp"

namespace gw::play {

DevOverlay::DevOverlay(SDL_Window* window, void* gl_context, bool visible) : visible_(visible) {
    IMGUI_CHECKVERSION();
    // The context comes first, because the settings and both backends work on the current ImGui
    // context.
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written next to the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, gl_context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

DevOverlay::~DevOverlay() {
    // Reverse order of the constructor: the backends need the ImGui context while they shut down,
    // and the OpenGL one releases GL objects, so the GL context must still exist.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::handle(const SDL_Event& e) {
    // Tested before the visibility check, so F1 can bring a hidden overlay back. Repeats are
    // ignored, or holding the key would make it flicker.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
        visible_ = !visible_;
        return true;
    }
    if (!visible_) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    const bool mouse =
        e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEWHEEL;
    // Only mouse buttons and the wheel can be claimed here. Keys and mouse motion reach ImGui too,
    // but return false so the caller can still use them.
    return mouse && io.WantCaptureMouse;
}

void DevOverlay::draw(Host& host, const OverlayStats& s) {
    // Recorded even while hidden, so the graph already has its history when the overlay is shown.
    // The array is a ring: after slot 119 comes slot 0.
    frame_ms_[next_] = static_cast<float>(s.frame_ms);
    next_ = (next_ + 1) % frame_ms_.size();
    if (!visible_) return;
    // Both backends go before ImGui::NewFrame(), which uses the display size and timing they
    // supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGui::Begin("Gravewick (F1)", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    const Clock& c = host.clock();
    ImGui::Text("scene  %s (index %d)", host.active_scene().c_str(), host.active_scene_index());
    ImGui::Text("frame  %llu   time %.2f s   unscaled %.2f s   scale %.2f",
                static_cast<unsigned long long>(c.frame), c.time, c.unscaled_time, c.time_scale);
    ImGui::Text("frame %.2f ms   update %.2f ms   draw %.2f ms   vsync %s", s.frame_ms, s.update_ms,
                s.draw_ms, s.vsync ? "on" : "off");
    // After the step above, next_ is the oldest sample; passing it as the offset draws the ring
    // from oldest to newest.
    ImGui::PlotLines("##frames", frame_ms_.data(), static_cast<int>(frame_ms_.size()),
                     static_cast<int>(next_), "frame ms", 0.f, 50.f, ImVec2(320, 60));
    ImGui::Text("widgets %zu   figures %zu   boxes %zu", s.widgets, s.figures, s.boxes);
    if (auto* input = host.find_service<InputState>()) {
        const char* lock = input->cursor_lock_state() == CursorLockMode::Locked     ? "locked"
                           : input->cursor_lock_state() == CursorLockMode::Confined ? "confined"
                                                                                    : "free";
        ImGui::Text("cursor %s   move %.2f %.2f", lock, input->move().x, input->move().y);
    }
    ImGui::Checkbox("debug figures of every NPC", &every_npc_);
    if (s.world) {
        bool header = false;
        for (const frontend::Figure& f : s.world->figures) {
            const bool ally = f.kind == frontend::Figure::Kind::Ally;
            if (!ally && f.kind != frontend::Figure::Kind::Enemy) continue;
            if (!header) {
                ImGui::Separator();
                ImGui::Text("NPCs");
                header = true;
            }
            // Ally and Enemy figures must carry an object, since it is used here without a check.
            const std::string& name = f.object->name();
            const std::string_view target = f.target.empty() ? std::string_view("-") : f.target;
            // State and target are string views with no promised ending zero, so their lengths are
            // passed along. Health is a fraction: 0.75 prints as 75%.
            ImGui::TextColored(ally ? ImVec4(0.4f, 0.6f, 1.f, 1) : ImVec4(1.f, 0.4f, 0.35f, 1),
                               "%-10s %3.0f%%  %-8.*s -> %.*s", name.c_str(), f.health * 100.f,
                               static_cast<int>(f.state.size()), f.state.data(),
                               static_cast<int>(target.size()), target.data());
        }
    }
    ImGui::End();
    // Must come before Render(), which closes the draw lists that the figures are added to.
    draw_debug_shapes(host, s);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

namespace {

constexpr float kNearPlane = 0.05f;

ImU32 colour_of(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

}  // namespace

void DevOverlay::draw_debug_shapes(Host& host, const OverlayStats& s) {
    // Without a view the matrices are just their defaults, and projecting with them would mean
    // nothing.
    if (!s.has_view) return;
    shapes_.clear();
    // The straight-line tests see the colliders where this frame left them: the overlay takes
    // no physics work off the next frame.
    PhysicsWorld* physics = host.find_service<PhysicsWorld>();
    const bool auto_sync = physics && physics->auto_sync();
    if (physics) physics->set_auto_sync(false);
    for (Component* c : host.components()) {
        const auto* src = dynamic_cast<const DebugShapeSource*>(c);
        if (!src || c->destroyed() || !c->is_active_and_enabled()) continue;
        if (every_npc_ || src->debug_shapes_wanted()) src->debug_shapes(shapes_);
    }
    // Put back before the early return below, so a frame without shapes does not leave syncing
    // off.
    if (physics) physics->set_auto_sync(auto_sync);
    if (shapes_.empty()) return;

    const ImVec2 size = ImGui::GetIO().DisplaySize;
    // The two scales are all that is needed from the projection: lines and circles are drawn flat,
    // without a depth value.
    const float sx = s.projection.at(0, 0), sy = s.projection.at(1, 1);
    // View space (z forward) to the display (origin top left, y down).
    auto to_display = [&](const Vec3& v) {
        // Dividing by z gives -1..1 across the display. With a height of 1080, sy * y / z = 0.5
        // lands at (0.5 - 0.25) * 1080 = 270 from the top.
        return ImVec2((sx * v.x / v.z * 0.5f + 0.5f) * size.x,
                      (0.5f - sy * v.y / v.z * 0.5f) * size.y);
    };
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    for (const DebugShape& shape : shapes_) {
        const Vec3 a = transform_point(s.view, shape.a);
        if (shape.kind == DebugShape::Kind::Sphere) {
            // Judged by the centre alone: a sphere centred behind the near plane is left out even
            // if part of it reaches in front.
            if (a.z <= kNearPlane) continue;
            // The radius is scaled at the centre's depth: radius 0.5, sy 1.5, depth 5 and height
            // 1000 give 75. The lower limit keeps distant spheres visible.
            const float r = std::max(shape.radius * sy / a.z * 0.5f * size.y, 1.5f);
            draw->AddCircle(to_display(a), r, colour_of(shape.colour), 0, 1.5f);
            continue;
        }
        Vec3 from = a, to = transform_point(s.view, shape.b);
        if (from.z <= kNearPlane && to.z <= kNearPlane) continue;
        // The part behind the eye is cut off at the near plane.
        if (from.z <= kNearPlane) std::swap(from, to);
        // Here from is in front of the plane, so the divisor is positive. From depth 1.05 to -0.95
        // the factor is 1 / 2, and the new end lies at depth 0.05.
        if (to.z <= kNearPlane) to = from + (to - from) * ((from.z - kNearPlane) / (from.z - to.z));
        draw->AddLine(to_display(from), to_display(to), colour_of(shape.colour), 1.5f);
    }
}

}  // namespace gw::play
