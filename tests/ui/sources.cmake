gw_test(test_ui ui gw_ui)
