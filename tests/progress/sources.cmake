gw_test(test_progress progress gw_progress)
