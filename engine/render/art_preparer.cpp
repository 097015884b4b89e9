// ArtPreparer: a few worker threads take the textures in turn and rasterise them.
#include "engine/render/art_preparer.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {
namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

constexpr int kMaxWorkers = 4;

}  // namespace

ArtPreparer::ArtPreparer(std::vector<Texture> textures, std::chrono::milliseconds patience)
    : textures_(std::move(textures)), deadline_(std::chrono::steady_clock::now() + patience) {
    // The largest first: the last to finish is then a small one.
    std::stable_sort(textures_.begin(), textures_.end(), [](const Texture& a, const Texture& b) {
        return static_cast<long>(a.width()) * a.height() > static_cast<long>(b.width()) * b.height();
    });
    if (!kThreads || textures_.empty()) return;
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    int workers = std::clamp(std::min(cores - 1, static_cast<int>(textures_.size())), 1, kMaxWorkers);
    try {
        for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
    } catch (const std::exception& e) {
        // No thread to be had: Poll rasterises on the calling thread instead.
        Log::Warning(std::string("Art is rasterised on the main thread: ") + e.what());
    }
}

ArtPreparer::~ArtPreparer() {
    // Whatever is left is not needed any more: the workers stop after their current texture.
    next_.store(static_cast<int>(textures_.size()));
    for (std::thread& t : workers_) t.join();
}

void ArtPreparer::Work() {
    for (;;) {
        int i = next_.fetch_add(1);
        if (i >= static_cast<int>(textures_.size())) return;
        textures_[static_cast<size_t>(i)].data();  // rasterises it, or waits for whoever does
        finished_.fetch_add(1);
    }
}

bool ArtPreparer::Poll() {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline_) {
        Wait();
        return true;
    }
    if (workers_.empty()) {
        int i = next_.fetch_add(1);
        if (i < static_cast<int>(textures_.size())) {
            textures_[static_cast<size_t>(i)].data();
            finished_.fetch_add(1);
        }
    }
    return done();
}

void ArtPreparer::Wait() {
    const int n = static_cast<int>(textures_.size());
    for (int i = next_.fetch_add(1); i < n; i = next_.fetch_add(1)) {
        textures_[static_cast<size_t>(i)].data();
        finished_.fetch_add(1);
    }
    // Those the workers took: asking for the pixels waits for whoever rasterises them.
    for (const Texture& t : textures_) t.data();
}

bool ArtPreparer::done() const { return finished_.load() >= static_cast<int>(textures_.size()); }

}  // namespace engine
