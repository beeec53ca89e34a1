# The front ends' shared view, on the game's real scenes.
gw_test(test_frontend frontend gw_frontend)
