/*
 * Keeps the count of crust removed from a find. Each piece the spatula meets changes lists, is
 * thrown and updates the share sent to the scraping stage; the sweep of the remainder leaves both
 * lists alone and reports nothing.
 */
#include "game/stages/OuterScrapes.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "game/flow/Manager.h"
#include "game/stages/Scrape.h"
#include "game/stages/Scraping.h"

namespace game {

void OuterScrapes::RemovePiece(Scrape& scrape) {
    const auto listed = std::find_if(scrapes.begin(), scrapes.end(),
                                     [&](const engine::Ref<Scrape>& s) { return s == &scrape; });
    if (listed == scrapes.end()) return;
    scrapes.erase(listed);
    cleanedScrapes.emplace_back(scrape);
    scrape.Throw();
    GetEngine().Sound().Play(engine::SoundCue::Scrape);

    // The piece has already moved, so it counts as cleaned and the sum cannot be zero: 7 cleaned
    // with 3 left gives 7 / 10 = 0.7.
    const float cleaned = static_cast<float>(cleanedScrapes.size());
    const float value = cleaned / static_cast<float>(cleanedScrapes.size() + scrapes.size());
    if (Scraping* stage = Scraping::Of(GetEngine())) stage->CheckComplete(value);
}

void OuterScrapes::RemoveAll() {
    bool flung = false;
    for (const engine::Ref<Scrape>& piece : scrapes) {
        Scrape* s = piece.Get();
        if (s == nullptr || s->Thrown()) continue;
        s->Throw();
        flung = true;
    }
    // One scrape for the whole sweep, not one per piece at once.
    if (flung) GetEngine().Sound().Play(engine::SoundCue::Scrape);
}

}  // namespace game
