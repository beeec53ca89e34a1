gw_bench(bench_camera bench_camera.cpp gw_camera gw_fps gw_physics gw_nav gw_anim gw_device)
target_compile_definitions(bench_camera PRIVATE GW_ASSETS_DIR="${GW_ASSETS_DIR}")
