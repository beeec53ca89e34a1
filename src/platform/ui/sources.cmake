gw_library(gw_ui platform/ui gw_data)
