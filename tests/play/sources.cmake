# The desktop front end: its CPU side as a test program, and the window itself under Xvfb with
# the software OpenGL driver (skipped, saying why, where xvfb-run is missing).
gw_test(test_play play gw_play)
add_executable(play_png_check ${CMAKE_CURRENT_SOURCE_DIR}/play/tools/png_check.cpp)
target_link_libraries(play_png_check PRIVATE PkgConfig::GW_PLAY_DEPS)
foreach(t splash_screenshot menu_clicks first_screens)
  add_test(NAME play.${t}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/play/${t}.sh $<TARGET_FILE:gravewick>
                   $<TARGET_FILE:play_png_check> ${GW_ASSETS_DIR} ${CMAKE_CURRENT_BINARY_DIR}/play_${t})
  set_tests_properties(play.${t} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
endforeach()
