gw_library(gw_notifications notifications gw_sdk gw_device gw_ui gw_data)
