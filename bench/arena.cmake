gw_bench(bench_arena bench_arena.cpp gw_program gw_level gw_physics gw_nav)
target_compile_definitions(bench_arena PRIVATE GW_ASSETS_DIR="${GW_ASSETS_DIR}")
