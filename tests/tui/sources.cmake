# The terminal front end: its layout as a test program, and the real thing driven under tmux
# (skipped, saying why, where tmux is missing).
gw_test(test_tui tui gw_tui)
add_test(NAME tui.session
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tui/tui_session.sh $<TARGET_FILE:gravewick>
                 ${GW_ASSETS_DIR} ${CMAKE_CURRENT_BINARY_DIR}/tui_session)
set_tests_properties(tui.session PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77)
add_test(NAME tui.tutorial
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tui/tui_tutorial.sh $<TARGET_FILE:gravewick>
                 ${GW_ASSETS_DIR} ${CMAKE_CURRENT_BINARY_DIR}/tui_tutorial)
set_tests_properties(tui.tutorial PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
