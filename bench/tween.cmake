gw_bench(bench_tween bench_tween.cpp gw_tween)
