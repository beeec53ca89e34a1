gw_test(test_anim anim gw_anim)
