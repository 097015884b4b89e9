// WebRequest on libcurl's multi interface: one process-wide multi handle, driven by PollAll.
#include "engine/net/web_request.h"

#include <curl/curl.h>

#include <cstring>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {

struct WebRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

// The multi handle and the requests it is running. It lives for the whole process (never freed)
// so that a request destroyed during static destruction still finds it.
struct WebRequestPump {
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, WebRequest*> running;

    static WebRequestPump& Get() {
        if (!instance) {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            instance = new WebRequestPump;
            instance->multi = curl_multi_init();
        }
        return *instance;
    }
    static inline WebRequestPump* instance = nullptr;

    void Remove(WebRequest& request) {
        if (!request.transfer_ || !request.transfer_->easy) return;
        if (running.erase(request.transfer_->easy) > 0) {
            curl_multi_remove_handle(multi, request.transfer_->easy);
        }
        request.transfer_.reset();
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<WebRequest*>(user);
        request->body_.append(data, size * count);
        return size * count;
    }

    // Keeps the last status line, so a redirect or a "100 Continue" is replaced by the answer.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<WebRequest*>(user);
        const size_t n = size * count;
        if (n >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
            std::string line(data, n);
            while (!line.empty() &&
                   (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
                line.pop_back();
            }
            request->statusLine_ = std::move(line);
        }
        return n;
    }
};

WebRequest::WebRequest(std::string method, std::string url, std::string body)
    : method_(std::move(method)),
      url_(std::move(url)),
      requestBody_(std::move(body)),
      settings_(defaultSettings()) {}

WebRequest::~WebRequest() {
    if (WebRequestPump* pump = WebRequestPump::instance) pump->Remove(*this);
}

WebRequestSettings& WebRequest::defaultSettings() {
    static WebRequestSettings settings;
    return settings;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url), {}));
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += UrlEncode(name);
        body += '=';
        body += UrlEncode(value);
    }
    return std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url), std::move(body)));
}

std::string WebRequest::UrlEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
                                c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool WebRequest::SendWebRequest() {
    if (sent_) {
        Log::Error("WebRequest: SendWebRequest called twice for " + url_ +
                   " (one transfer per request)");
        return false;
    }
    sent_ = true;

    WebRequestPump& pump = WebRequestPump::Get();
    transfer_ = std::make_unique<Transfer>();
    CURL* easy = curl_easy_init();
    if (!easy || !pump.multi) {
        Fail("WebRequest: libcurl could not start a transfer");
        return true;
    }
    transfer_->easy = easy;

    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer_->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, settings_.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(settings_.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(settings_.connectTimeoutSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.timeoutSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Pinstring");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequestPump::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequestPump::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    if (method_ == "POST") {
        transfer_->headers =
            curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer_->headers);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(requestBody_.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, requestBody_.c_str());
    }

    const CURLMcode added = curl_multi_add_handle(pump.multi, easy);
    if (added != CURLM_OK) {
        Fail(std::string("WebRequest: ") + curl_multi_strerror(added));
        return true;
    }
    pump.running[easy] = this;
    return true;
}

void WebRequest::Abort() {
    if (done_) return;
    if (WebRequestPump* pump = WebRequestPump::instance) pump->Remove(*this);
    sent_ = true;
    Fail("Request aborted");
}

void WebRequest::Fail(std::string error) {
    if (transfer_ && WebRequestPump::instance) WebRequestPump::Get().Remove(*this);
    transfer_.reset();
    error_ = std::move(error);
    done_ = true;
}

void WebRequest::Finish(int curlCode) {
    CURL* easy = transfer_->easy;
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    responseCode_ = code;
    if (curlCode != CURLE_OK) {
        error_ = transfer_->errorBuffer[0] != '\0'
                     ? std::string(transfer_->errorBuffer)
                     : std::string(curl_easy_strerror(static_cast<CURLcode>(curlCode)));
    } else if (code < 200 || code > 299) {
        error_ = !statusLine_.empty() ? statusLine_ : "HTTP " + std::to_string(code);
    }
    done_ = true;
}

void WebRequest::PollAll() {
    WebRequestPump* pump = WebRequestPump::instance;
    if (!pump || pump->running.empty()) return;
    int stillRunning = 0;
    curl_multi_perform(pump->multi, &stillRunning);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(pump->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;
        auto it = pump->running.find(easy);
        if (it == pump->running.end()) continue;
        WebRequest* request = it->second;
        request->Finish(result);
        pump->Remove(*request);
    }
}

size_t WebRequest::RunningCount() {
    WebRequestPump* pump = WebRequestPump::instance;
    return pump ? pump->running.size() : 0;
}

}  // namespace engine
