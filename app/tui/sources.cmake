# gravewick tui: the terminal front end (ncursesw).
pkg_check_modules(GW_TUI_CURSES REQUIRED IMPORTED_TARGET ncursesw)
file(GLOB GW_TUI_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tui/*.cpp)
add_library(gw_tui STATIC ${GW_TUI_SOURCES})
target_include_directories(gw_tui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(gw_tui PUBLIC gw_frontend CLI11::CLI11 PkgConfig::GW_TUI_CURSES)
target_link_libraries(gravewick PRIVATE gw_tui)
