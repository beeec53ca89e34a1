gw_bench(bench_anim bench_anim.cpp gw_anim)
