gw_library(gw_anim platform/anim gw_data)
