// Clipboard: the system clipboard behind a thin seam. The window backend plugs in the real one;
// without it (headless runs, tests) text set here is only kept. Every text set is recorded so a
// state dump can show what the player copied.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Clipboard {
public:
    // The platform's writer: true when the text reached the system clipboard.
    using Writer = std::function<bool(const std::string& text)>;

    static void SetWriter(Writer writer);
    // Copies text; false when a system clipboard exists and refused it (the text is still
    // recorded). With no system clipboard it counts as copied.
    static bool SetText(const std::string& text);
    // The last text set, empty before any.
    static std::string GetText();
    static const std::vector<std::string>& History();
    static void Reset();  // tests: forget the record and the writer
};

}  // namespace engine
