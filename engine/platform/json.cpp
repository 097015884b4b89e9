// JSON parsing with limits, compact writing, UTF-8 checks.
#include "engine/platform/json.h"

namespace engine {
namespace {

// Finds the first place where arrays/objects nest deeper than maxDepth, looking only at brackets
// outside strings. Malformed text is left to the parser, which reports it precisely.
bool NestingWithin(std::string_view text, int maxDepth, size_t& offendingOffset) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // whatever is escaped cannot end the string
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > maxDepth) {
                    offendingOffset = i;
                    return false;
                }
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

// Parse errors quote the last token read, which in a damaged file can be megabytes long.
constexpr size_t kMaxErrorChars = 300;

// nlohmann prefixes its messages with "[json.exception.parse_error.101] "; the rest is the story.
std::string WithoutExceptionTag(const char* what) {
    std::string_view s(what);
    if (!s.empty() && s.front() == '[') {
        size_t close = s.find("] ");
        if (close != std::string_view::npos) s.remove_prefix(close + 2);
    }
    if (s.size() <= kMaxErrorChars) return std::string(s);
    size_t cut = kMaxErrorChars;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8
    return std::string(s.substr(0, cut)) + "...";
}

}  // namespace

bool ParseJson(std::string_view text, Json& out, std::string& error, size_t maxBytes,
               int maxDepth) {
    out = nullptr;
    error.clear();
    if (text.size() > maxBytes) {
        error = "JSON text is " + std::to_string(text.size()) + " bytes, more than the limit of " +
                std::to_string(maxBytes);
        return false;
    }
    size_t at = 0;
    if (!NestingWithin(text, maxDepth, at)) {
        error = "JSON nests arrays/objects deeper than " + std::to_string(maxDepth) +
                " levels (at byte " + std::to_string(at) + ")";
        return false;
    }
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::exception& e) {
        out = nullptr;
        error = WithoutExceptionTag(e.what());
    } catch (const std::exception& e) {  // allocation failure and the like
        out = nullptr;
        error = e.what();
    }
    return false;
}

std::string DumpJson(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        size_t extra;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;  // continuation byte, overlong lead (C0, C1) or beyond U+10FFFF
        }
        if (static_cast<size_t>(end - p) <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;  // overlong, out of range, or a UTF-16 surrogate
        p += extra + 1;
    }
    return true;
}

}  // namespace engine
