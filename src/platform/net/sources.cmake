find_package(CURL REQUIRED GLOBAL)
gw_library(gw_net platform/net gw_data gw_persist CURL::libcurl)
