// WebRequest: what every transport shares (the request itself, form bodies, status lines).
// The transfers run on libcurl natively (web_request_curl.cpp) and on the browser's fetch in a
// page (web_request_fetch.cpp).
#include "engine/net/web_request.h"

#include <utility>

namespace engine {

// Builds GET and form POST requests and supplies the text helpers for them. Each request copies
// the shared default settings when constructed, so later changes to the defaults affect only
// requests created afterwards. The factories encode any form fields up front, and nothing is sent
// here.
WebRequest::WebRequest(std::string method, std::string url, std::string body)
    : method_(std::move(method)),
      url_(std::move(url)),
      requestBody_(std::move(body)),
      settings_(defaultSettings()) {}

WebRequestSettings& WebRequest::defaultSettings() {
    static WebRequestSettings settings;
    return settings;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    // make_shared cannot reach the private constructor, so new is used directly.
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url), {}));
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // After the first field the body holds at least "=", so this test works even for empty
        // names. Fields a="1 2" and b="x&y" give "a=1%202&b=x%26y".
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
    // Unsigned, so c >> 4 stays within 0 to 15 for bytes above 127: 0xC3 becomes "%C3".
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

bool WebRequest::ReadStatusLine(std::string_view headerLine, std::string& statusLine) {
    // On false, statusLine is left as it was.
    if (headerLine.substr(0, 5) != "HTTP/") return false;
    std::string_view line = headerLine.substr(0, 1024);  // a server may send anything here
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
        line.remove_suffix(1);
    statusLine.assign(line);
    return true;
}

}  // namespace engine
