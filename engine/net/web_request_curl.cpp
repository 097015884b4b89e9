// WebRequest's transfers on libcurl's multi interface: one process-wide multi handle owned by a
// worker thread; the main thread hands transfers over and takes finished ones back in PollAll.
#ifndef __EMSCRIPTEN__

#include "engine/net/web_request.h"

#include <curl/curl.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace engine {

// One transfer. While it runs, only the worker touches the easy handle and the fields it fills;
// the main thread reads them after the worker handed the transfer back under the pump's mutex.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string requestBody;  // the POST body libcurl reads from (it does not copy it)
    size_t maxBodyBytes = 0;

    // Filled by the worker.
    std::string body;
    std::string statusLine;
    bool overLimit = false;
    CURLcode result = CURLE_OK;
    long responseCode = 0;
    std::atomic<size_t> received{0};  // readable by the main thread at any time

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

// The worker and its queues. It lives for the whole process (never freed, the thread never
// joined) so that a request destroyed during static destruction still finds it.
struct WebRequestPump {
    using TransferPtr = std::shared_ptr<WebRequest::Transfer>;

    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<TransferPtr> toStart;   // main -> worker
    std::vector<TransferPtr> toCancel;  // main -> worker
    std::vector<TransferPtr> finished;  // worker -> main
    // Main thread only: the requests whose transfers have not been handed back.
    std::unordered_map<WebRequest::Transfer*, WebRequest*> running;

    static WebRequestPump& Get() {
        static WebRequestPump* pump = [] {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            auto* p = new WebRequestPump;
            p->multi = curl_multi_init();
            std::thread([p] { p->Run(); }).detach();
            instance = p;
            return p;
        }();
        return *pump;
    }
    static inline std::atomic<WebRequestPump*> instance{nullptr};

    void Post(std::vector<TransferPtr> WebRequestPump::*queue, TransferPtr transfer) {
        {
            std::lock_guard lock(mutex);
            (this->*queue).push_back(std::move(transfer));
        }
        curl_multi_wakeup(multi);
    }

    // Main thread: forgets the request's transfer and tells the worker to drop it.
    void Remove(WebRequest& request) {
        if (!request.transfer_) return;
        if (running.erase(request.transfer_.get()) > 0) Post(&WebRequestPump::toCancel, request.transfer_);
        request.transfer_.reset();
    }

    // The worker: starts and cancels what the main thread asked for, drives the transfers, and
    // sleeps in curl_multi_poll until a socket is ready, a timeout falls due or it is woken.
    void Run() {
        std::unordered_map<CURL*, TransferPtr> active;
        for (;;) {
            std::vector<TransferPtr> starts, cancels;
            {
                std::lock_guard lock(mutex);
                starts.swap(toStart);
                cancels.swap(toCancel);
            }
            for (auto& t : starts) {
                if (curl_multi_add_handle(multi, t->easy) == CURLM_OK) {
                    active.emplace(t->easy, t);
                } else {
                    t->result = CURLE_FAILED_INIT;
                    Hand(std::move(t));
                }
            }
            for (auto& t : cancels) {
                if (active.erase(t->easy) > 0) curl_multi_remove_handle(multi, t->easy);
            }
            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = active.find(msg->easy_handle);
                if (it == active.end()) continue;
                TransferPtr t = std::move(it->second);
                active.erase(it);
                t->result = msg->data.result;
                curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->responseCode);
                curl_multi_remove_handle(multi, t->easy);
                Hand(std::move(t));
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    void Hand(TransferPtr t) {
        std::lock_guard lock(mutex);
        finished.push_back(std::move(t));
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<WebRequest::Transfer*>(user);
        const size_t n = size * count;
        if (t->body.size() + n > t->maxBodyBytes) {
            t->overLimit = true;
            return 0;  // ends the transfer with a write error
        }
        t->body.append(data, n);
        t->received.store(t->body.size(), std::memory_order_relaxed);
        return n;
    }

    // Keeps the last status line, so a redirect or a "100 Continue" is replaced by the answer.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<WebRequest::Transfer*>(user);
        const size_t n = size * count;
        WebRequest::ReadStatusLine(std::string_view(data, n), t->statusLine);
        return n;
    }
};

WebRequest::~WebRequest() {
    if (WebRequestPump* pump = WebRequestPump::instance.load()) pump->Remove(*this);
}

size_t WebRequest::downloadedBytes() const {
    if (transfer_) return transfer_->received.load(std::memory_order_relaxed);
    return body_.size();
}

bool WebRequest::SendWebRequest() {
    if (sent_) {
        Log::Error("WebRequest: SendWebRequest called twice for " + url_ +
                   " (one transfer per request)");
        return false;
    }
    sent_ = true;

    WebRequestPump& pump = WebRequestPump::Get();
    auto transfer = std::make_shared<Transfer>();
    CURL* easy = curl_easy_init();
    if (!easy || !pump.multi) {
        Fail("WebRequest: libcurl could not start a transfer");
        return true;
    }
    transfer->easy = easy;
    transfer->requestBody = requestBody_;
    transfer->maxBodyBytes = settings_.maxBodyBytes;

    // Setting options only stores them; certificates are loaded when the worker connects.
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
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
    // An answer that announces a longer body is refused before any of it arrives.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Pinstring");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequestPump::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequestPump::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    if (method_ == "POST") {
        transfer->headers =
            curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer->requestBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody.c_str());
    }

    transfer_ = transfer;
    pump.running[transfer.get()] = this;
    pump.Post(&WebRequestPump::toStart, std::move(transfer));
    return true;
}

void WebRequest::Abort() {
    if (done_) return;
    if (WebRequestPump* pump = WebRequestPump::instance.load()) pump->Remove(*this);
    sent_ = true;
    Fail("Request aborted");
}

void WebRequest::Fail(std::string error) {
    if (WebRequestPump* pump = WebRequestPump::instance.load()) pump->Remove(*this);
    transfer_.reset();
    error_ = std::move(error);
    done_ = true;
}

void WebRequest::Finish(Transfer& t) {
    responseCode_ = t.responseCode;
    body_ = std::move(t.body);
    if (t.overLimit || t.result == CURLE_FILESIZE_EXCEEDED) {
        error_ = "response body is larger than the limit of " + std::to_string(t.maxBodyBytes) + " bytes";
    } else if (t.result != CURLE_OK) {
        error_ = t.errorBuffer[0] != '\0' ? std::string(t.errorBuffer)
                                          : std::string(curl_easy_strerror(t.result));
    } else if (responseCode_ < 200 || responseCode_ > 299) {
        error_ = !t.statusLine.empty() ? t.statusLine : "HTTP " + std::to_string(responseCode_);
    }
    done_ = true;
}

void WebRequest::PollAll() {
    WebRequestPump* pump = WebRequestPump::instance.load();
    if (!pump) return;
    std::vector<WebRequestPump::TransferPtr> finished;
    {
        std::lock_guard lock(pump->mutex);
        finished.swap(pump->finished);
    }
    for (auto& t : finished) {
        auto it = pump->running.find(t.get());
        if (it == pump->running.end()) continue;  // its request went away or was aborted
        WebRequest* request = it->second;
        pump->running.erase(it);
        request->transfer_.reset();
        request->Finish(*t);
    }
}

size_t WebRequest::RunningCount() {
    WebRequestPump* pump = WebRequestPump::instance.load();
    return pump ? pump->running.size() : 0;
}

}  // namespace engine

#endif
