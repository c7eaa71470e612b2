/*
 * Maps each engine texture's address to a GL texture and decides on every Get whether the pixels,
 * the sampling settings or neither need sending again. Upload records the shape and version it
 * sent, and ApplySampling runs after it because the minifying filter depends on the stored mip
 * count. Create has to run before White, or Get with null, can return a real texture. Entries hold
 * only weak references, so the cache keeps no texture alive, and Sweep is what removes the entries
 * of those that have gone.
 */
#include "render/TextureCache.h"

namespace render {
namespace {

// Two pointers share an owner when neither orders before the other. This compares ownership rather
// than addresses and needs no lock.
bool SameOwner(const std::weak_ptr<engine::Texture2D>& owner,
               const std::shared_ptr<engine::Texture2D>& texture) {
    return !owner.expired() && !owner.owner_before(texture) && !texture.owner_before(owner);
}

}  // namespace

TextureCache::~TextureCache() {
    for (auto& [texture, entry] : entries_) {
        if (entry.id != 0) glDeleteTextures(1, &entry.id);
    }
    if (white_ != 0) glDeleteTextures(1, &white_);
}

void TextureCache::Create() {
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

GLuint TextureCache::Get(const std::shared_ptr<engine::Texture2D>& texture) {
    if (!texture) return white_;
    // A hit proves only that the address matches; the owner is checked below.
    auto found = entries_.find(texture.get());
    if (found == entries_.end()) {
        found = entries_.emplace(texture.get(), Entry{}).first;
        found->second.owner = texture;
        Upload(*texture, found->second);
    } else if (!SameOwner(found->second.owner, texture)) {
        // The address of a texture that has gone, now holding a new one.
        found->second.owner = texture;
        // The version is not consulted here, because a new texture may carry the same number as
        // the old one. The GL name is reused, and clearing the flag makes the settings apply
        // again.
        found->second.sampling = false;
        Upload(*texture, found->second);
    } else if (found->second.version != texture->Version()) {
        Upload(*texture, found->second);
    }
    Entry& entry = found->second;
    if (!entry.sampling || entry.wrap != texture->Wrap() || entry.filter != texture->Filter()) {
        ApplySampling(*texture, entry);
    }
    return entry.id;
}

void TextureCache::Upload(const engine::Texture2D& texture, Entry& entry) {
    if (entry.id == 0) glGenTextures(1, &entry.id);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int mips = texture.MipCount();
    // A new entry has size 0 x 0 and no mips, so a texture with pixels takes the allocating path
    // first. Later uploads of the same shape overwrite the existing storage.
    const bool sameShape = entry.width == texture.Width() && entry.height == texture.Height() &&
                           entry.mipCount == mips;
    for (int level = 0; level < mips; ++level) {
        const auto data = texture.MipData(level);
        // Rows from the bottom, as OpenGL reads them: texture coordinate v = 0 is row 0.
        if (sameShape) {
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, texture.MipWidth(level),
                            texture.MipHeight(level), GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, texture.MipWidth(level),
                         texture.MipHeight(level), 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        }
    }
    if (!sameShape) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // GL's default maximum level would expect a full chain down to 1 x 1, and a shorter one
        // would be incomplete under a mipmap filter. Three levels give a maximum of 2.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mips > 0 ? mips - 1 : 0);
        entry.sampling = false;  // the filter depends on whether there are mips
    }
    entry.width = texture.Width();
    entry.height = texture.Height();
    entry.mipCount = mips;
    entry.version = texture.Version();
    ++uploads_;
}

void TextureCache::ApplySampling(const engine::Texture2D& texture, Entry& entry) {
    glBindTexture(GL_TEXTURE_2D, entry.id);
    const GLint wrap = texture.Wrap() == engine::TextureWrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Only the minifying filter can use mips, so the magnifying one stays plain nearest or linear.
    const bool mips = entry.mipCount > 1;
    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    switch (texture.Filter()) {
        case engine::TextureFilter::Point:
            minFilter = mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
            magFilter = GL_NEAREST;
            break;
        case engine::TextureFilter::Bilinear:
            minFilter = mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
            break;
        case engine::TextureFilter::Trilinear:
            minFilter = mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
            break;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    entry.wrap = texture.Wrap();
    entry.filter = texture.Filter();
    entry.sampling = true;
}

// Erasing yields the next iterator, so the loop steps forward itself only when it keeps an entry.
// The GL name is deleted first, as Entry does not release it.
void TextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.id != 0) glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render
