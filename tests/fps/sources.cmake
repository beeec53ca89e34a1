gw_test(test_fps fps gw_fps)
