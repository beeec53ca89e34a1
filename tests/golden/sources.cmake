gw_test(test_golden golden gw_program)
