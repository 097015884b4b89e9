// WebRequest's transfers in a browser page, on emscripten's fetch (the browser's XMLHttpRequest).
// The browser runs them off the page's thread and calls back between frames; the callbacks only
// park finished transfers, and PollAll hands them to their requests as the native pump does.
// The browser's own rules apply: the page's origin policy (CORS), its trust store and its
// redirect handling, so the connect timeout, the CA file and the redirect limit are not used.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/net/web_request.h"

namespace engine {

struct WebRequest::Transfer {
    emscripten_fetch_t* fetch = nullptr;
    std::string method;
    std::string requestBody;  // read by the browser when the transfer starts
    size_t maxBodyBytes = 0;

    // Filled by the callbacks.
    bool finished = false;
    bool failed = false;
    unsigned short status = 0;
    std::string statusText;
    std::string body;
    bool overLimit = false;
    size_t received = 0;
};

struct WebRequestPump {
    using TransferPtr = std::shared_ptr<WebRequest::Transfer>;

    // Every transfer the browser still runs, by itself: an aborted request's transfer stays
    // here until the browser is done with it, so no callback ever finds it freed.
    std::unordered_map<WebRequest::Transfer*, TransferPtr> inFlight;
    std::vector<TransferPtr> finished;
    std::unordered_map<WebRequest::Transfer*, WebRequest*> running;

    static WebRequestPump& Get() {
        static WebRequestPump* pump = new WebRequestPump;  // never freed, as the native one
        instance = pump;
        return *pump;
    }
    static inline WebRequestPump* instance = nullptr;

    void Remove(WebRequest& request) {
        if (!request.transfer_) return;
        running.erase(request.transfer_.get());
        request.transfer_.reset();
    }

    static void Done(emscripten_fetch_t* fetch, bool failed) {
        WebRequestPump& pump = Get();
        auto* raw = static_cast<WebRequest::Transfer*>(fetch->userData);
        auto it = pump.inFlight.find(raw);
        if (it == pump.inFlight.end()) return;
        TransferPtr t = std::move(it->second);
        pump.inFlight.erase(it);
        t->finished = true;
        t->failed = failed;
        t->status = fetch->status;
        t->statusText = fetch->statusText;
        if (fetch->numBytes > t->maxBodyBytes) {
            t->overLimit = true;
        } else if (fetch->data && fetch->numBytes > 0) {
            t->body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        }
        t->received = t->body.size();
        t->fetch = nullptr;
        emscripten_fetch_close(fetch);
        pump.finished.push_back(std::move(t));
    }
    static void OnSuccess(emscripten_fetch_t* fetch) { Done(fetch, false); }
    static void OnError(emscripten_fetch_t* fetch) { Done(fetch, true); }
    static void OnProgress(emscripten_fetch_t* fetch) {
        auto* t = static_cast<WebRequest::Transfer*>(fetch->userData);
        if (Get().inFlight.count(t)) t->received = static_cast<size_t>(fetch->dataOffset + fetch->numBytes);
    }
};

WebRequest::~WebRequest() {
    if (WebRequestPump* pump = WebRequestPump::instance) pump->Remove(*this);
}

size_t WebRequest::downloadedBytes() const {
    if (transfer_) return std::min(transfer_->received, settings_.maxBodyBytes);
    return body_.size();
}

bool WebRequest::SendWebRequest() {
    if (sent_) {
        Log::Error("WebRequest: SendWebRequest called twice for " + url_ +
                   " (one transfer per request)");
        return false;
    }
    sent_ = true;
    // Node (the headless runs) has no XMLHttpRequest: every request fails as it would offline.
    if (!EM_ASM_INT({ return typeof XMLHttpRequest !== 'undefined'; })) {
        Fail("WebRequest: no network in this runtime");
        return true;
    }

    WebRequestPump& pump = WebRequestPump::Get();
    auto transfer = std::make_shared<Transfer>();
    transfer->method = method_;
    transfer->requestBody = requestBody_;
    transfer->maxBodyBytes = settings_.maxBodyBytes;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, method_.c_str(), sizeof(attr.requestMethod) - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(settings_.timeoutSeconds * 1000);
    attr.userData = transfer.get();
    attr.onsuccess = &WebRequestPump::OnSuccess;
    attr.onerror = &WebRequestPump::OnError;
    attr.onprogress = &WebRequestPump::OnProgress;
    static const char* const kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    if (method_ == "POST") {
        attr.requestHeaders = kFormHeaders;
        attr.requestData = transfer->requestBody.data();
        attr.requestDataSize = transfer->requestBody.size();
    }

    transfer_ = transfer;
    pump.running[transfer.get()] = this;
    pump.inFlight[transfer.get()] = transfer;
    // The callbacks never run inside emscripten_fetch: they come from the browser's event loop.
    transfer->fetch = emscripten_fetch(&attr, url_.c_str());
    if (!transfer->fetch) {
        pump.inFlight.erase(transfer.get());
        Fail("WebRequest: the browser could not start a transfer");
    }
    return true;
}

void WebRequest::Abort() {
    if (done_) return;
    if (WebRequestPump* pump = WebRequestPump::instance) pump->Remove(*this);
    sent_ = true;
    Fail("Request aborted");
}

void WebRequest::Fail(std::string error) {
    if (WebRequestPump* pump = WebRequestPump::instance) pump->Remove(*this);
    transfer_.reset();
    error_ = std::move(error);
    done_ = true;
}

void WebRequest::Finish(Transfer& t) {
    responseCode_ = t.status;
    body_ = std::move(t.body);
    if (t.overLimit) {
        error_ = "response body is larger than the limit of " + std::to_string(t.maxBodyBytes) + " bytes";
    } else if (t.status == 0) {
        // The browser tells a script nothing more about a refused, unreachable or cross-origin
        // answer.
        error_ = t.statusText.empty() ? std::string("network error") : "network error: " + t.statusText;
    } else if (t.status < 200 || t.status > 299) {
        error_ = "HTTP " + std::to_string(t.status) + (t.statusText.empty() ? "" : " " + t.statusText);
    } else if (t.failed) {
        error_ = t.statusText.empty() ? std::string("transfer failed") : t.statusText;
    }
    done_ = true;
}

void WebRequest::PollAll() {
    WebRequestPump* pump = WebRequestPump::instance;
    if (!pump) return;
    std::vector<WebRequestPump::TransferPtr> finished;
    finished.swap(pump->finished);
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
    WebRequestPump* pump = WebRequestPump::instance;
    return pump ? pump->running.size() : 0;
}

}  // namespace engine

#endif
