# The mediator and its adapters against the simulated networks; the settings download against
# local HTTP servers (cpp-httplib), as the net tests run them.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(Threads REQUIRED)
gw_test(test_ads ads gw_ads PkgConfig::HTTPLIB Threads::Threads)
