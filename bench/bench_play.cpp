// The desktop renderer's cost per frame: the zombie arena (assets/bench/arena.json) with N real
// zombies that have walked and chased for two seconds, all on screen from a camera over the
// arena, drawn by the play front end's painter (the 3D view and the HUD) into a hidden window.
// One iteration is one whole drawn frame, glFinish included, so a software driver's
// rasterising is counted. The host does not step inside the loop: this is the draw alone.
//
// Needs a display (run under `xvfb-run -a -s "-screen 0 1280x720x24"`, LIBGL_ALWAYS_SOFTWARE=1
// for the software driver); without one every case is skipped with the reason. Counters:
// `boxes` and `figures` drawn per frame, `fps` = 1 / time per frame. GW_BENCH_PLAY_PNG=DIR
// saves the picture that is timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "arena_workload.hpp"
#include "game_app.hpp"
#include "play/gl.hpp"
#include "play/scene_painter.hpp"
#include "play/screenshot.hpp"
#include "play/text_renderer.hpp"
#include "play/window.hpp"

using namespace gw;
using namespace gw::play;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// One hidden window for the whole program (SDL keeps one video subsystem).
Window* shared_window(std::string& why) {
    static std::unique_ptr<Window> window;
    static std::string error;
    static bool tried = false;
    if (!tried) {
        tried = true;
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            error = "no display: run under xvfb-run -a -s \"-screen 0 1280x720x24\"";
        } else {
            try {
                window = std::make_unique<Window>(WindowSettings{.title = "bench_play",
                                                                 .width = kWidth,
                                                                 .height = kHeight,
                                                                 .hidden = true,
                                                                 .vsync = false});
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
    }
    why = error;
    return window.get();
}

void BM_DrawArenaFrame(benchmark::State& state) {
    std::string why;
    Window* window = shared_window(why);
    if (!window) {
        state.SkipWithError(why.c_str());
        return;
    }
    const ArenaInputs in = read_arena(std::filesystem::path(GW_ASSETS_DIR) / "bench/arena.json");
    ArenaGame game(in, static_cast<int>(state.range(0)), GW_ASSETS_DIR);
    for (int i = 0; i < 120; ++i)
        game.frame();
    TextRenderer text(GW_PLAY_FONT, GW_PLAY_FONT_BOLD);
    ScenePainter painter(text);
    // Over the arena's south edge, looking down at its middle: every zombie is in the picture.
    const Vec3 centre{(in.floor_min.x + in.floor_max.x) * 0.5f, 0,
                      (in.floor_min.z + in.floor_max.z) * 0.5f};
    const Vec3 eye = centre + Vec3{0, 38, -(in.floor_max.z - in.floor_min.z) * 0.62f};
    const CameraOverride camera{eye, look_rotation(normalized(centre - eye)), 60};
    int w = 0, h = 0;
    window->drawable_size(w, h);
    painter.draw(game.host(), w, h, camera);  // pictures and texts made once, outside the timing
    glFinish();
    // GW_BENCH_PLAY_PNG=DIR saves the measured picture, to see that every zombie is in it.
    if (const char* dir = std::getenv("GW_BENCH_PLAY_PNG"); dir && *dir)
        write_png(std::filesystem::path(dir) / ("arena_" + std::to_string(state.range(0)) + ".png"),
                  read_framebuffer(w, h));
    for (auto _ : state) {
        painter.draw(game.host(), w, h, camera);
        glFinish();
    }
    state.counters["boxes"] = static_cast<double>(painter.boxes_drawn());
    state.counters["figures"] = static_cast<double>(painter.figures_drawn());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawArenaFrame)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
