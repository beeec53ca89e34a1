gw_library(gw_device platform/device gw_data gw_persist)
