// The art as a phone shows it: every view of the game drawn at 720 x 1280. A find shown
// in a view is framed near the middle of the screen, and once a view has been drawn its
// frames allocate nothing. With SEAFINDS_ART_PICTURES set, each view is also written out
// as a picture (see ArtRenderFixture).
#include <gtest/gtest.h>

#include <string>

#include "ArtRenderFixture.h"
#include "ArtViews.h"
#include "render/AllocationCounter.h"

namespace content::art::test {
namespace {

class ArtPictures : public ArtRenderFixture, public ::testing::WithParamInterface<View> {};

// Pixels of the stand-in find's magenta (lit or in shade) inside the middle of the
// screen: the central 70 % across and 15 % to 85 % up.
int FindPixelsNearMiddle(const ArtRenderFixture& fixture) {
    int count = 0;
    for (int y = kPhoneHeight * 15 / 100; y < kPhoneHeight * 85 / 100; y += 2) {
        for (int x = kPhoneWidth * 15 / 100; x < kPhoneWidth * 85 / 100; x += 2) {
            const engine::Color c = fixture.At(x, y);
            if (c.r > 0.3f && c.b > 0.25f && c.g < 0.45f * c.r && c.g < 0.5f * c.b) ++count;
        }
    }
    return count;
}

// Views with a find in the open (in the bath it lies under the green liquid).
bool ShowsAFind(View v) {
    return v != View::Harbour && v != View::Pull && v != View::BathPerfect;
}

}  // namespace

TEST_P(ArtPictures, FramesItsFindAndAllocatesNothingOnceSeen) {
    const View view = GetParam();
    ArtScene scene(engine);
    scene.Show(view);
    Step(40);
    scene.LayLines();
    Picture(std::string("art_") + ViewName(view));

    if (ShowsAFind(view)) {
        EXPECT_GT(FindPixelsNearMiddle(*this), 800)
            << ViewName(view) << ": the find should fill a good part of the middle of the screen";
    } else if (view != View::BathPerfect) {
        EXPECT_EQ(FindPixelsNearMiddle(*this), 0) << ViewName(view) << ": no find is shown here";
    }

    for (int i = 0; i < 3; ++i) {
        Step();
        Draw();
    }
    const std::uint64_t before = render::test::AllocationCount();
    for (int i = 0; i < 10; ++i) {
        Step();
        renderer.Render(engine, kPhoneWidth, kPhoneHeight);
    }
    EXPECT_EQ(render::test::AllocationCount() - before, 0u)
        << ViewName(view) << ": a frame of a view already seen allocates";
}

INSTANTIATE_TEST_SUITE_P(EveryView, ArtPictures, ::testing::ValuesIn(kViews),
                         [](const ::testing::TestParamInfo<View>& param) {
                             return std::string(ViewName(param.param));
                         });

}  // namespace content::art::test
