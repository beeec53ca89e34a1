gw_bench(bench_ads bench_ads.cpp gw_ads)
target_compile_definitions(bench_ads PRIVATE GW_ASSETS_DIR="${GW_ASSETS_DIR}")
