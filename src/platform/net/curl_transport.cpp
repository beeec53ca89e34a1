/*
 * Runs HTTP GETs on one libcurl multi handle without blocking the caller. begin() sets up an easy
 * handle and adds it, poll() moves the transfers forward and hands out the finished ones, and
 * cancel() drops one without a result. The jobs map owns a CurlJob per transfer while libcurl
 * holds raw pointers into it, so a handle has to be dropped before its job is freed. A transfer
 * that cannot start is queued as a failed result, so the caller learns of it through poll() too.
 */
#include "platform/net/curl_transport.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace gw {

namespace {

void global_init() {
    static std::once_flag once;
    // If the init throws, call_once leaves the flag unset and the next transport tries again.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl could not be initialised");
    });
}

// Rounds up and keeps at least 1, because a 0 would switch the transfer timeout off in libcurl:
// 0.0004 s becomes 1 ms, 1.0005 s becomes 1001 ms.
long to_ms(double seconds) {
    return static_cast<long>(std::max(1.0, std::ceil(seconds * 1000.0)));
}

}  // namespace

struct CurlJob {
    TransferId id = 0;
    CURL* easy = nullptr;
    std::size_t max_body = 0;
    bool too_large = false;
    std::string body;
    std::string status_line;
    char error[CURL_ERROR_SIZE] = {};

    static size_t on_body(char* data, size_t size, size_t count, void* self) {
        auto* job = static_cast<CurlJob*>(self);
        size_t n = size * count;
        // Checked before appending, so the body stays within max_body: with a cap of 100 and 80
        // bytes held, a chunk of 20 fits and one of 21 ends the transfer.
        if (job->body.size() + n > job->max_body) {
            // Returning short makes libcurl end the transfer with a write error.
            job->too_large = true;
            return 0;
        }
        job->body.append(data, n);
        return n;
    }

    static size_t on_header(char* data, size_t size, size_t count, void* self) {
        auto* job = static_cast<CurlJob*>(self);
        size_t n = size * count;
        std::string_view line(data, n);
        // Each response of a redirect chain (and a 100 Continue) starts with its status line;
        // the last one is the answer.
        if (line.starts_with("HTTP/")) {
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.remove_suffix(1);
            job->status_line.assign(line);
        }
        return n;
    }
};

struct CurlTransport::Impl {
    Options options;
    CURLM* multi = nullptr;
    std::unordered_map<TransferId, std::unique_ptr<CurlJob>> jobs;
    std::vector<TransferResult> failed_to_start;

    // The easy handle leaves the multi handle before it is freed, the order libcurl requires.
    void drop(CurlJob& job) {
        curl_multi_remove_handle(multi, job.easy);
        curl_easy_cleanup(job.easy);
        job.easy = nullptr;
    }
};

CurlTransport::CurlTransport(Options options) : impl_(std::make_unique<Impl>()) {
    global_init();
    impl_->options = std::move(options);
    impl_->multi = curl_multi_init();
    if (!impl_->multi) throw std::runtime_error("libcurl could not make a multi handle");
}

CurlTransport::~CurlTransport() {
    for (auto& [id, job] : impl_->jobs)
        impl_->drop(*job);
    curl_multi_cleanup(impl_->multi);
}

// Needs an id that is not in use, since jobs are keyed by it. Nothing is sent yet: the transfer
// moves when poll() runs.
void CurlTransport::begin(TransferId id, const Transfer& transfer, double) {
    auto fail = [&](std::string error) {
        impl_->failed_to_start.push_back(
            TransferResult{.id = id, .network_error = true, .error = std::move(error)});
    };
    auto job = std::make_unique<CurlJob>();
    job->id = id;
    job->max_body = transfer.max_body;
    job->easy = curl_easy_init();
    if (!job->easy) return fail("libcurl could not make a transfer handle");
    CURL* e = job->easy;

    curl_easy_setopt(e, CURLOPT_PRIVATE, job.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job->error);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!impl_->options.ca_file.empty())
        curl_easy_setopt(e, CURLOPT_CAINFO, impl_->options.ca_file.c_str());
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, to_ms(transfer.timeout));
    // libcurl's default connect limit is 300 seconds, which would cut a longer timeout short.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, to_ms(transfer.timeout));
    // Refuses early when the server announces a body over the cap; on_body catches the rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.max_body));
    // Every encoding libcurl can decode; the cap applies to the decoded bytes.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, impl_->options.user_agent.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlJob::on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, job.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlJob::on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, job.get());
    // libcurl stores the text here and parses it when the transfer runs, so a malformed address
    // usually surfaces in poll(). On this failure path and the next, the handle is not in the
    // multi handle, so a plain cleanup is enough.
    if (curl_easy_setopt(e, CURLOPT_URL, transfer.url.c_str()) != CURLE_OK) {
        curl_easy_cleanup(e);
        return fail("libcurl refused the address");
    }
    if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
        curl_easy_cleanup(e);
        return fail("libcurl could not start the transfer");
    }
    impl_->jobs.emplace(id, std::move(job));
}

void CurlTransport::cancel(TransferId id) {
    auto it = impl_->jobs.find(id);
    if (it != impl_->jobs.end()) {
        impl_->drop(*it->second);
        impl_->jobs.erase(it);
        return;
    }
    // The id may belong to a transfer that failed to start; removing its queued result keeps
    // poll() from reporting it. An unknown id changes nothing.
    auto& failed = impl_->failed_to_start;
    failed.erase(std::remove_if(failed.begin(), failed.end(),
                                [&](const TransferResult& r) { return r.id == id; }),
                 failed.end());
}

// Counts undelivered start failures too, so a caller that polls only while something is active
// still collects them.
std::size_t CurlTransport::active() const {
    return impl_->jobs.size() + impl_->failed_to_start.size();
}

void CurlTransport::poll(double, std::vector<TransferResult>& finished) {
    // Delivered before the early return, as a failed start leaves no job behind. Results are
    // appended; clearing the list is up to the caller.
    for (auto& r : impl_->failed_to_start)
        finished.push_back(std::move(r));
    impl_->failed_to_start.clear();
    if (impl_->jobs.empty()) return;

    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CurlJob* job = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &job);
        // Copied now because msg is no longer valid once drop() removes the handle.
        CURLcode code = msg->data.result;
        TransferResult r{.id = job->id};
        // A 404 also arrives as CURLE_OK, since libcurl is not asked to fail on HTTP errors. The
        // status has to be read before drop() frees the handle.
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &status);
            r.status = static_cast<int>(status);
            r.status_line = std::move(job->status_line);
            r.body = std::move(job->body);
        } else {
            r.network_error = true;
            // Tested first: when on_body refuses a chunk, libcurl reports a write error, which
            // would hide the real cause.
            if (job->too_large || code == CURLE_FILESIZE_EXCEEDED)
                r.error = "response body larger than " + std::to_string(job->max_body) + " bytes";
            else if (job->error[0])
                r.error = job->error;
            else
                r.error = curl_easy_strerror(code);
        }
        TransferId id = job->id;
        impl_->drop(*job);
        impl_->jobs.erase(id);  // frees `job`
        finished.push_back(std::move(r));
    }
}

}  // namespace gw
