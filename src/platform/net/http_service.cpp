/*
 * Turns get() calls into shared HttpRequest objects and drives them to a final result. get()
 * checks the definition, registers the request in active_ and starts it on the transport; step()
 * polls before routines run, matches results to requests by id and lets complete() pick the
 * outcome. active_ holds raw pointers, so the service keeps no request alive: the request's
 * destructor and abort() take the entry out through forget(). Completion and abort both end in
 * finish(), which sets the result and wakes the waiting routines.
 */
#include "platform/net/http_service.hpp"

#include <cmath>
#include <stdexcept>

#include "platform/net/curl_transport.hpp"
#include "platform/persist/atomic_file.hpp"
#include "platform/persist/settings.hpp"

namespace gw {

namespace {

const char* reason_phrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 202:
            return "Accepted";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 410:
            return "Gone";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return "";
    }
}

std::string trim(std::string s) {
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\r' || s.back() == '\n' || s.back() == '\t'))
        s.pop_back();
    return s;
}

}  // namespace

// HTTP/2 status lines carry no reason phrase, so one is added from the code: "HTTP/2 404 " is
// trimmed to "HTTP/2 404" and becomes "HTTP/2 404 Not Found". Without the trim, the trailing space
// would pass for the start of a reason. A code that reason_phrase() doesn't list stays bare: an
// empty line with status 599 gives "HTTP/1.1 599".
std::string http_status_text(int status, const std::string& status_line) {
    std::string line = trim(status_line);
    if (line.empty()) line = "HTTP/1.1 " + std::to_string(status);
    // "HTTP/x CODE REASON": a reason is there when something follows the code.
    std::size_t first = line.find(' ');
    std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (second == std::string::npos) {
        const char* reason = reason_phrase(status);
        if (*reason) line += std::string(" ") + reason;
    }
    return line;
}

// ---------------------------------------------------------------------------------------------
// HttpRequest

HttpRequest::HttpRequest(Private, HttpService* service, TransferId id, HttpGet def)
    : service_(service), id_(id), def_(std::move(def)) {}

HttpRequest::~HttpRequest() {
    // Nobody can await a request that is being destroyed (the awaiter holds it), so there is
    // nobody to wake.
    if (!done() && service_) service_->forget(*this);
}

void HttpRequest::abort() {
    if (done()) return;
    // Cancels the transfer while its id is still registered; finish() then clears the way for the
    // waiters.
    if (service_) service_->forget(*this);
    finish(HttpResult::Aborted, 0, "Request aborted", {});
}

void HttpRequest::finish(HttpResult result, int status, std::string error, std::string text) {
    result_ = result;
    status_ = status;
    error_ = std::move(error);
    text_ = std::move(text);
    service_ = nullptr;
    // Comes last, so the result and texts are set before a waiter is scheduled.
    wake_waiters();
}

void HttpRequest::wake_waiters() {
    // Moved out first: waking must not see this list change under it.
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (auto& [id, state] : waiters) {
        // A routine stopped while waiting has lost its slot (or the slot went to another
        // routine with a new generation).
        if (state->scheduler->alive(id)) state->scheduler->wait_next_frame(*state);
    }
}

void HttpRequest::Awaiter::await_suspend(Routine::Handle h) {
    RoutineState* state = h.promise().state;
    // Index and generation are saved now so wake_waiters() can tell this routine from a later one
    // in the same slot.
    request->waiters_.emplace_back(RoutineId{state->index, state->gen}, state);
}

// ---------------------------------------------------------------------------------------------
// HttpService

HttpService::HttpService(Host& host) : host_(host) {}

HttpService::~HttpService() {
    abort_all();
}

// The map is taken out first, so active_ is already empty while the requests finish. Holders may
// outlive the service, hence the cleared back pointer.
void HttpService::abort_all() {
    auto active = std::move(active_);
    active_.clear();
    for (auto& [id, request] : active) {
        if (transport_) transport_->cancel(id);
        request->service_ = nullptr;
        request->finish(HttpResult::Aborted, 0, "Request aborted", {});
    }
}

std::shared_ptr<HttpRequest> HttpService::get(HttpGet def) {
    if (!std::isfinite(def.timeout) || def.timeout < 0)
        throw std::invalid_argument("HTTP request timeout must be 0 (the default) or positive");
    if (def.max_body == 0) throw std::invalid_argument("HTTP request max_body must be positive");
    // Made on first use, so a transport set beforehand means no CurlTransport is created.
    if (!transport_) transport_ = std::make_unique<CurlTransport>();

    Transfer transfer{.url = def.url,
                      .timeout = def.timeout > 0 ? def.timeout : timeout_,
                      .max_body = def.max_body};
    TransferId id = next_id_++;
    auto request = std::make_shared<HttpRequest>(HttpRequest::Private{}, this, id, std::move(def));
    // Registered before begin(): if that throws, the request's destructor takes the entry out
    // again.
    active_.emplace(id, request.get());
    transport_->begin(id, transfer, host_.clock().unscaled_time);
    host_.log().debug("http GET " + transfer.url);
    return request;
}

// Affects later get() calls, since a Transfer carries its own copy of the timeout. Zero is refused
// because HttpGet uses 0 to mean this default.
void HttpService::set_timeout(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0)
        throw std::invalid_argument("HTTP timeout must be a positive number of seconds");
    timeout_ = seconds;
}

void HttpService::apply_settings(const persist::Settings& settings) {
    set_timeout(settings.get_number("net.timeout_seconds"));
}

void HttpService::set_transport(std::unique_ptr<Transport> transport) {
    // Runs before the swap so the ids are cancelled on the transport that started them. After a
    // null transport, the next get() makes a CurlTransport.
    abort_all();
    transport_ = std::move(transport);
}

void HttpService::forget(HttpRequest& request) {
    // Cancels only when the entry was still there, so a transfer that step() has already taken out
    // is not cancelled.
    if (active_.erase(request.id_) && transport_) transport_->cancel(request.id_);
    request.service_ = nullptr;
}

void HttpService::step(FramePhase phase) {
    if (phase != FramePhase::BeforeRoutines || !transport_) return;
    if (active_.empty() && transport_->active() == 0) return;
    // poll() appends, so the results of the previous step have to go first.
    finished_.clear();
    transport_->poll(host_.clock().unscaled_time, finished_);
    for (TransferResult& r : finished_) {
        auto it = active_.find(r.id);
        if (it == active_.end()) continue;  // let go of during this poll
        // An entry in active_ means the request is still alive, because its destructor removes it.
        HttpRequest& request = *it->second;
        active_.erase(it);
        complete(request, r);
    }
}

void HttpService::complete(HttpRequest& request, TransferResult& r) {
    const std::string& url = request.url();
    // Holds the cap for a transport that doesn't enforce it; a body of exactly max_body bytes
    // passes. Setting network_error sends the result down the branch below.
    if (!r.network_error && r.body.size() > request.def_.max_body) {
        r.network_error = true;
        r.error = "response body larger than " + std::to_string(request.def_.max_body) + " bytes";
    }
    if (r.network_error) {
        host_.log().debug("http GET " + url + ": " + r.error);
        std::string error = r.error.empty() ? std::string("network error") : std::move(r.error);
        request.finish(HttpResult::NetworkError, 0, std::move(error), {});
        return;
    }
    // Statuses below 400 count as success, a 304 included. The error page goes to text() even when
    // a file was asked for, and that file is not touched.
    if (r.status >= 400) {
        std::string error = http_status_text(r.status, r.status_line);
        host_.log().debug("http GET " + url + ": " + error);
        request.finish(HttpResult::HttpError, r.status, std::move(error), std::move(r.body));
        return;
    }
    host_.log().debug("http GET " + url + ": " + std::to_string(r.status) + ", " +
                      std::to_string(r.body.size()) + " bytes");
    if (request.file().empty()) {
        request.finish(HttpResult::Success, r.status, {}, std::move(r.body));
        return;
    }
    try {
        // Written before finish(), so done() turns true once the file is in place.
        persist::write_file_atomic(request.file(), r.body);
    } catch (const persist::FileError& e) {
        // Keeps the status received, so a 200 can go with NetworkError here.
        request.finish(HttpResult::NetworkError, r.status,
                       std::string("cannot save the response: ") + e.what(), {});
        return;
    }
    request.finish(HttpResult::Success, r.status, {}, {});
}

}  // namespace gw
