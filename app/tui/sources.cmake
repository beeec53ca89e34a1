# gravewick tui: the terminal front end (ncursesw). Built only where the wide-character curses
# library is found; the subcommand is then declared under HAVE_GW_TUI.
pkg_check_modules(GW_TUI_CURSES IMPORTED_TARGET ncursesw)
if(GW_TUI_CURSES_FOUND AND TARGET gw_frontend)
  file(GLOB GW_TUI_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tui/*.cpp)
  add_library(gw_tui STATIC ${GW_TUI_SOURCES})
  target_include_directories(gw_tui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(gw_tui PUBLIC gw_frontend CLI11::CLI11 PkgConfig::GW_TUI_CURSES)
  target_link_libraries(gravewick PRIVATE gw_tui)
  target_compile_definitions(gravewick PRIVATE HAVE_GW_TUI=1)
else()
  message(STATUS "gravewick tui: ncursesw not found; no terminal front end")
endif()
