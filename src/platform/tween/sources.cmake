# tweeny is header-only; its easing curves are used inside easing.cpp only.
find_path(TWEENY_INCLUDE_DIR tweeny/easing.h REQUIRED)
gw_library(gw_tween platform/tween gw_data gw_ui)
if(TARGET gw_tween)
  target_include_directories(gw_tween SYSTEM PRIVATE ${TWEENY_INCLUDE_DIR})
endif()
