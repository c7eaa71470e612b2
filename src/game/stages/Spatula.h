#pragma once

#include "engine/scene/Component.h"

namespace game {

// The spatula of the scraping stage, on the node of its trigger collider (which needs a
// kinematic body: the crust pieces have none). Every collider that enters the trigger
// is handed to the crust of the find the scraping stage (Manager::progresses[1]) is
// working, as one piece met, while that stage is open for contacts; a collider without a
// Scrape, a contact while the stage has no find, is fading in or is ending, is ignored.
class Spatula final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
