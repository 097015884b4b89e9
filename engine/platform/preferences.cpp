// Preferences: the in-memory store and its file format; PreferencesWriter puts it on disk.
#include "engine/platform/preferences.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/json.h"
#include "engine/platform/preferences_writer.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A preferences file is small; anything this large is not one of ours.
constexpr size_t kMaxFileBytes = 16u * 1024 * 1024;

struct Store {
    bool open = false;
    std::string path;
    PreferenceMap values;
    bool dirty = false;            // changed since the last snapshot handed to the writer
    bool writesBlocked = false;    // the file on disk must not be replaced; Open said why, once
    bool lastWriteFailed = false;  // logs a failing disk once, not every frame
    uint64_t lastSnapshot = 0;     // the newest snapshot handed to the writer
};

// Snapshot numbers grow over the whole process, across files.
uint64_t g_snapshots = 0;

// Log lines are collected under the lock and written after it, so a log sink may read the store.
struct PendingLog {
    std::vector<std::pair<LogLevel, std::string>> lines;
    // Adding only queues the line, so this may be called with the mutex held; the destructor does
    // the writing.
    void Add(LogLevel level, std::string text) { lines.emplace_back(level, std::move(text)); }
    ~PendingLog() {
        for (auto& [level, text] : lines) Log::Write(level, text);
    }
};

// A function-local static is built on first use, so code running during static initialization can
// use preferences too. The mutex is not recursive: nothing called while it is held may call back
// into a public Preferences method that locks.
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

Store& S() {
    static Store s;
    return s;
}

// Call right after the failing call, before anything else can change errno.
std::string ErrnoText(const std::string& what, const std::string& path) {
    const int code = errno;
    return what + " " + path + ": " + std::strerror(code);
}

// Local time as 15 characters, eight digits, a dash and six digits, which fit the buffer with
// their terminator. localtime_r fills the caller's struct instead of a static one shared between
// threads.
std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Renames a damaged file to a free name beside it. Returns the new name, empty on failure.
std::string SetAside(const std::string& path, std::string& error) {
    std::string base = path + ".damaged-" + TimeStamp();
    // The first candidate is the plain stamped name, later ones end in "-2" up to "-999", so
    // several damaged files set aside within one second get separate names.
    for (int n = 1; n < 1000; ++n) {
        std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        std::error_code ec;
        // rename would silently replace an existing file, so a taken name is skipped, as is one
        // whose state cannot be determined.
        if (fs::exists(aside, ec) || ec) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        error = ErrnoText("cannot rename", path);
        return {};
    }
    error = "no free name beside " + path;
    return {};
}

// Missing and Failed are kept apart because OpenLocked treats them differently: a missing file
// means an empty store that may be written, a failed read also blocks writing so the unread file
// survives.
enum class ReadResult { Missing, Read, Failed };

ReadResult ReadFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        // A folder on the way that is missing or is a file: nothing to read, and the writer
        // reports it if it still stands in the way.
        if (ec == std::errc::filename_too_long) {
            error = "its path is too long (" + path + ")";
            return ReadResult::Failed;
        }
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
            error = "cannot inspect " + path + ": " + ec.message();
            return ReadResult::Failed;
        }
        return ReadResult::Missing;
    }
    if (!fs::is_regular_file(status)) {
        error = path + " is not a regular file";
        return ReadResult::Failed;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = ErrnoText("cannot open", path);
        return ReadResult::Failed;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) {
        error = ErrnoText("cannot read", path);
        return ReadResult::Failed;
    }
    text = std::move(buf).str();
    return ReadResult::Read;
}

// The outcomes of finished writes, oldest first. A failed write makes the store dirty again
// when no newer snapshot is on its way, so the next flush retries. Caller holds the lock.
void CollectLocked(Store& s, PendingLog& log) {
    for (auto& result : PreferencesWriter::TakeResults()) {
        if (!s.open || result.path != s.path) continue;
        if (!result.written) {
            if (!s.lastWriteFailed)
                log.Add(LogLevel::Error,
                        "Preferences could not be written to " + s.path + ": " + result.error);
            s.lastWriteFailed = true;
            if (result.snapshot == s.lastSnapshot) s.dirty = true;
        } else {
            if (s.lastWriteFailed) log.Add(LogLevel::Info, "Preferences written to " + s.path + " again");
            s.lastWriteFailed = false;
        }
    }
}

// Hands a snapshot of the values to the writer. False when nothing may be written there or the
// last write that finished failed. Caller holds the lock.
bool WriteLocked(Store& s, PendingLog& log) {
    CollectLocked(s, log);
    if (s.writesBlocked) return false;  // the line at Open said so, and why
    s.lastSnapshot = ++g_snapshots;
    s.dirty = false;
    PreferencesWriter::Submit(s.lastSnapshot, s.path, s.values);
    CollectLocked(s, log);  // a synchronous writer has finished already
    return !s.lastWriteFailed;
}

// Everything handed over is on disk (or failed) when this returns. Caller holds the lock.
void WaitLocked(Store& s, PendingLog& log) {
    PreferencesWriter::WaitForWrites();
    CollectLocked(s, log);
}

void CloseLocked(Store& s, PendingLog& log) {
    if (s.open) {
        if (s.dirty) WriteLocked(s, log);
        WaitLocked(s, log);
    }
    s = Store{};
}

void OpenLocked(Store& s, const std::string& path, PendingLog& log) {
    CloseLocked(s, log);
    s.open = true;
    s.path = path;
    std::string text, error;
    switch (ReadFile(path, text, error)) {
        case ReadResult::Missing:
            return;
        case ReadResult::Failed:
            // Unreadable is not the same as damaged: it may be fine once permissions are fixed.
            s.writesBlocked = true;
            log.Add(LogLevel::Error, "Preferences could not be read: " + error +
                                         "; playing with defaults, and nothing is written there this session");
            return;
        case ReadResult::Read:
            break;
    }
    PreferenceMap values;
    std::vector<std::string> badEntries;
    const bool readable = Preferences::Decode(text, values, error, &badEntries);
    if (readable && badEntries.empty()) {
        s.values = std::move(values);
        return;
    }
    // Some entries or the whole file are damaged. The file goes aside byte for byte either way,
    // so nothing is lost; what read well is kept and reaches a fresh file at the next flush.
    std::string damage = readable ? std::to_string(badEntries.size()) + " bad entr" +
                                        (badEntries.size() == 1 ? "y: " : "ies: ")
                                  : error;
    if (readable) {
        constexpr size_t kNamed = 5;  // a file full of bad entries must not make a huge log line
        for (size_t i = 0; i < badEntries.size() && i < kNamed; ++i) damage += (i ? "; " : "") + badEntries[i];
        if (badEntries.size() > kNamed) damage += "; ...";
    }
    const std::string kept = readable ? "kept the " + std::to_string(values.size()) + " entries that read well"
                                      : "started with defaults";
    std::string moveError;
    std::string aside = SetAside(path, moveError);
    if (readable) s.values = std::move(values);
    if (aside.empty()) {
        s.writesBlocked = true;
        log.Add(LogLevel::Error, "Preferences file " + path + " is damaged (" + damage +
                                     ") and could not be moved aside (" + moveError + "); " + kept +
                                     ", and nothing is written there this session");
        return;
    }
    s.dirty = !s.values.empty();
    log.Add(LogLevel::Warning, "Preferences file " + path + " is damaged (" + damage + "); moved it to " +
                                   aside + " and " + kept);
}

// Opens the default file on first access, so callers need no explicit Open. DefaultPath runs with
// the mutex held, so whatever it calls must not use the preferences.
Store& OpenedLocked(PendingLog& log) {
    Store& s = S();
    if (!s.open) OpenLocked(s, Preferences::DefaultPath(), log);
    return s;
}

bool SameValue(const PreferenceValue& a, const PreferenceValue& b) {
    // The type counts as part of the value: storing float 1.0 over int 1 is a change and replaces
    // the entry, type included.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        // Bitwise, so NaN equals itself and 0.0 differs from -0.0 (both must reach the file).
        float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}

// Takes the lock itself, so it must be called without it. A refused key or text leaves the stored
// value untouched.
void SetLocked(std::string_view key, PreferenceValue value) {
    PendingLog log;
    // Refused up front because Encode replaces invalid bytes with U+FFFD: the key read back later
    // would not be the one that was set, and two different keys could become the same.
    if (!IsValidUtf8(key)) {
        log.Add(LogLevel::Error, "Preferences refused a key that is not UTF-8");
        return;
    }
    if (const auto* text = std::get_if<std::string>(&value); text && !IsValidUtf8(*text)) {
        log.Add(LogLevel::Error,
                "Preferences refused a string for \"" + std::string(key) + "\" that is not UTF-8");
        return;
    }
    std::lock_guard lock(Mutex());
    Store& s = OpenedLocked(log);
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), std::move(value));
        s.dirty = true;
    } else if (!SameValue(it->second, value)) {
        it->second = std::move(value);
        s.dirty = true;
    }
}

// Null both for a missing key and for a value of another type, without conversion: GetFloat on a
// key stored as int 3 yields the caller's default. The pointer leads into the map, so it is valid
// only while the lock is held.
template <typename T>
const T* FindLocked(std::string_view key, PendingLog& log) {
    Store& s = OpenedLocked(log);
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

// JSON numbers have no NaN or infinities, so these become strings that FloatFromJson turns back.
// Others are widened: 0.1f is written as 0.10000000149011612 and narrows to the same float.
Json FloatToJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(f);  // a double holds every float exactly, and prints back exactly
}

bool FloatFromJson(const Json& j, float& out) {
    // Integers are accepted as well, so a hand-edited 3 reads as 3.0.
    if (j.is_number()) {
        double d = j.get<double>();
        // Converting a finite double beyond the float range is undefined, so 1e39 is refused
        // before the cast.
        if (std::isfinite(d) && std::abs(d) > std::numeric_limits<float>::max()) return false;
        out = static_cast<float>(d);
        return true;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "Infinity")
            out = std::numeric_limits<float>::infinity();
        else if (s == "-Infinity")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    return false;
}

// One entry of the file into result[key]; false with the reason ("is not an object") if it
// does not read as a preference.
bool DecodeEntry(const std::string& key, const Json& entry, PreferenceMap& result, std::string& why) {
    // Sets the reason and yields false in one expression, so each check below can return directly.
    // The map is written only after an entry's checks pass, so a bad entry leaves nothing behind.
    auto bad = [&why](const char* reason) {
        why = reason;
        return false;
    };
    if (!entry.is_object()) return bad("is not an object");
    auto type = entry.find("type");
    auto value = entry.find("value");
    if (type == entry.end() || !type->is_string()) return bad("has no \"type\" text");
    if (value == entry.end()) return bad("has no \"value\"");
    const auto& typeName = type->get_ref<const std::string&>();
    if (typeName == "int") {
        int64_t v = 0;
        // Tested apart from the range to give each case its own message: 1.5 has no integer value,
        // while 3000000000 is an integer above the limit of 2147483647.
        if (!value->is_number_integer()) return bad("is an int without an integer value");
        if (!IntegerInRange(*value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
            return bad("is an int outside the 32-bit range");
        result[key] = static_cast<int32_t>(v);
    } else if (typeName == "float") {
        float f;
        if (!FloatFromJson(*value, f)) return bad("is a float without a float value");
        result[key] = f;
    } else if (typeName == "string") {
        if (!value->is_string()) return bad("is a string without a string value");
        result[key] = value->get<std::string>();
    } else {
        return bad("has an unknown type");
    }
    return true;
}

}  // namespace

std::string Preferences::DefaultPath() {
    return Application::persistentDataPath() + "/" + kFileName;
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
    // Declared before the lock because locals are destroyed in reverse order: the mutex is
    // released first, then the lines are written. Swapped, a log sink that reads a preference
    // would deadlock. The other methods here keep the same order.
    PendingLog log;
    std::lock_guard lock(Mutex());
    const int32_t* v = FindLocked<int32_t>(key, log);
    return v ? *v : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    PendingLog log;
    std::lock_guard lock(Mutex());
    const float* v = FindLocked<float>(key, log);
    return v ? *v : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    PendingLog log;
    std::lock_guard lock(Mutex());
    const std::string* v = FindLocked<std::string>(key, log);
    // The copy is made before the lock is released; handing out a reference would let another
    // thread change or erase the text during use.
    return v ? *v : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) {
    // Braces forbid narrowing, so this would not compile on a platform whose int is wider than 32
    // bits.
    SetLocked(key, int32_t{value});
}
void Preferences::SetFloat(std::string_view key, float value) {
    SetLocked(key, value);
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    SetLocked(key, std::string(value));
}

bool Preferences::HasKey(std::string_view key) {
    PendingLog log;
    std::lock_guard lock(Mutex());
    Store& s = OpenedLocked(log);
    return s.values.find(key) != s.values.end();
}

void Preferences::DeleteKey(std::string_view key) {
    PendingLog log;
    std::lock_guard lock(Mutex());
    Store& s = OpenedLocked(log);
    auto it = s.values.find(key);
    // Deleting an absent key changes nothing and must not cause a write.
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void Preferences::DeleteAll() {
    PendingLog log;
    std::lock_guard lock(Mutex());
    Store& s = OpenedLocked(log);
    if (s.values.empty()) return;
    // Only memory is emptied here; the next write replaces the file with one whose "values" object
    // is empty.
    s.values.clear();
    s.dirty = true;
}

// Unlike FlushIfDirty, this opens the store if needed and writes even when nothing changed, so the
// result tells whether the file could be written now.
bool Preferences::Save() {
    PendingLog log;
    std::lock_guard lock(Mutex());
    return WriteLocked(OpenedLocked(log), log);
}

void Preferences::FlushIfDirty() {
    PendingLog log;
    std::lock_guard lock(Mutex());
    Store& s = S();
    if (!s.open) return;
    CollectLocked(s, log);
    if (s.dirty) WriteLocked(s, log);
}

bool Preferences::Flush() {
    PendingLog log;
    std::lock_guard lock(Mutex());
    Store& s = S();
    if (!s.open) return true;
    CollectLocked(s, log);
    if (s.dirty) WriteLocked(s, log);
    WaitLocked(s, log);
    return !s.dirty && !s.lastWriteFailed;
}

bool Preferences::dirty() {
    PendingLog log;
    std::lock_guard lock(Mutex());
    Store& s = S();
    if (s.open) CollectLocked(s, log);
    return s.dirty;
}

void Preferences::Open(const std::string& path) {
    PendingLog log;
    std::lock_guard lock(Mutex());
    OpenLocked(S(), path, log);
}

void Preferences::Close() {
    PendingLog log;
    std::lock_guard lock(Mutex());
    CloseLocked(S(), log);
}

// Does not open the store, so the result is empty before first use and after Close.
std::string Preferences::path() {
    std::lock_guard lock(Mutex());
    return S().path;
}

nlohmann::ordered_json Preferences::ToJson() {
    PendingLog log;
    std::lock_guard lock(Mutex());
    Json out = Json::object();
    for (const auto& entry : OpenedLocked(log).values) {
        // The reference is good only until the next key is added, because the ordered object keeps
        // its members in a vector that may move them.
        Json& slot = out[entry.first];
        std::visit(
            [&slot](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>)
                    slot = FloatToJson(v);
                else
                    slot = v;
            },
            entry.second);
    }
    return out;
}

std::string Preferences::Encode(const PreferenceMap& values) {
    // Starts as an object, not null, so an empty map is written as {} and Decode accepts it again.
    Json entries = Json::object();
    for (const auto& [key, value] : values) {
        Json entry;
        // The cases follow the order of the alternatives in PreferenceValue: int32_t, float, then
        // string. Reordering them or adding a type means changing this switch and DecodeEntry
        // together, or std::get throws.
        switch (value.index()) {
            case 0:
                entry = {{"type", "int"}, {"value", std::get<int32_t>(value)}};
                break;
            case 1:
                entry = {{"type", "float"}, {"value", FloatToJson(std::get<float>(value))}};
                break;
            default:
                entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
                break;
        }
        entries[key] = std::move(entry);
    }
    Json doc = {{"version", kFormatVersion}, {"values", std::move(entries)}};
    return doc.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

bool Preferences::Decode(std::string_view text, PreferenceMap& out, std::string& error,
                         std::vector<std::string>* badEntries) {
    out.clear();
    Json doc;
    // Document, "values" and entry take three of the eight levels, leaving five for a value.
    // Deeper nesting rejects the whole file, not just the entry, because the check comes before
    // parsing.
    if (!ParseJson(text, doc, error, kMaxFileBytes, 8)) return false;
    if (!doc.is_object()) {
        error = "the file is not a JSON object";
        return false;
    }
    auto version = doc.find("version");
    // The type is checked before get, so a text or fractional version is reported rather than
    // converted. Another version fails the whole document, and OpenLocked then moves the file
    // aside.
    if (version == doc.end() || !version->is_number_integer() ||
        version->get<int64_t>() != kFormatVersion) {
        error = "\"version\" is missing or not " + std::to_string(kFormatVersion);
        return false;
    }
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) {
        error = "\"values\" is missing or not an object";
        return false;
    }
    PreferenceMap result;
    for (const auto& item : values->items()) {
        const std::string& key = item.key();
        std::string why;
        if (!DecodeEntry(key, item.value(), result, why)) {
            error = "the entry \"" + SanitizeUtf8(key) + "\" " + why;
            // Without a list to collect into, the first bad entry fails the whole document. With
            // one, its message is stored, error is cleared and the loop goes on.
            if (!badEntries) return false;
            badEntries->push_back(error);
            error.clear();
        }
    }
    // Assigned last, so on every failure out stays empty rather than half filled.
    out = std::move(result);
    return true;
}

}  // namespace engine
