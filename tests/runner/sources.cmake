gw_test(test_runner runner gw_app_core)
