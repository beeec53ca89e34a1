gw_library(gw_ads ads gw_data)
