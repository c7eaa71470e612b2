#pragma once

#include <memory>
#include <utility>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Texture2D;

enum class ImageType {
    Simple,  // the texture stretched over the rectangle
    Sliced,  // nine-slice: corners kept at their size, edges and centre stretched
    Tiled,   // the texture repeated at its own size
    Filled,  // the part given by the fill amount, method and origin
};

enum class FillMethod {
    Horizontal,  // origin 0 left, 1 right: the fill grows from that edge
    Vertical,    // origin 0 bottom, 1 top
    Radial90,    // origin 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right: a
                 // quarter sweep about that corner
    Radial180,   // origin 0 bottom, 1 left, 2 top, 3 right: a half sweep about the centre
                 // of that edge
    Radial360,   // origin 0 bottom, 1 right, 2 top, 3 left: a full sweep about the centre,
                 // starting at that side
};

// A user-interface image: an optional texture (none draws a plain rectangle of the
// colour) tinted by its colour, drawn in one of four ways. The enabled flag
// (Component::SetEnabled) shows and hides it; while hidden it also catches no pointer.
// An image with raycastTarget catches pointer events over its rectangle (see
// EventSystem), whatever its colour, alpha or fill.
class Image final : public Graphic {
public:
    Image() : Graphic(Color::White()) {}

    ImageType Type() const { return type_; }
    void SetType(ImageType type) { type_ = type; }

    // Share of the image shown when Filled, always within [0, 1]: values above 1 give 1,
    // below 0 (and NaN) give 0.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    FillMethod GetFillMethod() const { return fillMethod_; }
    // A new method keeps the origin when it is valid for it, else the origin becomes 0.
    void SetFillMethod(FillMethod method);
    // See FillMethod for what each origin means; an origin the method does not have is
    // refused with a logged error and 0 is used.
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    // Direction of the radial sweeps, seen on the screen.
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }

    // Sliced: the texture's border widths in texture pixels (left, bottom, right, top);
    // the corners are drawn one canvas unit per texture pixel. Tiled draws tiles at
    // that size too.
    Vec4 Border() const { return border_; }
    void SetBorder(Vec4 leftBottomRightTop);

    // Whether it catches pointer events.
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool catches) { raycastTarget_ = catches; }

    // Shared with other images and materials; none draws the colour alone.
    const std::shared_ptr<Texture2D>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture2D> texture) { texture_ = std::move(texture); }

    // Highest origin index a fill method has.
    static int MaxFillOrigin(FillMethod method);

private:
    ImageType type_ = ImageType::Simple;
    float fillAmount_ = 1.0f;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    Vec4 border_{0.0f};
    bool raycastTarget_ = true;
    std::shared_ptr<Texture2D> texture_;
};

}  // namespace engine
