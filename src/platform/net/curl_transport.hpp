// The real transport: libcurl's multi interface, driven by poll() on the main thread. HTTPS
// always verifies the server's certificate chain and that it was issued for the host asked
// for; there is no switch to turn that off.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/net/transport.hpp"

namespace gw {

class CurlTransport : public Transport {
  public:
    struct Options {
        // A PEM bundle of trusted certificates used instead of the system's (a deployment that
        // pins its own authority, tests). Empty: the system's store.
        std::filesystem::path ca_file;
        std::string user_agent = "Gravewick";
    };

    CurlTransport() : CurlTransport(Options{}) {}
    explicit CurlTransport(Options options);
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    // Only http and https, to the address and through redirects (at most 10).
    void begin(TransferId id, const Transfer& transfer, double now) override;
    void cancel(TransferId id) override;
    // One curl_multi_perform (non-blocking) and the transfers it finished.
    void poll(double now, std::vector<TransferResult>& finished) override;
    std::size_t active() const override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gw
