// ArtPreparer: rasterises art that waits for its first use on worker threads, so the frame that
// first draws it finds its pixels ready. The frames go on meanwhile (a loading overlay keeps
// animating); done() says when every texture is ready. A texture drawn before its worker got to
// it is rasterised by the drawing thread as usual, and never twice. The largest art goes first
// (a large raster is split over the free cores itself). Builds without threads (WebAssembly
// without pthreads) rasterise one texture per Poll() call instead.
//
// A screen held while its art is prepared must not stay hidden for long (the player would think
// the tap was lost, and the frames go on meanwhile): once Poll() has been asked for longer than
// the preparer's patience, the polling thread joins the work and Poll() returns when it is done.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

class ArtPreparer {
public:
    static constexpr std::chrono::milliseconds kPatience{400};

    explicit ArtPreparer(std::vector<Texture> textures, std::chrono::milliseconds patience = kPatience);
    ~ArtPreparer();  // waits for the workers
    ArtPreparer(const ArtPreparer&) = delete;
    ArtPreparer& operator=(const ArtPreparer&) = delete;

    // Call once a frame: true when every texture is rasterised. Past the patience it waits.
    bool Poll();
    bool done() const;
    // Takes textures on the calling thread too, and returns once every one is rasterised.
    void Wait();
    int count() const { return static_cast<int>(textures_.size()); }

private:
    void Work();
    std::vector<Texture> textures_;
    std::atomic<int> next_{0};
    std::atomic<int> finished_{0};
    std::vector<std::thread> workers_;
    std::chrono::steady_clock::time_point deadline_;
};

}  // namespace engine
