// Shared by the fuzz targets: quiet logging, the bytes as text, and a private content folder
// where a target writes its input as the content file the real loader reads.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/content.h"

namespace fuzz {

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// Once per process: no log echo (the history is cleared per input by Quiet).
inline void Quiet() {
    static bool once = [] {
        engine::Log::SetEchoToStderr(false);
        return true;
    }();
    (void)once;
    engine::Log::ClearHistory();
}

// A folder of this process under the system's temporary folder; removed at exit.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("pinstring-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("pinstring-fuzz-" + std::to_string(::getpid())), ec);
        });
        return f;
    }();
    return folder;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Makes the scratch folder the content root and writes text as the content file `relative`.
inline void WriteContent(const std::string& relative, const std::string& text) {
    engine::Content::SetRoot(ScratchFolder().string());
    WriteFile(ScratchFolder() / relative, text);
}

}  // namespace fuzz
