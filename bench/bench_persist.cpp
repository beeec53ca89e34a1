// Costs of the persistence calls the game makes: cached preference reads, durable
// preference writes and whole-file saves.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/scratch_dir.hpp"

#include "platform/persist/atomic_file.hpp"
#include "platform/persist/progress_store.hpp"

namespace {

using gw::persist::ProgressStore;

// A scratch folder under the system temp folder, removed with its content.
using gw::test::ScratchDir;

// A store shaped like a real player's: a few hundred keys.
ProgressStore filled_store(const ScratchDir& dir) {
    ProgressStore store = ProgressStore::open(dir.path() / "prefs.sqlite");
    for (int n = 0; n < 300; ++n) {
        store.set_int("level." + std::to_string(n) + ".stars", n % 4);
    }
    store.set_float("audio.music_volume", 0.8f);
    return store;
}

void BM_GetIntCachedHit(benchmark::State& state) {
    ScratchDir dir;
    ProgressStore store = filled_store(dir);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.get_int("level.150.stars", -1));
    }
}
BENCHMARK(BM_GetIntCachedHit);

void BM_GetFloatMissDefault(benchmark::State& state) {
    ScratchDir dir;
    ProgressStore store = filled_store(dir);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.get_float("audio.sfx_volume", 1.f));
    }
}
BENCHMARK(BM_GetFloatMissDefault);

// Dominated by the fsync of SQLite's WAL on every commit: this is the disk's figure.
void BM_SetIntDurable(benchmark::State& state) {
    ScratchDir dir;
    ProgressStore store = filled_store(dir);
    int32_t value = 0;
    for (auto _ : state) {
        store.set_int("zombies.killed", ++value);
    }
}
BENCHMARK(BM_SetIntDurable)->Unit(benchmark::kMicrosecond);

// A save of about 6 KB, the size of a player's progress file; fsync of the file and folder.
void BM_WriteFileAtomic6KB(benchmark::State& state) {
    ScratchDir dir;
    const std::string payload(6 * 1024, 's');
    const auto file = dir.path() / "progress.json";
    for (auto _ : state) {
        gw::persist::write_file_atomic(file, payload);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_WriteFileAtomic6KB)->Unit(benchmark::kMicrosecond);

}  // namespace
