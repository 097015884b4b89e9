// PreferencesWriter: puts snapshots of the preferences store on disk away from the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/preferences.h"

namespace engine {

// One writer thread takes snapshots in the order they were handed over and writes each one
// whole through the write function (by default the crash-safe file write). A snapshot handed
// over while another waits for its turn replaces the waiting one, so a burst of saves costs one
// write of the newest values and an older snapshot is never written after a newer one.
//
// A build without threads (or a caller that asks for it) writes synchronously instead: Submit
// returns once the write is done. The interface is the same either way.
//
// Outcomes go back to the store through TakeResults on the caller's thread; the writer thread
// logs nothing itself. At exit whatever is still waiting is written before the process ends.
class PreferencesWriter {
public:
    // Writes data as the file at path; false with a reason in error when it could not.
    using WriteFunction =
        std::function<bool(const std::string& path, std::string_view data, std::string& error)>;

    struct Result {
        uint64_t snapshot = 0;  // the number Submit was given
        std::string path;
        bool written = false;
        std::string error;  // why not, when not written
    };

    // Hands over the values to write as the file at path. Returns at once unless synchronous.
    static void Submit(uint64_t snapshot, const std::string& path, PreferenceMap values);
    // Returns once every snapshot handed over before the call is written or has failed.
    static void WaitForWrites();
    // The outcomes of the writes finished since the last call, oldest first.
    static std::vector<Result> TakeResults();

    // Temporary file in the same folder, synced, renamed over the old file, folder synced: a
    // crash at any moment leaves the old contents or the new ones.
    static bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error);

    // Replaces how a snapshot reaches its file (a slow disk in tests, another storage); an empty
    // function restores WriteFileAtomically. Waits for the writes in flight first.
    static void SetWriteFunction(WriteFunction write);
    // Synchronous writes on the calling thread instead of the writer thread. Always on in a
    // build without threads.
    static void SetSynchronous(bool synchronous);
    static bool synchronous();
};

}  // namespace engine
