// Content: where authored files live, and reading them. Files built at run time (a generated
// board's scene, solution and picture) can be mounted in memory under a content path; readers
// then find them as if they were in the folder.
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

    // Serves `bytes` as the content file `relative` (a path Path accepts) until unmounted; a
    // mounted file hides a file of the same name in the folder. Main thread only.
    static bool Mount(const std::string& relative, std::string bytes);
    // Forgets every mounted file whose path starts with `prefix`.
    static void UnmountAll(const std::string& prefix);
    static bool IsMounted(const std::string& relative);
};

}  // namespace engine
