// One HTTP GET made through the HTTP service: its address, where the body goes, and once it is
// done, how it ended. Shared between whoever holds it (a routine's locals, a component); when
// the last holder lets go of a request that is still in flight, the request is aborted.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/routine.hpp"
#include "platform/net/transport.hpp"

namespace gw {

class HttpService;

// How a request ended.
enum class HttpResult {
    InProgress,
    Success,       // a response with a status below 400 (and, with a file, the file written)
    NetworkError,  // no usable response: connection, name lookup, TLS, timeout, a reply that is
                   // not HTTP, a body over the cap, the file could not be written
    HttpError,     // a response with status 400 or above
    Aborted,       // abort(), the last holder let go, or the service went away first
};

// A GET to make. [Limits: 0 <= timeout (0: the service's timeout); 0 < max_body]
struct HttpGet {
    std::string url = {};  // http:// or https:// only; redirects are followed (at most 10)
    // Empty: the body is kept as text(). Otherwise the body replaces this file once the
    // request succeeds; a request that fails or is aborted writes nothing there (no partial
    // file, an earlier file of that name stays as it was). The folder must exist.
    std::filesystem::path file = {};
    double timeout = 0;
    std::size_t max_body = 16u << 20;
};

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
    struct Private {};

  public:
    HttpRequest(Private, HttpService* service, TransferId id, HttpGet def);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& url() const { return def_.url; }
    const std::filesystem::path& file() const { return def_.file; }

    // Everything below holds its final value once done() is true; before that, the flags are
    // false, status() is 0 and the texts are empty. A request finishes during the HTTP
    // service's step (frame step 6, before routines), or as Aborted in abort(), when the
    // service's transport is replaced, or when the service goes away with its host.
    bool done() const { return result_ != HttpResult::InProgress; }
    HttpResult result() const { return result_; }
    // True for NetworkError and Aborted.
    bool network_error() const {
        return result_ == HttpResult::NetworkError || result_ == HttpResult::Aborted;
    }
    bool http_error() const { return result_ == HttpResult::HttpError; }
    // Empty on success. A network error: what went wrong, as libcurl words it ("Could not
    // resolve host: ...", "SSL certificate problem: ...", "Operation timed out ...") or ours
    // ("response body larger than N bytes", "Request aborted"). An HTTP error: the status line,
    // "HTTP/1.1 404 Not Found".
    const std::string& error() const { return error_; }
    // The final HTTP status; 0 when no response came.
    int status() const { return status_; }
    // The body as received. Empty after a network error and after a successful request with a
    // file (the body went there); an HTTP error keeps the server's error page here.
    const std::string& text() const { return text_; }

    // Ends a request in flight at once as Aborted (nothing is written to its file); routines
    // awaiting it resume next frame. Does nothing once done.
    void abort();

    // co_await req->wait() in a Routine: resumes on the frame after the request finished (at
    // once when already done), like awaiting another routine. Holds the request while waiting;
    // a routine that ends while waiting lets go of it.
    struct Awaiter {
        std::shared_ptr<HttpRequest> request;
        bool await_ready() const noexcept { return request->done(); }
        void await_suspend(Routine::Handle h);
        HttpRequest& await_resume() const noexcept { return *request; }
    };
    Awaiter wait() { return Awaiter{shared_from_this()}; }

  private:
    friend class HttpService;

    void finish(HttpResult result, int status, std::string error, std::string text);
    void wake_waiters();

    HttpService* service_;
    TransferId id_;
    HttpGet def_;
    HttpResult result_ = HttpResult::InProgress;
    int status_ = 0;
    std::string error_;
    std::string text_;
    std::vector<std::pair<RoutineId, RoutineState*>> waiters_;
};

}  // namespace gw
