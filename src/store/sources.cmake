gw_library(gw_store store gw_fps gw_persist gw_data)
