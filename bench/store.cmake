gw_bench(bench_store bench_store.cpp gw_store)
