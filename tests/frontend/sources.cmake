# The front ends' shared view, on the game's real scenes.
if(TARGET gw_frontend)
  gw_test(test_frontend frontend gw_frontend)
endif()
