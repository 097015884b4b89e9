// ContentJson: the content files' JSON writer and number forms.
#include "puzzle/content_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "engine/core/compat.h"

namespace puzzle {

// Turns a JSON tree into the text of a content file. Dump walks the tree recursively, handing keys
// to Quote and leaf values to Plain, which sends floating-point values to Number and strings to
// Quote. Round stands beside that path: a caller rounds a coordinate before storing it in the
// tree, and Dump later writes the rounded double with its shortest digits. No state is kept
// between calls.
std::string ContentJson::Number(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return std::signbit(v) ? "-0.0" : "0.0";
    // The shortest digits that read back as v, then laid out fixed unless the exponent is far out.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    size_t e = sci.find('e');
    std::string mant = sci.substr(0, e);
    int exp = std::atoi(sci.c_str() + e + 1);
    std::string digits;
    for (char c : mant)
        if (c != '.') digits += c;
    std::string out;
    // Puts the decimal point in front of the first digit: 123.45 arrives as 1.2345e+02, so exp is
    // 2, digits is 12345 and decpt is 3, and the last branch splits the digits after the third.
    int decpt = exp + 1;  // digits are 0.d1d2... times 10^decpt
    // Fixed layout reaches from 0.0001 (decpt -3) up to 1e15 (decpt 16); 0.00001 has decpt -4 and
    // becomes 1e-05, and 1e16 has decpt 17 and becomes 1e+16.
    if (decpt <= -4 || decpt > 16) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char eb[16];
        std::snprintf(eb, sizeof eb, "e%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        out += eb;
    } else if (decpt <= 0) {
        out = "0." + std::string(static_cast<size_t>(-decpt), '0') + digits;
    } else if (static_cast<size_t>(decpt) >= digits.size()) {
        // Whole numbers keep a trailing .0 so they still read as floating point: 1200 has digits
        // 12 and decpt 4, which gives 1200.0.
        out = digits + std::string(static_cast<size_t>(decpt) - digits.size(), '0') + ".0";
    } else {
        out = digits.substr(0, static_cast<size_t>(decpt)) + "." + digits.substr(static_cast<size_t>(decpt));
    }
    return negative ? "-" + out : out;
}

std::string ContentJson::Fixed(double v, int places) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", places, v);
    return buf;
}

// Goes through text because scaling by a power of ten would add an error of its own: 2.675 is
// stored slightly below that value, so two places give 2.67. A tiny negative input keeps its sign
// and comes back as -0.0.
double ContentJson::Round(double v, int places) {
    if (!std::isfinite(v)) return v;
    return std::strtod(Fixed(v, places).c_str(), nullptr);
}

std::string ContentJson::Quote(const std::string& s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            case '\b': out += "\\b"; continue;
            case '\f': out += "\\f"; continue;
            default: break;
        }
        char buf[16];
        if (c < 0x20) {
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // UTF-8 to \uXXXX (surrogate pairs above the basic plane); a broken sequence escapes
        // its byte as a replacement character.
        unsigned cp = 0xFFFD;
        // The lead byte tells how many continuation bytes follow, and the mask drops its marker
        // bits: C3 A9 has extra 1, the lead leaves 3, and (3 << 6) | 0x29 makes E9. A stray
        // continuation byte has extra 0 and stays FFFD.
        size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra && i + extra < s.size()) {
            cp = c & (0x3F >> extra);
            bool ok = true;
            for (size_t k = 1; k <= extra; ++k) {
                unsigned char d = static_cast<unsigned char>(s[i + k]);
                if ((d & 0xC0) != 0x80) ok = false;
                cp = (cp << 6) | (d & 0x3F);
            }
            // After a broken sequence the loop goes on with the very next byte, so good text
            // behind it is still read.
            if (ok) i += extra;
            else cp = 0xFFFD;
        }
        // U+1F600 leaves F600 after the subtraction; the upper bits give D83D and the low ten bits
        // DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            std::snprintf(buf, sizeof buf, "\\u%04x\\u%04x", 0xD800 + (cp >> 10), 0xDC00 + (cp & 0x3FF));
        } else {
            std::snprintf(buf, sizeof buf, "\\u%04x", cp);
        }
        out += buf;
    }
    return out + "\"";
}

namespace {

// Signed and unsigned integers are read separately so values above the signed 64-bit range keep
// their digits.
std::string Plain(const engine::Json& v) {
    switch (v.type()) {
        case engine::Json::value_t::null: return "null";
        case engine::Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case engine::Json::value_t::number_integer: return std::to_string(v.get<long long>());
        case engine::Json::value_t::number_unsigned: return std::to_string(v.get<unsigned long long>());
        case engine::Json::value_t::number_float: return ContentJson::Number(v.get<double>());
        case engine::Json::value_t::string: return ContentJson::Quote(v.get<std::string>());
        default: return v.dump();
    }
}

}  // namespace

// indent counts levels, not spaces. The opening bracket gets no padding because the caller has
// already written the key or padding in front of it.
std::string ContentJson::Dump(const engine::Json& value, int indent) {
    std::string pad(static_cast<size_t>(indent) * 2, ' '), inner(static_cast<size_t>(indent + 1) * 2, ' ');
    if (value.is_object()) {
        if (value.empty()) return "{}";
        std::string out = "{\n";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            out += inner + Quote(it.key()) + ": " + Dump(it.value(), indent + 1);
        }
        return out + "\n" + pad + "}";
    }
    if (value.is_array()) {
        // One nested object or array breaks the whole array over lines: [[0, 1], [2, 3]] gets a
        // line per pair, each pair staying on its line. An empty array counts as plain and gives
        // [].
        bool plain = true;
        for (auto& v : value)
            if (v.is_object() || v.is_array()) plain = false;
        if (plain) {
            std::string out = "[";
            bool first = true;
            for (auto& v : value) {
                if (!first) out += ", ";
                first = false;
                out += Plain(v);
            }
            return out + "]";
        }
        std::string out = "[\n";
        bool first = true;
        for (auto& v : value) {
            if (!first) out += ",\n";
            first = false;
            out += inner + Dump(v, indent + 1);
        }
        return out + "\n" + pad + "]";
    }
    return Plain(value);
}

}  // namespace puzzle
