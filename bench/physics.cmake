gw_bench(bench_physics bench_physics.cpp gw_physics)
