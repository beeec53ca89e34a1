gw_test(test_camera camera gw_camera)
