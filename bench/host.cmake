gw_bench(bench_host bench_host.cpp gw_host)
