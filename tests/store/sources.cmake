gw_test(test_store store gw_store gw_story gw_program)
