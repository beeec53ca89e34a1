gw_library(gw_fps platform/fps gw_data gw_physics gw_nav gw_device gw_audio gw_anim)
