gw_library(gw_audio platform/audio gw_data)
