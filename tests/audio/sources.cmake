gw_test(test_audio audio gw_audio)
