gw_library(gw_store store gw_fps gw_persist gw_ui gw_tween gw_ads gw_data)
