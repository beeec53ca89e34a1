gw_library(gw_sdk platform/sdk gw_device gw_persist gw_data)
