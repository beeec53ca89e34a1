gw_bench(bench_frontend bench_frontend.cpp gw_frontend gw_level gw_physics gw_nav)
target_compile_definitions(bench_frontend PRIVATE GW_ASSETS_DIR="${GW_ASSETS_DIR}")
