gw_test(test_device device gw_device)
