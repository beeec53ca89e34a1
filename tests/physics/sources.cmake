gw_test(test_physics physics gw_physics)
