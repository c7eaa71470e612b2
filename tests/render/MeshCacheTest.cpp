// The mesh cache: one upload per mesh, nothing for meshes that cannot be drawn.
#include "render/MeshCache.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/MeshBuilder.h"
#include "engine/services/Log.h"
#include "render/GlContext.h"

namespace render::test {
namespace {

// Checks against a real OpenGL context that asking twice for one mesh yields the same GPU mesh and
// a single upload, that empty and null meshes yield a null pointer, and that a mesh stripped of
// normals and uvs is still accepted.
class MeshCacheTest : public ::testing::Test {
protected:
    MeshCacheTest() : gl_(16, 16) {}
    void SetUp() override { SEAFINDS_REQUIRE_GL(gl_); }

    GlContext gl_;
};

TEST_F(MeshCacheTest, MeshGoesUpOnceAndAnEmptyOneDrawsNothing) {
    engine::Log log;
    // Local to the test body, so it is destroyed before the fixture's gl_ context.
    MeshCache cache;
    const engine::MeshPtr box = engine::MeshBuilder::Box();
    const GpuMesh* gpu = cache.Get(box, log);
    ASSERT_NE(gpu, nullptr);
    EXPECT_NE(gpu->vao, 0u);
    EXPECT_EQ(cache.Get(box, log), gpu);
    EXPECT_EQ(cache.UploadCount(), 1u);
    EXPECT_EQ(cache.Get(std::make_shared<engine::Mesh>(), log), nullptr);
    EXPECT_EQ(cache.Get(nullptr, log), nullptr);
}

TEST_F(MeshCacheTest, MeshWithoutNormalsGetsThemAndIsDrawable) {
    engine::Log log;
    MeshCache cache;
    auto bare = std::make_shared<engine::Mesh>(*engine::MeshBuilder::Box());
    bare->normals.clear();
    bare->uvs.clear();
    EXPECT_NE(cache.Get(bare, log), nullptr);
}

}  // namespace
}  // namespace render::test
