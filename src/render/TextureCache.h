#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/graphics/Texture2D.h"

namespace render {

// The GPU copies of the engine's textures, keyed by the shared texture. A texture is
// uploaded (its 8-bit RGBA form, every mip level) the first time it is drawn and again
// only when its Version() has moved since; wrap and filter settings are applied when they
// change. An entry whose texture has gone is released by Sweep. A null texture reads as
// the white texture. Current context needed for every call.
class TextureCache {
public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // Makes the 1 x 1 white texture that stands in for none.
    void Create();

    // The GL texture to sample for `texture`, uploading first if it is new or its
    // version has moved. Allocates only when a texture is first seen.
    GLuint Get(const std::shared_ptr<engine::Texture2D>& texture);
    GLuint White() const { return white_; }
    // Releases the GPU copies of textures that no longer exist.
    void Sweep();

    // Uploads of engine textures so far (first uploads and re-uploads).
    std::uint64_t UploadCount() const { return uploads_; }
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<engine::Texture2D> owner;  // identifies the texture; never locked
        GLuint id = 0;
        int width = 0;
        int height = 0;
        int mipCount = 0;
        std::uint64_t version = 0;
        engine::TextureWrap wrap = engine::TextureWrap::Repeat;
        engine::TextureFilter filter = engine::TextureFilter::Trilinear;
        bool sampling = false;  // wrap and filter have been set at least once
    };
    void Upload(const engine::Texture2D& texture, Entry& entry);
    void ApplySampling(const engine::Texture2D& texture, Entry& entry);

    std::unordered_map<const engine::Texture2D*, Entry> entries_;
    GLuint white_ = 0;
    std::uint64_t uploads_ = 0;
};

}  // namespace render
