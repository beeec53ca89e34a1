gw_library(gw_ads_sim platform/ads_sim gw_data gw_persist)
