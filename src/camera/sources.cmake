gw_library(gw_camera camera gw_fps gw_physics gw_app gw_anim gw_persist gw_data)
