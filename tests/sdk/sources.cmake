gw_test(test_sdk sdk gw_sdk)
