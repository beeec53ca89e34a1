gw_library(gw_story story gw_progress gw_anim gw_tween gw_ui gw_persist gw_data)
