// What carries an HTTP GET for the HTTP service: libcurl on a real run, a table of answers in a
// scenario. A transport only moves bytes; the service turns its results into request states
// (HTTP error, body cap, writing the body to a file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gw {

using TransferId = uint64_t;

// One GET as the service hands it over, already checked.
struct Transfer {
    std::string url = {};
    double timeout = 10;               // seconds for the whole transfer, connecting included; > 0
    std::size_t max_body = 16u << 20;  // bytes; a larger body ends the transfer as an error
};

// How a transfer ended. Either `network_error` with `error` set, or a response: `status` with
// the final status line as the server sent it (may lack the reason phrase, as HTTP/2's does)
// and the body.
struct TransferResult {
    TransferId id = 0;
    bool network_error = false;
    std::string error = {};
    int status = 0;
    std::string status_line = {};
    std::string body = {};
};

class Transport {
  public:
    virtual ~Transport() = default;
    // Starts `transfer` under `id` (unique for the transport's life). `now` is the run's
    // unscaled time in seconds. Never blocks; a transfer that cannot start fails at next poll.
    virtual void begin(TransferId id, const Transfer& transfer, double now) = 0;
    // Drops a transfer that has not been reported yet; it is never reported afterwards.
    virtual void cancel(TransferId id) = 0;
    // Moves bytes without blocking and appends to `finished` every transfer that ended by
    // `now`, each once. Called once per frame.
    virtual void poll(double now, std::vector<TransferResult>& finished) = 0;
    // Transfers begun and neither reported nor cancelled.
    virtual std::size_t active() const = 0;
};

}  // namespace gw
