gw_bench(bench_play bench_play.cpp gw_play gw_level gw_physics gw_nav)
target_compile_definitions(bench_play PRIVATE GW_ASSETS_DIR="${GW_ASSETS_DIR}")
