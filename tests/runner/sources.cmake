gw_test(test_runner runner gw_program)
target_compile_definitions(test_runner PRIVATE GW_RUNNER_ASSETS="${CMAKE_CURRENT_LIST_DIR}/assets")
