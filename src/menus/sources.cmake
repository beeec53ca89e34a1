gw_library(gw_menus menus gw_progress gw_store gw_ads gw_ui gw_tween gw_audio gw_device gw_persist gw_data)
