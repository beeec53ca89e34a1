gw_library(gw_notifications notifications gw_sdk gw_app gw_ui gw_data)
