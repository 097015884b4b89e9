// WebRequest: asynchronous HTTP(S) GET and form POST on libcurl's multi interface. Transfers run
// on a worker thread that owns the multi handle (connection set-up, TLS handshakes and the trust
// store load happen there); WebRequest::PollAll(), called once per frame, only hands finished
// transfers back, so neither a slow server nor TLS set-up costs a frame.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Limits and trust for a transfer. WebRequest::defaultSettings() is copied into every request
// when it is created; change a request's own copy (settings()) before SendWebRequest.
struct WebRequestSettings {
    double connectTimeoutSeconds = 10;  // 0 = libcurl's own default
    double timeoutSeconds = 30;         // whole transfer; 0 = no limit
    // A PEM file of certificates to trust instead of the system's bundle; empty = the system's.
    // Peer and host-name verification stay on either way.
    std::string caFile;
    int maxRedirects = 10;  // redirects are followed (HTTP and HTTPS only); 0 = none
    // The most body bytes kept; a longer answer fails with "response body is larger than the
    // limit of N bytes" as soon as it goes past. The ping and the SDK's answers are a few bytes.
    size_t maxBodyBytes = 64 * 1024;
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Held by std::shared_ptr. Use from the main thread only (the one calling PollAll).
// Destroying a request that is still running cancels its transfer.
class WebRequest {
public:
    static std::shared_ptr<WebRequest> Get(std::string url);
    // Body: the fields in the given order, URL-encoded, as application/x-www-form-urlencoded.
    static std::shared_ptr<WebRequest> PostForm(std::string url, const FormFields& fields);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Starts the transfer. Only one transfer per request: a second call logs an error and
    // returns false. A transfer that cannot even start (say, a malformed URL) is done at once
    // with its error set.
    bool SendWebRequest();
    // Cancels a running transfer: done, with the error "Request aborted".
    void Abort();

    // True once the transfer finished, failed or was aborted. Suits co_await Until(...).
    bool isDone() const { return done_; }
    // Empty on success. A transport failure gives libcurl's text; an answer outside 2xx gives
    // its status line (e.g. "HTTP/1.1 404 Not Found"), or "HTTP 404" when there is none.
    const std::string& error() const { return error_; }
    long responseCode() const { return responseCode_; }      // 0 until a status line arrived
    size_t downloadedBytes() const;  // body bytes received so far (at most the limit)
    const std::string& text() const { return body_; }  // the body, once done
    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }
    bool isSent() const { return sent_; }

    WebRequestSettings& settings() { return settings_; }
    const WebRequestSettings& settings() const { return settings_; }
    static WebRequestSettings& defaultSettings();

    // Advances every running transfer without waiting and completes the finished ones.
    // Call once per frame from the main thread.
    static void PollAll();
    static size_t RunningCount();

    // One header line as the server sent it: true with the status line (CR, LF and trailing
    // spaces cut, at most 1024 bytes kept) when it is one ("HTTP/1.1 404 Not Found").
    static bool ReadStatusLine(std::string_view headerLine, std::string& statusLine);

    // "a b&c" -> "a%20b%26c": every byte except unreserved ones (RFC 3986) is %-escaped.
    static std::string UrlEncode(const std::string& text);

private:
    struct Transfer;
    friend struct WebRequestPump;

    WebRequest(std::string method, std::string url, std::string body);
    void Finish(Transfer& transfer);
    void Fail(std::string error);

    std::string method_;
    std::string url_;
    std::string requestBody_;
    WebRequestSettings settings_;
    std::shared_ptr<Transfer> transfer_;  // shared with the worker while it runs
    bool sent_ = false;
    bool done_ = false;
    long responseCode_ = 0;
    std::string error_;
    std::string body_;
};

}  // namespace engine
