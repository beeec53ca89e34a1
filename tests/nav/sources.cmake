gw_test(test_nav nav gw_nav)
