// Content paths.
#include "engine/scene/content.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {
namespace {
// Maps content-relative names to paths under one root folder and reads files there. The root is
// chosen on first use and SetRoot replaces it. Path signals refusal with an empty string, which
// ReadText turns into an error message.
std::string& RootStorage() {
    static std::string root = [] {
        if (const char* env = std::getenv("PINSTRING_CONTENT"); env && *env) return std::string(env);
        return std::string(PINSTRING_SOURCE_DIR) + "/content";
    }();
    return root;
}
}  // namespace

const std::string& Content::Root() { return RootStorage(); }
void Content::SetRoot(const std::string& root) { RootStorage() = root; }

std::string Content::Path(const std::string& relative) {
    if (relative.empty() || relative[0] == '/' || relative[0] == '\\') return {};
    std::stringstream ss(relative);
    std::string part;
    // Only a whole ".." segment is refused: "a/../b" fails even though it stays inside, while
    // "a..b" passes.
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
    // Binary mode keeps the file's line endings as stored.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open content file '" + relative + "'";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace engine
