gw_library(gw_npc npc gw_camera gw_fps gw_physics gw_nav gw_anim gw_audio gw_device gw_data)
