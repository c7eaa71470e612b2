/*
 * Counts clicks and reflects the total in the label's wording and the image's colour, odd totals
 * showing pressed_ and even ones idle_.
 */
#include "render/testscene/ClickCounter.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace render {

void ClickCounter::OnClick() {
    ++clicks_;
    if (engine::Text* label = label_.Get()) {
        label->SetText("Tapped " + std::to_string(clicks_) + (clicks_ == 1 ? " time" : " times"));
    }
    if (engine::Image* image = image_.Get()) image->SetColor(clicks_ % 2 == 1 ? pressed_ : idle_);
}

}  // namespace render
