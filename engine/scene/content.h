// Content: where authored files live, and reading them.
#pragma once

#include <string>

namespace engine {

class Content {
public:
    // The content folder: --content, else $PINSTRING_CONTENT, else the source tree's content/.
    static const std::string& Root();
    static void SetRoot(const std::string& root);
    // Joins a content-relative path onto the root. Refuses paths that climb out of it ("..",
    // absolute paths) by returning an empty string, so content names can never reach other files.
    static std::string Path(const std::string& relative);
    // Reads a content file; false (with a reason) when it is missing or unreadable.
    static bool ReadText(const std::string& relative, std::string& out, std::string& error);
};

}  // namespace engine
