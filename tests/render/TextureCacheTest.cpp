// The texture cache's bookkeeping: what it uploads, and that a new texture at the address
// of one that has gone is taken for what it is.
#include "render/TextureCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "render/GlContext.h"

namespace render::test {
namespace {

using engine::Texture2D;

class TextureCacheTest : public ::testing::Test {
protected:
    TextureCacheTest() : gl_(16, 16) {}
    void SetUp() override { SEAFINDS_REQUIRE_GL(gl_); }

    GlContext gl_;
};

TEST_F(TextureCacheTest, TextureGoesUpOnFirstSightAndOnEveryNewVersionOnly) {
    TextureCache cache;
    cache.Create();
    auto texture = std::make_shared<Texture2D>(8, 8);
    const GLuint id = cache.Get(texture);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, cache.White());
    EXPECT_EQ(cache.Get(texture), id);
    EXPECT_EQ(cache.UploadCount(), 1u);
    texture->Apply();
    EXPECT_EQ(cache.Get(texture), id) << "the same GL texture, refilled";
    EXPECT_EQ(cache.UploadCount(), 2u);
    EXPECT_EQ(cache.Get(nullptr), cache.White());
    EXPECT_EQ(cache.UploadCount(), 2u);
}

TEST_F(TextureCacheTest, SweepReleasesWhatIsGoneAndKeepsWhatLives) {
    TextureCache cache;
    cache.Create();
    auto kept = std::make_shared<Texture2D>(4, 4);
    auto dropped = std::make_shared<Texture2D>(4, 4);
    cache.Get(kept);
    cache.Get(dropped);
    dropped.reset();
    cache.Sweep();
    EXPECT_EQ(cache.Size(), 1u);
    cache.Get(kept);
    EXPECT_EQ(cache.UploadCount(), 2u) << "the living texture is not sent again";
}

TEST_F(TextureCacheTest, NewTextureAtTheAddressOfAGoneOneIsUploaded) {
    TextureCache cache;
    cache.Create();
    // Both textures live in the same storage, one after the other: same address, same
    // version, different textures.
    alignas(Texture2D) unsigned char storage[sizeof(Texture2D)];
    const auto destroyOnly = [](Texture2D* t) { t->~Texture2D(); };
    std::shared_ptr<Texture2D> first(new (storage) Texture2D(4, 4), destroyOnly);
    cache.Get(first);
    first.reset();
    std::shared_ptr<Texture2D> second(new (storage) Texture2D(4, 4), destroyOnly);
    cache.Get(second);
    EXPECT_EQ(cache.UploadCount(), 2u);
    second.reset();
}

}  // namespace
}  // namespace render::test
