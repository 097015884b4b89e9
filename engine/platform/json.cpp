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
    // The quoted token may hold the very bytes that are not UTF-8: the message must not.
    if (s.size() <= kMaxErrorChars) return SanitizeUtf8(s);
    size_t cut = kMaxErrorChars;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8
    return SanitizeUtf8(s.substr(0, cut)) + "...";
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

const Json* MemberAt(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const std::string* StringAt(const Json& object, std::string_view key) {
    const Json* member = MemberAt(object, key);
    return member && member->is_string() ? &member->get_ref<const std::string&>() : nullptr;
}

bool IntegerInRange(const Json& j, int64_t lo, int64_t hi, int64_t& out) {
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (hi < 0 || u > static_cast<uint64_t>(hi)) return false;
        out = static_cast<int64_t>(u);
        return out >= lo;
    }
    const int64_t v = j.get<int64_t>();
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

std::string ShortDump(const Json& j, size_t maxChars) {
    std::string text = DumpJson(j);
    if (text.size() <= maxChars) return text;
    size_t cut = maxChars;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

std::string WrongType(std::string_view key, std::string_view expected, const Json& got) {
    return "\"" + std::string(key) + "\" must be " + std::string(expected) + ", got " + ShortDump(got);
}

std::string DumpJson(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {
// The length of the well-formed UTF-8 sequence at p, or 0 when the bytes there are not one.
size_t Utf8SequenceAt(const unsigned char* p, const unsigned char* end) {
    unsigned char c = *p;
    if (c < 0x80) return 1;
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
        return 0;  // continuation byte, overlong lead (C0, C1) or beyond U+10FFFF
    }
    if (static_cast<size_t>(end - p) <= extra) return 0;
    for (size_t k = 1; k <= extra; ++k) {
        if ((p[k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;  // overlong, out of range, or a UTF-16 surrogate
    return extra + 1;
}
}  // namespace

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        size_t n = Utf8SequenceAt(p, end);
        if (n == 0) return false;
        p += n;
    }
    return true;
}

std::string SanitizeUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        size_t n = Utf8SequenceAt(p, end);
        if (n == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD for each byte that starts no sequence
            ++p;
        } else {
            out.append(reinterpret_cast<const char*>(p), n);
            p += n;
        }
    }
    return out;
}

}  // namespace engine
