gw_bench(bench_nav bench_nav.cpp gw_nav gw_program)
target_compile_definitions(bench_nav PRIVATE GW_ARENA_FILE="${CMAKE_SOURCE_DIR}/../shared/bench/arena.json")
