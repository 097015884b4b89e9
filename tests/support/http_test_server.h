// A small HTTP/1.1 server for tests, on 127.0.0.1 at a port the system picks, served by one
// thread. Routes:
//   /ok            200, body "ok"
//   /bytes/N       200, a body of N bytes
//   /status/N      status N with its reason phrase, body "status N"
//   /stall         reads the request and never answers (the connection stays open)
//   /endless       200 with no length and a body that keeps coming (256 MiB at most)
//   /echo          200, body: method, a newline, the Content-Type, a newline, the request body
//   anything else  404 Not Found
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace test_support {

class HttpTestServer {
public:
    struct Request {
        std::string method;
        std::string target;                          // path and query as sent
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };

    HttpTestServer();   // listening when it returns; throws std::runtime_error if it cannot
    ~HttpTestServer();  // closes every connection, joins the thread
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return port_; }
    std::string Url(std::string_view target) const;  // "http://127.0.0.1:<port>" + target
    std::vector<Request> requests() const;           // complete requests, in arrival order
    int acceptedConnections() const { return accepted_.load(); }

private:
    void Run();

    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<int> accepted_{0};
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::thread thread_;
};

// A 127.0.0.1 port that refuses connections for as long as this object lives: the socket is
// bound (so nothing else takes the port) but never listens, so connecting is answered by a reset.
class RefusedPort {
public:
    RefusedPort();
    ~RefusedPort();
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;
    int port() const { return port_; }
    std::string Url(std::string_view target) const;

private:
    int fd_ = -1;
    int port_ = 0;
};

// An HTTPS server for certificate tests: `openssl s_server -www` run as a child process on a port
// it picks itself, with a fresh self-signed certificate whose only name is `certName` (a DNS name
// or an IP address). Any GET answers 200 with an HTML status page.
class TlsTestServer {
public:
    static bool OpensslAvailable();
    // Throws std::runtime_error when the certificate or the server cannot be made.
    explicit TlsTestServer(const std::string& certName = "127.0.0.1");
    ~TlsTestServer();  // stops the child (by its pid) and removes the certificate files
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    int port() const { return port_; }
    const std::string& certFile() const { return certFile_; }  // PEM, usable as a CA file
    std::string Url(std::string_view host, std::string_view target) const;

private:
    std::string dir_;
    std::string certFile_;
    int pid_ = -1;
    int outFd_ = -1;
    int port_ = 0;
};

}  // namespace test_support
