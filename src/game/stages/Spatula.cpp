/*
 * Passes what enters the trigger on to the crust of the find being worked, looking up the stage,
 * find and crust afresh at each contact.
 */
#include "game/stages/Spatula.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "game/flow/CollectableObject.h"
#include "game/stages/OuterScrapes.h"
#include "game/stages/Scrape.h"
#include "game/stages/Scraping.h"

namespace game {

void Spatula::OnTriggerEnter(engine::Collider& other) {
    Scraping* stage = Scraping::Of(GetEngine());
    if (stage == nullptr || !stage->AcceptsContacts()) return;
    const CollectableObject* find = stage->currentObject.Get();
    OuterScrapes* crust = find != nullptr ? find->outerScrapes.Get() : nullptr;
    Scrape* piece = other.GetNode().GetComponent<Scrape>();
    // No crust or no Scrape ends here, so RemovePiece gets two real objects.
    if (crust == nullptr || piece == nullptr) return;
    crust->RemovePiece(*piece);
}

}  // namespace game
