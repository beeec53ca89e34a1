gw_test(test_story story gw_story)
