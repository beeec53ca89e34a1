# The crash harness: a writer of the player's stored state killed at random and at chosen points
# of its writes, checked from a fresh process after each kill. A short seeded run in CTest;
# scripts/faults runs a long one.
add_executable(kill_harness ${CMAKE_CURRENT_SOURCE_DIR}/faults/kill_harness.cpp)
target_link_libraries(kill_harness PRIVATE gw_persist gw_store gw_nav)
target_include_directories(kill_harness PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(kill_harness PRIVATE GW_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_test(NAME faults.kill_harness
         COMMAND kill_harness run ${CMAKE_CURRENT_BINARY_DIR}/kill_harness.run --kills 200 --seed 1)
set_tests_properties(faults.kill_harness PROPERTIES TIMEOUT 300)
