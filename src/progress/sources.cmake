gw_library(gw_progress progress gw_ui gw_tween gw_persist gw_data)
