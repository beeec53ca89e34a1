gw_test(test_golden golden gw_app_core)
