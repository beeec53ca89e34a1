gw_test(test_menus menus gw_menus gw_story gw_notifications)
