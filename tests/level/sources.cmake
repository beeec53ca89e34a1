gw_test(test_level level gw_level gw_camera gw_npc)
