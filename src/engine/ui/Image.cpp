/*
 * Checks an image's fill and border settings before they are stored. The range of the fill origin
 * depends on the fill method, so SetFillMethod and SetFillOrigin both ask MaxFillOrigin and
 * together keep the stored pair valid. Set the method first, since an origin is judged against the
 * method held at that moment.
 */
#include "engine/ui/Image.h"

#include <cmath>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

const char* ToString(FillMethod method) {
    switch (method) {
        case FillMethod::Horizontal:
            return "Horizontal";
        case FillMethod::Vertical:
            return "Vertical";
        case FillMethod::Radial90:
            return "Radial90";
        case FillMethod::Radial180:
            return "Radial180";
        case FillMethod::Radial360:
            return "Radial360";
    }
    return "?";
}

}  // namespace

void Image::SetFillAmount(float amount) {
    // NaN is replaced before the clamp because it compares false with both bounds.
    fillAmount_ = std::isnan(amount) ? 0.0f : Clamp(amount, 0.0f, 1.0f);
}

int Image::MaxFillOrigin(FillMethod method) {
    return method == FillMethod::Horizontal || method == FillMethod::Vertical ? 1 : 3;
}

void Image::SetFillMethod(FillMethod method) {
    fillMethod_ = method;
    // Going from Radial360 to Vertical, origin 3 becomes 0 since 3 > 1, while origin 1 is kept and
    // now means top instead of right.
    if (fillOrigin_ > MaxFillOrigin(method)) fillOrigin_ = 0;
}

void Image::SetFillOrigin(int origin) {
    if (origin < 0 || origin > MaxFillOrigin(fillMethod_)) {
        GetEngine().Log().Error("Image on node '" + GetNode().Name() + "': fill origin " +
                                std::to_string(origin) + " is not one of " + ToString(fillMethod_) +
                                " (0 to " + std::to_string(MaxFillOrigin(fillMethod_)) +
                                "); using 0");
        fillOrigin_ = 0;
        return;
    }
    fillOrigin_ = origin;
}

void Image::SetBorder(Vec4 leftBottomRightTop) {
    const Vec4 b = leftBottomRightTop;
    // One non-finite side refuses all four, so the border is never half updated.
    if (!(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.z) && std::isfinite(b.w))) {
        GetEngine().Log().Error("Image on node '" + GetNode().Name() +
                                "': slice border is not finite; keeping the old one");
        return;
    }
    // Negative widths become 0 side by side: (4, -2, 4, 4) is stored as (4, 0, 4, 4).
    border_ = glm::max(b, Vec4(0.0f));
}

}  // namespace engine
