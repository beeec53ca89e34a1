gw_test(test_tween tween gw_tween)
