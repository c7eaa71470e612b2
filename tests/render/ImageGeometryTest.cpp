// The triangles of user-interface images, without a GPU: how much of the rectangle each
// fill covers, and where sliced borders and tiles go.
#include "render/ImageGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "render/CaseName.h"

namespace render::test {
namespace {

using engine::FillMethod;
using engine::ImageType;
using engine::Rect;
using engine::Vec2;

float Area(const std::vector<StreamVertex>& v) {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vec2 a(v[i].position);
        const Vec2 b(v[i + 1].position);
        const Vec2 c(v[i + 2].position);
        area += 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    return area;
}

struct FillAreaCase {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float expectedShare;  // of the rectangle's area
};

void PrintTo(const FillAreaCase& c, std::ostream* out) {
    *out << c.name;
}

class FillAreaTest : public ::testing::TestWithParam<FillAreaCase> {};

// The rectangle is not square: sweeps are measured on it stretched to a square, so the
// areas are those of the unit square.
TEST_P(FillAreaTest, FillCoversItsShareOfTheRectangle) {
    const FillAreaCase& c = GetParam();
    ImageShape shape;
    shape.type = ImageType::Filled;
    shape.fillMethod = c.method;
    shape.fillOrigin = c.origin;
    shape.fillClockwise = c.clockwise;
    shape.fillAmount = c.amount;
    const Rect rect{{10, 20}, {210, 120}};
    std::vector<StreamVertex> v;
    ImageGeometry::Append(shape, rect, v);
    EXPECT_NEAR(Area(v) / (rect.Width() * rect.Height()), c.expectedShare, 1e-3f);
    for (const StreamVertex& vertex : v) {
        EXPECT_GE(vertex.position.x, rect.min.x - 1e-3f);
        EXPECT_LE(vertex.position.x, rect.max.x + 1e-3f);
        EXPECT_GE(vertex.position.y, rect.min.y - 1e-3f);
        EXPECT_LE(vertex.position.y, rect.max.y + 1e-3f);
        // Texture coordinates follow the position across the rectangle.
        EXPECT_NEAR(vertex.uv.x, (vertex.position.x - rect.min.x) / rect.Width(), 1e-4f);
        EXPECT_NEAR(vertex.uv.y, (vertex.position.y - rect.min.y) / rect.Height(), 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillAreaTest,
    ::testing::Values(
        FillAreaCase{"HorizontalNone", FillMethod::Horizontal, 0, true, 0.0f, 0.0f},
        FillAreaCase{"HorizontalThird", FillMethod::Horizontal, 1, true, 0.3f, 0.3f},
        FillAreaCase{"VerticalHalf", FillMethod::Vertical, 0, true, 0.5f, 0.5f},
        FillAreaCase{"Radial90Half", FillMethod::Radial90, 0, true, 0.5f, 0.5f},
        FillAreaCase{"Radial90Full", FillMethod::Radial90, 3, false, 1.0f, 1.0f},
        FillAreaCase{"Radial180Half", FillMethod::Radial180, 1, true, 0.5f, 0.5f},
        // 45 degrees about the bottom centre from the right: the triangle
        // to the middle of the right edge.
        FillAreaCase{"Radial180Quarter", FillMethod::Radial180, 0, false, 0.25f, 0.125f},
        FillAreaCase{"Radial360Quarter", FillMethod::Radial360, 0, true, 0.25f, 0.25f},
        FillAreaCase{"Radial360Eighth", FillMethod::Radial360, 2, false, 0.125f, 0.125f},
        FillAreaCase{"Radial360ThreeQuarters", FillMethod::Radial360, 3, true, 0.75f, 0.75f},
        FillAreaCase{"Radial360Full", FillMethod::Radial360, 1, false, 1.0f, 1.0f}),
    CaseName());

TEST(ImageGeometryTest, RectangleWithoutAreaAddsNothing) {
    ImageShape shape;
    std::vector<StreamVertex> v;
    ImageGeometry::Append(shape, {{10, 10}, {10, 50}}, v);
    ImageGeometry::Append(shape, {{10, 10}, {50, 10}}, v);
    ImageGeometry::Append(shape, {{10, 10}, {0, 0}}, v);
    EXPECT_TRUE(v.empty());
}

TEST(ImageGeometryTest, SlicedCornersKeepTheirSizeAndShrinkTogetherWhenTooBig) {
    ImageShape shape;
    shape.type = ImageType::Sliced;
    shape.textureSize = {32, 32};
    shape.border = {8, 8, 8, 8};
    shape.pixelsPerUnit = {2, 2};  // a border of 8 texels is 16 pixels
    std::vector<StreamVertex> v;
    ImageGeometry::Append(shape, {{0, 0}, {200, 100}}, v);
    ASSERT_EQ(v.size(), 9u * 6u);
    // The lower-left corner quad: 16 x 16 pixels showing the texture's first quarter.
    EXPECT_EQ(v[2].position.x, 16.0f);
    EXPECT_EQ(v[2].position.y, 16.0f);
    EXPECT_FLOAT_EQ(v[2].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(v[2].uv.y, 0.25f);

    v.clear();
    ImageGeometry::Append(shape, {{0, 0}, {20, 100}}, v);  // 32 pixels of border in 20
    float widest = 0.0f;
    for (const StreamVertex& vertex : v) widest = std::max(widest, vertex.position.x);
    EXPECT_EQ(widest, 20.0f);
    EXPECT_EQ(v[2].position.x, 10.0f) << "each side gets half";
}

TEST(ImageGeometryTest, TiledRepeatsTheTextureAtItsSizeAndCutsTheLastTiles) {
    ImageShape shape;
    shape.type = ImageType::Tiled;
    shape.textureSize = {10, 10};
    shape.pixelsPerUnit = {3, 3};  // 30-pixel tiles
    std::vector<StreamVertex> v;
    ImageGeometry::Append(shape, {{0, 0}, {75, 30}}, v);
    ASSERT_EQ(v.size(), 3u * 6u) << "two whole tiles and half of one";
    EXPECT_FLOAT_EQ(v[12 + 2].position.x, 75.0f);
    EXPECT_FLOAT_EQ(v[12 + 2].uv.x, 0.5f);
}

TEST(ImageGeometryTest, ImagesWithoutTextureDrawSlicedAndTiledAsOneQuad) {
    for (const ImageType type : {ImageType::Sliced, ImageType::Tiled}) {
        ImageShape shape;
        shape.type = type;
        shape.border = {4, 4, 4, 4};
        std::vector<StreamVertex> v;
        ImageGeometry::Append(shape, {{0, 0}, {100, 100}}, v);
        EXPECT_EQ(v.size(), 6u);
    }
}

}  // namespace
}  // namespace render::test
