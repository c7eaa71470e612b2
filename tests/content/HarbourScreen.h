#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "HarbourFixture.h"
#include "engine/core/Math.h"
#include "render/GlContext.h"
#include "render/Renderer.h"

namespace engine {
class Node;
}

namespace content::test {

// A box of the screen as fractions of its width and height, from the top-left corner (the
// order the renderer reads pixels back in).
struct ScreenBox {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 1.0f;
    float y1 = 1.0f;
};

// The screen a harbour is drawn on: a hidden window of the harbour's size with the
// renderer, in SDL's offscreen driver. Draw reads the frame back (RGBA rows from the top).
// With SEAFINDS_TEST_PICTURES set to a folder, Picture also writes the frame there as
// <name>.png (at 1/n of its size with SEAFINDS_TEST_PICTURE_SHRINK = n), for a person to
// look at.
class HarbourScreen {
public:
    HarbourScreen(int width, int height);

    render::test::GlContext& Context() { return gl_; }
    // The renderer's set-up; empty when it is ready, else why not.
    std::string Initialise();

    const std::vector<std::uint8_t>& Draw(Harbour& harbour);
    const std::vector<std::uint8_t>& Picture(Harbour& harbour, const std::string& name);

    // The pixels of `box` (byte offsets into a frame) whose colour changes by more than a
    // shade when what draws `node` and its descendants (meshes, sprites, lines, interface
    // graphics; not particle effects) is switched off: what it covers on the screen. The
    // game is left as it was.
    // With `ownLookOnly`, only what draws `node` itself (a find without its mud and crust).
    std::vector<std::size_t> Covered(Harbour& harbour, engine::Node& node, ScreenBox box = {},
                                     bool ownLookOnly = false);
    // The mean colour of `pixels` (byte offsets) in `frame`, 0 to 1; black when empty.
    static engine::Vec3 MeanColour(const std::vector<std::uint8_t>& frame,
                                   const std::vector<std::size_t>& pixels);
    // The pixels of `box` whose colour differs by more than a shade between two frames.
    int Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                  ScreenBox box = {}) const;

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    render::test::GlContext gl_;  // first: outlives the renderer
    render::Renderer renderer_;
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace content::test
