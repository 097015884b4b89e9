// Clipboard: the recorded texts and the platform writer.
#include "engine/platform/clipboard.h"

#include "engine/core/log.h"

namespace engine {
namespace {
// Keeps every text set in a history and hands it to an optional platform writer; reads come from
// that history, not from the system clipboard.
struct State {
    Clipboard::Writer writer;
    std::vector<std::string> history;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void Clipboard::SetWriter(Writer writer) { S().writer = std::move(writer); }

bool Clipboard::SetText(const std::string& text) {
    // Recorded before the writer runs, so a refused text is still what GetText returns.
    S().history.push_back(text);
    if (!S().writer) return true;
    if (S().writer(text)) return true;
    Log::Warning("the system clipboard refused the text");
    return false;
}

std::string Clipboard::GetText() { return S().history.empty() ? std::string() : S().history.back(); }

const std::vector<std::string>& Clipboard::History() { return S().history; }

void Clipboard::Reset() {
    S().history.clear();
    S().writer = nullptr;
}

}  // namespace engine
