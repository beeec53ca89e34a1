gw_library(gw_fps platform/fps gw_data)
