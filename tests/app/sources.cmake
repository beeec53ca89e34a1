gw_test(test_app app gw_app)
