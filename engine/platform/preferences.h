// Preferences: the player's key-value store (int, float and string values under string keys),
// kept in one JSON file in the data folder and written crash-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using PreferenceValue = std::variant<int32_t, float, std::string>;
using PreferenceMap = std::map<std::string, PreferenceValue, std::less<>>;

// Main thread only (a mutex guards it anyway). Every call except FlushIfDirty/dirty/Close opens
// the default file (Application::persistentDataPath()/preferences.json) if none is open yet.
//
// Writes are handed to the writer thread (PreferencesWriter) at Save, at the end of every frame
// that changed a value (the frame loop calls FlushIfDirty), and at quit; the frame only copies
// the values. Snapshots reach the disk in the order they were taken, a burst of them as one
// write of the newest, and Flush (which quit and shutdown call) returns once everything is on
// disk. A write goes to a temporary file in the same folder, is synced, renamed over the old
// file and the folder synced, so a crash at any moment leaves the old contents or the new ones. A file that cannot be read as preferences is renamed aside
// (preferences.json.damaged-<time>) with a warning and the game starts from defaults; if it
// cannot be moved, nothing is written over it for the rest of the session. A file whose only
// damage is some entries is set aside the same way, but every entry that reads well is kept
// (and written to a fresh file at the next flush); only the bad entries are lost.
class Preferences {
public:
    static constexpr const char* kFileName = "preferences.json";
    static constexpr int kFormatVersion = 1;

    // A key stored with another type reads as the default, as a missing key does.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    // Replaces the key's value and type. Setting the value it already has changes nothing (and
    // causes no write). Keys and strings must be UTF-8; anything else is refused with an error.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Hands the store to the writer now, changed or not, and returns without waiting for the
    // disk. False when nothing may be written to the file this session, or when the last write
    // that finished failed. A write that fails is logged (once while the disk keeps failing) and
    // leaves the store dirty, so the next flush tries again.
    static bool Save();
    // Hands the store to the writer only when something changed since the last hand-over.
    // Never opens a file.
    static void FlushIfDirty();
    // FlushIfDirty, then waits until every write handed over is finished. True when the store
    // is on disk as it is now. Never opens a file.
    static bool Flush();
    // Changed since the last hand-over to the writer, or the last write failed.
    static bool dirty();

    // Chooses the file (flushing and closing the one open before) and loads it. A missing file
    // is an empty store. Tests use files in temporary folders.
    static void Open(const std::string& path);
    // Flushes if dirty, waits for the writes in flight and forgets the file and its values.
    static void Close();
    // The open file, empty when none is open.
    static std::string path();
    static std::string DefaultPath();

    // Every key with its value ({"Level0": 3, "name": "x"}), sorted by key; for state dumps.
    static nlohmann::ordered_json ToJson();

    // The file format, exposed for tests and the fuzzer:
    // {"version": 1, "values": {"key": {"type": "int"|"float"|"string", "value": ...}}}
    // Floats that are not finite are written as "NaN", "Infinity", "-Infinity".
    // False when the file as a whole is not one (not JSON, another version, no "values"). An
    // entry that does not read well fails the whole decode too, unless badEntries is given: then
    // it is left out and described there ("the entry \"a\" is an int without an integer value")
    // while every other entry is decoded.
    static bool Decode(std::string_view text, PreferenceMap& out, std::string& error,
                       std::vector<std::string>* badEntries = nullptr);
    static std::string Encode(const PreferenceMap& values);
};

}  // namespace engine
