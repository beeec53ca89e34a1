gw_test(test_persist persist gw_persist)
