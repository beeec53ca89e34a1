gw_bench(bench_persist bench_persist.cpp gw_persist)
