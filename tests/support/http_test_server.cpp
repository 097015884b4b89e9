// HttpTestServer: a poll() loop over the listening socket, the connections and a wake pipe.
#include "tests/support/http_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

// Serves canned HTTP answers to tests from a background thread, holds a loopback port that refuses
// connections, and runs an openssl child process for HTTPS. The HTTP thread repeats one cycle:
// poll, accept, read, parse, queue an answer, send, close. Connection state stays local to that
// thread; the request log is shared with the test under a mutex and the accept count is atomic.
// The TLS constructor works in strict order: make a directory, create the certificate in it, start
// the child, then read the chosen port from its output.
extern char** environ;

namespace test_support {
namespace {

// The caller owns the returned descriptor. `type` may carry extra flags such as SOCK_NONBLOCK;
// SOCK_CLOEXEC is added here so that spawned openssl processes do not inherit the socket and keep
// its port in use.
int BindLoopback(int type) {
    int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket: " + std::string(std::strerror(errno)));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel for a free port, so parallel test runs do not collide; PortOf reads
    // back which one it chose.
    addr.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        throw std::runtime_error("bind: " + std::string(std::strerror(errno)));
    }
    return fd;
}

// Needs a socket that is already bound. The port comes back in network byte order, hence ntohs.
int PortOf(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Content-Length is taken from the body, so Response(200, "ok") announces 2 bytes. The Connection:
// close header matches Run, which closes the socket once the answer is sent.
std::string Response(int status, const std::string& body) {
    std::string head =
        "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n" +
        "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n";
    return head + body;
}

// One client's progress through Run: bytes collect in `in` until a request is complete, then `out`
// is filled and `sent` advances to its end. A connection gets at most one answer, and fd becomes
// -1 when it is ready to be removed.
struct Connection {
    int fd = -1;
    std::string in;
    std::string out;
    size_t sent = 0;
    bool answered = false;  // a response is queued (or the route stalls)
    size_t endlessLeft = 0;  // /endless: body bytes still to send after `out`
};

// A complete request from the front of `in`, or false while more bytes are needed.
bool ParseRequest(const std::string& in, HttpTestServer::Request& request) {
    // The blank line ends the head. Run calls this again after more bytes arrive and parsing
    // restarts from the beginning, so no state is kept between attempts.
    const size_t headEnd = in.find("\r\n\r\n");
    if (headEnd == std::string::npos) return false;
    const std::string head = in.substr(0, headEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t sp1 = requestLine.find(' ');
    const size_t sp2 = requestLine.find(' ', sp1 + 1);
    // For "GET /ok HTTP/1.1" the spaces are at 3 and 7, so the method is the first 3 characters
    // and the target is the 7 - 3 - 1 = 3 characters from index 4, "/ok".
    request.method = requestLine.substr(0, sp1);
    request.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    request.headers.clear();
    // With no header lines the head holds just the request line, and starting at its end skips the
    // loop.
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string::npos) end = head.size();
        const std::string line = head.substr(pos, end - pos);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            // Names are lowered because HTTP header names ignore case, and the lookups use lower
            // case. A repeated header keeps its last value.
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ') ++v;
            request.headers[name] = line.substr(v);
        }
        pos = end + 2;
    }
    size_t length = 0;
    if (auto it = request.headers.find("content-length"); it != request.headers.end()) {
        length = std::stoul(it->second);
    }
    // The 4 is the length of the blank-line separator. With headEnd at 40 and a Content-Length of
    // 5, 49 bytes must have arrived; until then the result is false, although `request` is already
    // partly filled.
    if (in.size() < headEnd + 4 + length) return false;
    request.body = in.substr(headEnd + 4, length);
    return true;
}

}  // namespace

HttpTestServer::HttpTestServer() {
    // Non-blocking, so the accept loop in Run ends when the queue is empty instead of hanging the
    // thread.
    listenFd_ = BindLoopback(SOCK_STREAM | SOCK_NONBLOCK);
    if (listen(listenFd_, 64) != 0) {
        close(listenFd_);
        throw std::runtime_error("listen: " + std::string(std::strerror(errno)));
    }
    port_ = PortOf(listenFd_);
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(listenFd_);
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    }
    // Started last, because Run uses the listening socket and the wake pipe at once.
    thread_ = std::thread([this] { Run(); });
}

HttpTestServer::~HttpTestServer() {
    // The byte wakes poll, which has no timeout, and makes Run return. The join must come before
    // the closes, or the thread could poll descriptors that are already closed or reused.
    const char byte = 'x';
    (void)!write(wakePipe_[1], &byte, 1);
    thread_.join();
    close(listenFd_);
    close(wakePipe_[0]);
    close(wakePipe_[1]);
}

std::string HttpTestServer::Url(std::string_view target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

std::vector<HttpTestServer::Request> HttpTestServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void HttpTestServer::Run() {
    std::vector<Connection> connections;
    for (;;) {
        // Rebuilt on each turn: slot 0 is the wake pipe, slot 1 the listener, and connection i
        // sits in slot i + 2.
        std::vector<pollfd> fds;
        fds.push_back({wakePipe_[0], POLLIN, 0});
        fds.push_back({listenFd_, POLLIN, 0});
        for (const Connection& c : connections) {
            short events = POLLIN;
            // POLLOUT is requested just while there is something to send; an idle socket is nearly
            // always writable and would make the loop spin.
            if (c.sent < c.out.size() || c.endlessLeft > 0) events |= POLLOUT;
            fds.push_back({c.fd, events, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents) break;
        // Connections accepted below join the poll on the next turn.
        const size_t polled = connections.size();
        if (fds[1].revents & POLLIN) {
            for (;;) {
                int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                ++accepted_;
                connections.push_back({fd, {}, {}, 0, false});
            }
        }
        // Stops at `polled` because connections accepted in this turn have no slot in `fds`.
        for (size_t i = 0; i < polled; ++i) {
            Connection& c = connections[i];
            const short revents = fds[i + 2].revents;
            bool closeIt = false;
            if (revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[4096];
                // One read per turn is enough: poll reports the socket again while unread bytes
                // remain.
                const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
                if (n > 0) {
                    c.in.append(buffer, static_cast<size_t>(n));
                } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                    closeIt = true;
                }
            }
            Request request;
            if (!closeIt && !c.answered && ParseRequest(c.in, request)) {
                c.answered = true;
                const std::string& t = request.target;
                if (t == "/ok") {
                    c.out = Response(200, "ok");
                } else if (t.rfind("/bytes/", 0) == 0) {
                    // "/bytes/" is 7 characters long, so "/bytes/3" leaves "3" and the body is
                    // "xxx".
                    c.out = Response(200, std::string(std::stoul(t.substr(7)), 'x'));
                } else if (t.rfind("/status/", 0) == 0) {
                    const int status = std::stoi(t.substr(8));
                    c.out = Response(status, "status " + std::to_string(status));
                } else if (t == "/stall") {
                    // Never answer.
                } else if (t == "/endless") {
                    // No length: the body runs until the connection closes, and the server
                    // stops by itself after 256 MiB.
                    c.out = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
                    c.endlessLeft = size_t{256} << 20;
                } else if (t == "/echo") {
                    const auto ct = request.headers.find("content-type");
                    c.out = Response(200, request.method + "\n" +
                                              (ct != request.headers.end() ? ct->second : "") +
                                              "\n" + request.body);
                } else {
                    c.out = Response(404, "not found");
                }
                // The request is logged before any of its answer is sent, so a test that has
                // received the answer will find the request in requests().
                std::lock_guard lock(mutex_);
                requests_.push_back(std::move(request));
            }
            // Refills `out` once the previous piece is gone, starting after the headers. 256 MiB
            // in 64 KiB pieces makes 4096 refills, without holding the whole body in memory.
            if (!closeIt && c.sent == c.out.size() && c.endlessLeft > 0) {
                const size_t chunk = std::min(c.endlessLeft, size_t{64} << 10);
                c.out.assign(chunk, 'x');
                c.sent = 0;
                c.endlessLeft -= chunk;
            }
            if (!closeIt && c.sent < c.out.size()) {
                // A send may take only part of the data; `sent` remembers where the next turn
                // resumes. MSG_NOSIGNAL turns a vanished client into an error return instead of a
                // SIGPIPE that would end the test process.
                const ssize_t n =
                    send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
                if (n > 0) {
                    c.sent += static_cast<size_t>(n);
                    if (c.sent == c.out.size() && c.endlessLeft == 0) closeIt = true;  // Connection: close
                } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
                    closeIt = true;
                }
            }
            if (closeIt) {
                close(c.fd);
                // Only marked here and erased after the loop, since erasing now would shift later
                // connections away from their poll slots.
                c.fd = -1;
            }
        }
        std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
    }
    for (Connection& c : connections) close(c.fd);
}

RefusedPort::RefusedPort() {
    fd_ = BindLoopback(SOCK_STREAM);
    port_ = PortOf(fd_);
}

RefusedPort::~RefusedPort() {
    close(fd_);
}

std::string RefusedPort::Url(std::string_view target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

namespace {

// Runs argv to completion with its output discarded; the exit status, or -1.
int RunQuietly(const std::vector<std::string>& args) {
    // These pointers borrow from the strings in `args`, which must outlive the spawn call. The
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    // A child killed by a signal has no exit status and also yields -1, so callers can treat any
    // nonzero result as failure.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool IsIpAddress(const std::string& name) {
    in_addr addr{};
    return inet_pton(AF_INET, name.c_str(), &addr) == 1;
}

}  // namespace

bool TlsTestServer::OpensslAvailable() {
    return RunQuietly({"openssl", "version"}) == 0;
}

TlsTestServer::TlsTestServer(const std::string& certName) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pinstring-tls-XXXXXX";
    // mkdtemp replaces the X characters in place, so `pattern` holds the real directory name
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    certFile_ = dir_ + "/cert.pem";
    const std::string keyFile = dir_ + "/key.pem";
    const std::string san =
        "subjectAltName=" + std::string(IsIpAddress(certName) ? "IP:" : "DNS:") + certName;
    if (RunQuietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", keyFile, "-out", certFile_,
                    "-days", "2", "-subj", "/CN=" + certName, "-addext", san}) != 0) {
        // The destructor does not run when a constructor throws, so the directory is removed by
        // hand here.
        std::filesystem::remove_all(dir_);
        throw std::runtime_error("openssl req could not make a certificate");
    }

    // s_server prints "ACCEPT <host>:<port>" once it listens; port 0 lets it pick a free one.
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> args = {"openssl", "s_server", "-www", "-accept", "127.0.0.1:0",
                                     "-cert",   certFile_,  "-key", keyFile};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on descriptor 1 lacks the close-on-exec flag, so it survives into openssl
    // while the original pipe ends do not.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or read would not see end of file if the child exits
    // early.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        std::filesystem::remove_all(dir_);
        throw std::runtime_error("could not start openssl s_server");
    }
    pid_ = pid;

    std::string text;
    // Waits for a full line, as a read may stop in the middle of the port number. While "ACCEPT"
    // is absent the inner find gives npos, the outer search then finds nothing, and the loop goes
    // on.
    while (text.find('\n', text.find("ACCEPT")) == std::string::npos) {
        pollfd p{out[0], POLLIN, 0};
        // The 10 seconds limit each wait for output, not the whole startup. A timeout leaves the
        // loop, and the port check below decides whether enough text arrived.
        if (poll(&p, 1, 10000) <= 0) break;
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    // Kept open until the child is stopped: s_server writes a line now and then, and a closed
    // pipe would kill it with SIGPIPE.
    outFd_ = out[0];
    const size_t accept = text.find("ACCEPT");
    const size_t colon =
        accept == std::string::npos ? accept : text.rfind(':', text.find('\n', accept));
    if (colon == std::string::npos) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        close(outFd_);
        std::filesystem::remove_all(dir_);
        throw std::runtime_error("openssl s_server did not report its port: " + text);
    }
    port_ = std::atoi(text.c_str() + colon + 1);
}

TlsTestServer::~TlsTestServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Reaps the child so that no zombie remains, and makes sure it has ended before its pipe
        // and certificate files go away.
        waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0) close(outFd_);
    std::error_code ignored;
    // The error_code overload is used because an exception leaving a destructor would terminate
    // the test program.
    std::filesystem::remove_all(dir_, ignored);
}

std::string TlsTestServer::Url(std::string_view host, std::string_view target) const {
    return "https://" + std::string(host) + ":" + std::to_string(port_) + std::string(target);
}

}  // namespace test_support
