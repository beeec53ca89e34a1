gw_library(gw_camera camera gw_fps gw_physics gw_device gw_anim gw_persist gw_data)
