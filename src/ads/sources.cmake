gw_library(gw_ads ads gw_ads_sim gw_net gw_ui gw_device gw_persist gw_data)
