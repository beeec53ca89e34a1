# The tests run their own HTTP(S) servers on 127.0.0.1 (cpp-httplib) and make their certificates
# with the openssl command.
find_package(OpenSSL REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(Threads REQUIRED)
gw_test(test_net net gw_net PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
