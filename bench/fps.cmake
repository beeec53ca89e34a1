gw_bench(bench_fps bench_fps.cpp gw_fps gw_physics gw_nav)
target_compile_definitions(bench_fps PRIVATE GW_ASSETS_DIR="${GW_ASSETS_DIR}")
