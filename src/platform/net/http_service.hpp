// The HTTP service: GET requests moved by a transport (libcurl by default) that is polled once
// per frame on the main thread, at frame step 6 before routines, so a routine resumed that
// frame already sees the requests that finished. No threads of our own, nothing blocks.
//
//     auto req = host.service<HttpService>().get({.url = address, .file = dir / "Data.Olives"});
//     co_await req->wait();
//     if (req->network_error() || req->http_error()) log(req->error());
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host/host.hpp"
#include "platform/net/http_request.hpp"
#include "platform/net/transport.hpp"

namespace gw {

namespace persist {
class Settings;
}

class HttpService : public Service {
  public:
    static constexpr double kDefaultTimeout = 10;  // seconds

    explicit HttpService(Host& host);
    ~HttpService() override;
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Starts a GET; valid at any time. Bytes move from the next service step on; the request
    // finishes during a later step (never inside get()). The first request without a transport
    // set installs the libcurl one. Throws std::invalid_argument for a negative or non-finite
    // timeout or a zero max_body.
    std::shared_ptr<HttpRequest> get(HttpGet def);

    // Timeout of requests made from now on that do not set their own, for the whole transfer
    // (connecting included). [Limits: 0 < seconds, finite] Throws std::invalid_argument.
    void set_timeout(double seconds);
    double timeout() const { return timeout_; }
    // Takes the settings' net.timeout_seconds.
    void apply_settings(const persist::Settings& settings);

    // Replaces the transport (a scenario's table, a libcurl transport with other options).
    // Requests in flight on the old one end as Aborted. Call it before the run's first request.
    void set_transport(std::unique_ptr<Transport> transport);
    Transport* transport() const { return transport_.get(); }

    // Requests begun and not finished.
    std::size_t in_flight() const { return active_.size(); }

    void step(FramePhase phase) override;

  private:
    friend class HttpRequest;

    // A request in flight that lost its last holder or was aborted.
    void forget(HttpRequest& request);
    void complete(HttpRequest& request, TransferResult& result);
    void abort_all();

    Host& host_;
    double timeout_ = kDefaultTimeout;
    std::unique_ptr<Transport> transport_;
    TransferId next_id_ = 1;
    // Non-owning: a request removes itself when it ends or is destroyed.
    std::unordered_map<TransferId, HttpRequest*> active_;
    std::vector<TransferResult> finished_;  // reused every step
};

// The error text of an HTTP error: the server's status line, with the standard reason phrase
// added when the line has none ("HTTP/2 404" -> "HTTP/2 404 Not Found"); an empty line reads as
// HTTP/1.1.
std::string http_status_text(int status, const std::string& status_line);

}  // namespace gw
