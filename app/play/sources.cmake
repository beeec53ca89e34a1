# gravewick play: the desktop front end (SDL2 window, OpenGL 3.3 core, SDL2_ttf text, Dear ImGui
# developer overlays). Everything of it but the command lives in gw_play so the benchmark can
# draw frames too.
# GLOBAL: the test and benchmark folders link these too.
pkg_check_modules(GW_PLAY_DEPS REQUIRED IMPORTED_TARGET GLOBAL sdl2 SDL2_ttf libpng imgui gl)
set(GW_IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
if(NOT EXISTS ${GW_IMGUI_BACKENDS}/imgui_impl_opengl3.cpp OR NOT EXISTS ${GW_IMGUI_BACKENDS}/imgui_impl_sdl.cpp)
  message(FATAL_ERROR "gravewick play: the ImGui backend sources of libimgui-dev are missing (run scripts/setup)")
endif()
file(GLOB GW_PLAY_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/play/*.cpp)
# The ImGui backends ship as sources with the Debian package; they are built here, not copied.
add_library(gw_imgui_backends STATIC ${GW_IMGUI_BACKENDS}/imgui_impl_opengl3.cpp
                                     ${GW_IMGUI_BACKENDS}/imgui_impl_sdl.cpp)
target_include_directories(gw_imgui_backends PUBLIC /usr/include/imgui/backends)
target_link_libraries(gw_imgui_backends PUBLIC PkgConfig::GW_PLAY_DEPS)
target_compile_options(gw_imgui_backends PRIVATE -w)
if(GW_SANITIZE)
  # Their GL loader indexes a union of function pointers past its declared array: theirs, not
  # ours; keep the sanitizers to our code.
  target_compile_options(gw_imgui_backends PRIVATE -fno-sanitize=all)
endif()
set_target_properties(gw_imgui_backends PROPERTIES COMPILE_WARNING_AS_ERROR OFF)

add_library(gw_play STATIC ${GW_PLAY_SOURCES})
target_include_directories(gw_play PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(gw_play PUBLIC GL_GLEXT_PROTOTYPES=1
                           GW_PLAY_FONT="/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
                           GW_PLAY_FONT_BOLD="/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
target_link_libraries(gw_play PUBLIC gw_program gw_imgui_backends CLI11::CLI11 PkgConfig::GW_PLAY_DEPS)
target_link_libraries(gw_play PUBLIC gw_frontend)
target_link_libraries(gravewick PRIVATE gw_play)
