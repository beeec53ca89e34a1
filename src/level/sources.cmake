gw_library(gw_level level gw_story gw_progress gw_store gw_ads gw_fps gw_physics gw_nav gw_anim gw_audio gw_ui gw_tween gw_device gw_persist gw_data)
