gw_library(gw_app platform/app gw_data gw_persist)
