gw_library(gw_story story gw_tween gw_ui gw_data)
