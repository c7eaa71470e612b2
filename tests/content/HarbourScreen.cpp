/*
 * Draws a harbour, reads its pixels back and measures them. Initialise has to succeed before
 * anything is drawn. Picture and Covered both go through Draw, which refills one shared buffer, so
 * a caller comparing two frames must copy the first before drawing the second. Covered yields byte
 * offsets that MeanColour can then average over a frame of the same size.
 */
#include "HarbourScreen.h"

#include <cstdlib>

#include "content/PictureFile.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/scene/Node.h"
#include "engine/ui/Graphic.h"

namespace content::test {
namespace {

constexpr int kShade = 12;  // summed over red, green and blue, 0 to 255 each

// `i` is the offset of a pixel's red byte; alpha is not compared. Differences of 4, 4 and 4 sum to
// 12 and still count as alike, while 5, 4 and 4 make 13 and do not.
bool Unlike(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::size_t i) {
    int difference = 0;
    for (int c = 0; c < 3; ++c) difference += std::abs(a[i + c] - b[i + c]);
    return difference > kShade;
}

}  // namespace

HarbourScreen::HarbourScreen(int width, int height)
    : gl_(width, height), width_(width), height_(height) {}

std::string HarbourScreen::Initialise() {
    std::string error;
    // An empty result means success, so a failure that gives no reason needs a text of its own.
    if (!renderer_.Initialise(error)) return error.empty() ? "the renderer did not start" : error;
    return {};
}

const std::vector<std::uint8_t>& HarbourScreen::Draw(Harbour& harbour) {
    renderer_.Render(harbour.engine, width_, height_);
    renderer_.ReadPixels(width_, height_, pixels_);
    return pixels_;
}

const std::vector<std::uint8_t>& HarbourScreen::Picture(Harbour& harbour, const std::string& name) {
    Draw(harbour);
    if (const char* folder = std::getenv("SEAFINDS_TEST_PICTURES")) {
        WritePicture(std::string(folder) + "/" + name + ".png", pixels_, width_, height_,
                     PictureShrink("SEAFINDS_TEST_PICTURE_SHRINK"));
    }
    return pixels_;
}

std::vector<std::size_t> HarbourScreen::Covered(Harbour& harbour, engine::Node& node, ScreenBox box,
                                                bool ownLookOnly) {
    // A copy, not a reference: the second Draw below overwrites the buffer, and the two frames
    // would then always be equal.
    const std::vector<std::uint8_t> shown = Draw(harbour);
    // Hidden by switching off what draws it, not the node: a node switched off leaves
    // its triggers (a find would leave the bath), and a picture must change nothing.
    // Particle effects are left out: one switched off loses its particles.
    std::vector<engine::Component*> looks;
    // The argument only carries the type to collect; the null pointer is never followed.
    const auto gather = [&]<class T>(T*) {
        std::vector<T*> found;
        if (ownLookOnly) {
            node.GetComponents<T>(found);
        } else {
            node.GetComponentsInChildren<T>(found);
        }
        looks.insert(looks.end(), found.begin(), found.end());
    };
    gather(static_cast<engine::MeshRenderer*>(nullptr));
    gather(static_cast<engine::SpriteRenderer*>(nullptr));
    gather(static_cast<engine::LineRenderer*>(nullptr));
    gather(static_cast<engine::Graphic*>(nullptr));
    std::vector<engine::Component*> switched;
    for (engine::Component* look : looks) {
        // What was already off is not recorded, so switching back on below cannot enable something
        // the game had disabled.
        if (!look->Enabled()) continue;
        look->SetEnabled(false);
        switched.push_back(look);
    }
    // The game is not stepped between the two draws, so nothing has moved and the differences come
    // from the hidden looks.
    const std::vector<std::uint8_t> hidden = Draw(harbour);
    for (engine::Component* look : switched) look->SetEnabled(true);
    std::vector<std::size_t> covered;
    // The end row and column are left out, so boxes that share an edge share no pixel. The box has
    // to lie within 0 to 1, as it is not clamped.
    for (int y = static_cast<int>(box.y0 * height_); y < static_cast<int>(box.y1 * height_); ++y) {
        for (int x = static_cast<int>(box.x0 * width_); x < static_cast<int>(box.x1 * width_);
             ++x) {
            // Four bytes a pixel, row by row: at width 720, x 10 and y 2 give 4 * (2 * 720 + 10) =
            // 5800.
            const std::size_t i =
                4 * (static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x));
            if (Unlike(shown, hidden, i)) covered.push_back(i);
        }
    }
    return covered;
}

engine::Vec3 HarbourScreen::MeanColour(const std::vector<std::uint8_t>& frame,
                                       const std::vector<std::size_t>& pixels) {
    // Returning here avoids a division by zero below.
    if (pixels.empty()) return engine::Vec3(0.0f);
    engine::Vec3 sum(0.0f);
    for (const std::size_t i : pixels) sum += engine::Vec3(frame[i], frame[i + 1], frame[i + 2]);
    // Averages and scales from bytes at once: reds of 255 and 0 over two pixels give 255 / 510 =
    // 0.5.
    return sum / (255.0f * static_cast<float>(pixels.size()));
}

int HarbourScreen::Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                             ScreenBox box) const {
    int count = 0;
    for (int y = static_cast<int>(box.y0 * height_); y < static_cast<int>(box.y1 * height_); ++y) {
        for (int x = static_cast<int>(box.x0 * width_); x < static_cast<int>(box.x1 * width_);
             ++x) {
            if (Unlike(a, b,
                       4 * (static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x))))
                ++count;
        }
    }
    return count;
}

}  // namespace content::test
