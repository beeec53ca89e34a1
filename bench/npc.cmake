gw_bench(bench_npc bench_npc.cpp gw_npc gw_camera gw_fps gw_physics gw_nav gw_anim gw_audio gw_device gw_data)
target_compile_definitions(bench_npc PRIVATE GW_ASSETS_DIR="${GW_ASSETS_DIR}")
