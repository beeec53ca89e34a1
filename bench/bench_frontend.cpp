// What the front ends pay every frame to read the running game: the world view of the zombie
// arena (assets/bench/arena.json) with N real zombies that have walked and chased for two
// seconds. One iteration is one warm collect_world (solids, figures, the player's view, the HUD
// facts); the host does not step inside the loop. Counter `figures` = figures read per call.
#include <benchmark/benchmark.h>

#include "arena_workload.hpp"
#include "frontend/scene_view.hpp"
#include "game_app.hpp"

using namespace gw;

namespace {

void BM_CollectWorld(benchmark::State& state) {
    const ArenaInputs in = read_arena(std::filesystem::path(GW_ASSETS_DIR) / "bench/arena.json");
    ArenaGame game(in, static_cast<int>(state.range(0)), GW_ASSETS_DIR);
    for (int i = 0; i < 120; ++i)
        game.frame();
    frontend::WorldView world;
    frontend::collect_world(game.host(), world);  // the lookups, made once
    for (auto _ : state) {
        frontend::collect_world(game.host(), world);
        benchmark::DoNotOptimize(world.figures.data());
    }
    state.counters["figures"] = static_cast<double>(world.figures.size());
}
BENCHMARK(BM_CollectWorld)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
