// Servers for the HTTP tests, all on 127.0.0.1 and on ports the system picks: an HTTP(S) server
// (cpp-httplib, in a thread of the test), a server that answers with bytes that are not HTTP, a
// port that accepts connections and never answers, and a port that refuses. Plus self-signed
// certificates made with the openssl command, and a frame loop with a wall-clock limit.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <httplib.h>

#include "platform/host/host.hpp"
#include "platform/net/http_request.hpp"
#include "support/scratch_dir.hpp"

namespace gw::test {

// A self-signed certificate for `subject_alt_name` ("IP:127.0.0.1", "DNS:elsewhere.example").
struct Certificate {
    std::filesystem::path cert, key;
};
inline Certificate make_certificate(const std::filesystem::path& dir, const std::string& name,
                                    const std::string& subject_alt_name) {
    Certificate c{dir / (name + ".pem"), dir / (name + ".key")};
    std::string cmd =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
        " -days 2 -subj /CN=gravewick-test -addext subjectAltName=" +
        subject_alt_name + " -keyout '" + c.key.string() + "' -out '" + c.cert.string() +
        "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl could not make a cert");
    return c;
}

// cpp-httplib's server (plain or TLS) listening on 127.0.0.1 in its own thread.
template <class S = httplib::Server>
class LocalServer {
  public:
    template <class... Args>
    explicit LocalServer(std::function<void(S&)> routes, Args&&... args)
        : server_(std::forward<Args>(args)...) {
        if (!server_.is_valid()) throw std::runtime_error("test server could not start");
        routes(server_);
        // One request per connection: a kept-alive connection would hold stop() up.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("test server could not bind");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LocalServer() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::string url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    S server_;
    int port_ = 0;
    std::thread thread_;
};

// A TCP socket on 127.0.0.1 that the tests play tricks with.
class RawPort {
  public:
    enum class Mode {
        Garbage,  // accepts, reads the request, answers with bytes that are not HTTP, closes
        Silent,   // listens (the kernel completes connections) but never accepts or answers
        Refused,  // bound, not listening: connections are refused
    };
    explicit RawPort(Mode mode) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("raw test port could not bind");
        port_ = ntohs(addr.sin_port);
        if (mode != Mode::Refused && ::listen(fd_, 8) != 0)
            throw std::runtime_error("raw test port could not listen");
        if (mode == Mode::Garbage) thread_ = std::thread([this] { answer_garbage(); });
    }
    ~RawPort() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    void answer_garbage() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            char buf[4096];
            pollfd in{c, POLLIN, 0};
            if (::poll(&in, 1, 1000) > 0) (void)!::read(c, buf, sizeof buf);
            const char junk[] = "\x16\x03\x01 this is not HTTP \xff\xfe\r\n\r\n";
            (void)!::write(c, junk, sizeof junk - 1);
            ::close(c);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Runs frames of `host` until `req` is done or `limit` of wall time passed. The requests move on
// the wall clock, so the loop gives them real time between frames.
inline void run_until_done(Host& host, const HttpRequest& req,
                           std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!req.done() && std::chrono::steady_clock::now() < end) {
        host.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace gw::test
