// Fuzzes what a server sends as response header lines: each line (split at LF) goes through the
// reader the transfer uses; a status line comes back bounded and without its line end.
#include "engine/net/web_request.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    std::string status;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        else ++end;  // libcurl hands each header line over with its CRLF
        std::string_view line(text.data() + start, end - start);
        if (engine::WebRequest::ReadStatusLine(line, status)) {
            if (status.size() > 1024 || status.rfind("HTTP/", 0) != 0) __builtin_trap();
            if (!status.empty() && (status.back() == '\n' || status.back() == '\r')) __builtin_trap();
        }
        if (end == text.size()) break;
        start = end;
    }
    return 0;
}
