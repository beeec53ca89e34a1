#include "dev_overlay.hpp"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "platform/device/input_state.hpp"
#include "platform/host/host.hpp"

namespace gw::play {

DevOverlay::DevOverlay(SDL_Window* window, void* gl_context, bool visible) : visible_(visible) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written next to the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, gl_context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

DevOverlay::~DevOverlay() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::handle(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
        visible_ = !visible_;
        return true;
    }
    if (!visible_) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    const bool mouse =
        e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEWHEEL;
    return mouse && io.WantCaptureMouse;
}

void DevOverlay::draw(Host& host, const OverlayStats& s) {
    frame_ms_[next_] = static_cast<float>(s.frame_ms);
    next_ = (next_ + 1) % frame_ms_.size();
    if (!visible_) return;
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
    ImGui::PlotLines("##frames", frame_ms_.data(), static_cast<int>(frame_ms_.size()),
                     static_cast<int>(next_), "frame ms", 0.f, 50.f, ImVec2(320, 60));
    ImGui::Text("widgets %zu   figures %zu   boxes %zu", s.widgets, s.figures, s.boxes);
    if (auto* input = host.find_service<InputState>()) {
        const char* lock = input->cursor_lock_state() == CursorLockMode::Locked     ? "locked"
                           : input->cursor_lock_state() == CursorLockMode::Confined ? "confined"
                                                                                    : "free";
        ImGui::Text("cursor %s   move %.2f %.2f", lock, input->move().x, input->move().y);
    }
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
            const std::string& name = f.object->name();
            const std::string_view target = f.target.empty() ? std::string_view("-") : f.target;
            ImGui::TextColored(ally ? ImVec4(0.4f, 0.6f, 1.f, 1) : ImVec4(1.f, 0.4f, 0.35f, 1),
                               "%-10s %3.0f%%  %-8.*s -> %.*s", name.c_str(), f.health * 100.f,
                               static_cast<int>(f.state.size()), f.state.data(),
                               static_cast<int>(target.size()), target.data());
        }
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace gw::play
