// The frame's phases split its time: art rasterised before the render phase (a Start that makes
// a first frame's art) is the frame's raster time and nobody else's, and the raster list names
// only what the frame's own thread made.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/frame_profile.h"

using engine::FrameProfile;

TEST(FrameProfileTest, RasterOutsideTheRenderPhaseIsTakenFromUpdateAndRasterInsideFromDraw) {
    const struct Case {
        const char* name;
        double before, during;  // raster ms before the render phase and within it
        double update, draw;    // what is left for the other phases
    } cases[] = {
        {"none", 0, 0, 12, 8},
        {"in a Start", 5, 0, 7, 8},
        {"while drawing", 0, 3, 12, 5},
        {"both", 5, 3, 7, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameProfile::Begin();
        FrameProfile::Add(FrameProfile::Raster, c.before);
        FrameProfile::SetRendering(true);
        FrameProfile::Add(FrameProfile::Raster, c.during);
        FrameProfile::SetRendering(false);
        FrameProfile::End(20, 0, 8);
        const FrameProfile::Frame& f = FrameProfile::last();
        EXPECT_DOUBLE_EQ(f.phase[FrameProfile::Raster], c.before + c.during);
        EXPECT_DOUBLE_EQ(f.phase[FrameProfile::Update], c.update);
        EXPECT_DOUBLE_EQ(f.phase[FrameProfile::Draw], c.draw);
    }
}

TEST(FrameProfileTest, OnlyTheFramesThreadsRastersAreListed) {
    FrameProfile::Begin();
    FrameProfile::NoteRaster("art/mine.svg", 64, 32);
    std::thread([] { FrameProfile::NoteRaster("art/worker.svg", 16, 16); }).join();
    FrameProfile::End(1, 0, 1);
    ASSERT_EQ(FrameProfile::last().rasterised.size(), 1u);
    EXPECT_EQ(FrameProfile::last().rasterised[0], "art/mine.svg 64x32");
    FrameProfile::Begin();
    FrameProfile::End(1, 0, 1);
    EXPECT_TRUE(FrameProfile::last().rasterised.empty());
}
