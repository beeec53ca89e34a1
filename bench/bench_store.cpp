// Costs of the gun save: the durable write of a 10-gun table in the file mode (the fsyncs of
// the file and its folder dominate), the JSON encoding alone, and the load at scene start.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/scratch_dir.hpp"

#include "platform/host/host.hpp"
#include "platform/persist/storage.hpp"
#include "store/selectin_save.hpp"

namespace {

using namespace gw;

using gw::test::ScratchDir;

// Ten guns shaped like the game's: names, descriptions, prices and fractional delays.
std::vector<Gun> ten_guns() {
    std::vector<Gun> guns(10);
    for (int i = 0; i < 10; ++i) {
        Gun& g = guns[static_cast<std::size_t>(i)];
        g.name = "Gun " + std::to_string(i);
        g.avaialbal = true;
        g.gunIcon = "gun_icon_" + std::to_string(i);
        g.gunPrice = std::to_string(500 * (i + 1));
        g.indexInPlayerWeapon = i;
        g.gunDiscription = "A reliable sidearm with a quick draw and a light trigger pull.";
        g.range = 30 + i;
        g.damage = 10 + 3 * i;
        g.maxDamage = 100;
        g.damageIntercal = 5;
        g.damagePrice = 150;
        g.clipCapecity = 12 + i;
        g.maxClipCapecity = 60;
        g.clipInterval = 2;
        g.clipPrice = 120;
        g.fireRate = 0.3f - 0.01f * static_cast<float>(i);
        g.maxFireRate = 0.05f;
        g.fireRateInterval = 0.01f;
        g.fireRatePrice = 175.5f;
        g.infiniteAmmo = i == 0;
        g.ammo = 120 + 7 * i;
        g.ammoInterval = 30;
        g.ammoPrice = 60;
        g.maxAmmo = 600;
        g.isBaughted = i % 2 == 0;
    }
    return guns;
}

// A store-scene loader in the file mode over a scratch data folder.
struct StoreScene {
    ScratchDir dir;
    Host host;
    SelectinSave* ss = nullptr;
    StoreScene() {
        host.service<persist::Storage>().open(dir.path());
        Object& o = host.create_unawake("Store");
        ss = &o.add_component<SelectinSave>();
        ss->saveMode = SaveMode::File;
        ss->isSelectionLevel = true;
        ss->money = 12345;
        *ss->gunsDefultCopy = ten_guns();
        host.awaken(o);
    }
};

void BM_SaveDataFile10Guns(benchmark::State& state) {
    StoreScene scene;
    for (auto _ : state) {
        scene.ss->saveData(*scene.ss->gunsDefultCopy);
        scene.host.log().clear();
    }
}
BENCHMARK(BM_SaveDataFile10Guns)->Unit(benchmark::kMicrosecond);

void BM_EncodeSaveFile10Guns(benchmark::State& state) {
    const std::vector<Gun> guns = ten_guns();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = encode_save_file(12345, guns);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeSaveFile10Guns)->Unit(benchmark::kMicrosecond);

// The scene-start load: read, parse and check the file, copy the saved fields.
void BM_LoadDataFromFile10Guns(benchmark::State& state) {
    StoreScene scene;
    scene.ss->saveData(*scene.ss->gunsDefultCopy);
    for (auto _ : state)
        scene.ss->LoadDataFromFile(SelectinSave::kSaveFileName);
}
BENCHMARK(BM_LoadDataFromFile10Guns)->Unit(benchmark::kMicrosecond);

}  // namespace
