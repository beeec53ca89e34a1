gw_library(gw_nav platform/nav gw_data gw_persist Recast Detour DetourCrowd)
