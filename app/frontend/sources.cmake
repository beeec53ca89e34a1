# The front ends' shared view of the running game: widgets in draw order, the level's world and
# the HUD facts, read from the scene tree. The terminal and the desktop front end both draw it.
file(GLOB GW_FRONTEND_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/frontend/*.cpp)
add_library(gw_frontend STATIC ${GW_FRONTEND_SOURCES})
target_include_directories(gw_frontend PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(gw_frontend PUBLIC gw_program)
target_link_libraries(gravewick PRIVATE gw_frontend)
