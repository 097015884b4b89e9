// Content paths.
#include "engine/scene/content.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace engine {
namespace {
// The environment is read once, on the first call; an unset or empty variable falls back to the
// source tree. SetRoot assigns over this same string, so it wins over both.
std::string& RootStorage() {
    static std::string root = [] {
        if (const char* env = std::getenv("PINSTRING_CONTENT"); env && *env) return std::string(env);
        return std::string(PINSTRING_SOURCE_DIR) + "/content";
    }();
    return root;
}
std::map<std::string, std::string>& Mounted() {
    static std::map<std::string, std::string> files;
    return files;
}
}  // namespace

const std::string& Content::Root() { return RootStorage(); }
void Content::SetRoot(const std::string& root) { RootStorage() = root; }

// Splits on '/' and compares whole parts: "a/../b" is refused, while "a..b/c" passes because no
// part equals "..".
std::string Content::Path(const std::string& relative) {
    if (relative.empty() || relative[0] == '/' || relative[0] == '\\') return {};
    std::stringstream ss(relative);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part == "..") return {};
    return Root() + "/" + relative;
}

bool Content::ReadText(const std::string& relative, std::string& out, std::string& error) {
    std::string path = Path(relative);
    if (path.empty()) {
        error = "content path '" + relative + "' is not inside the content folder";
        return false;
    }
    // The key is the relative path as written, so it must match the string given to Mount exactly.
    if (auto it = Mounted().find(relative); it != Mounted().end()) {
        out = it->second;
        return true;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open content file '" + relative + "'";
        return false;
    }
    // Read in one go at the file's size (a scene's start reads a hundred files, a font megabytes);
    // anything past that size is read on in pieces.
    out.clear();
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        // ftell gives -1 on failure, which leaves out empty here and the chunk loop below to read
        // the whole file.
        if (size > 0) out.resize(static_cast<size_t>(size));
        std::rewind(f);
        // Trims out to the bytes that arrived, so a short read leaves no zero bytes at the end.
        out.resize(std::fread(out.data(), 1, out.size(), f));
    }
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) out.append(chunk, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) {
        out.clear();
        error = "cannot read content file '" + relative + "'";
        return false;
    }
    return true;
}

bool Content::Mount(const std::string& relative, std::string bytes) {
    if (Path(relative).empty()) return false;
    Mounted()[relative] = std::move(bytes);
    return true;
}

void Content::UnmountAll(const std::string& prefix) {
    auto& files = Mounted();
    // The map is ordered, so names sharing a prefix lie side by side from lower_bound on and the
    // loop can stop at the first mismatch.
    for (auto it = files.lower_bound(prefix); it != files.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
        it = files.erase(it);
}

bool Content::IsMounted(const std::string& relative) { return Mounted().count(relative) != 0; }

}  // namespace engine
