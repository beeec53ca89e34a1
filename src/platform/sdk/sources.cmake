gw_library(gw_sdk platform/sdk gw_app gw_persist gw_data)
