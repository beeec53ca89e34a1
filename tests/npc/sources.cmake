gw_test(test_npc npc gw_npc gw_level)
