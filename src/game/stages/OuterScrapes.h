#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class Scrape;

// The crust of a find (the find's `outerScrapes`): the pieces still on it and those the
// spatula has flung off, both lists set up in the scene (`cleanedScrapes` empty). The
// lists refer to piece nodes the scene owns; a flung piece's node is destroyed 2 s later
// and its entries then read as none.
class OuterScrapes final : public engine::Component {
public:
    std::vector<engine::Ref<Scrape>> scrapes;         // still on the find
    std::vector<engine::Ref<Scrape>> cleanedScrapes;  // flung off by the spatula, in order

    // One piece met by the spatula. A piece that is not in `scrapes` (met before, or
    // another find's) changes nothing at all. Otherwise it moves from `scrapes` to
    // `cleanedScrapes`, is thrown, and the scraping stage (Manager::progresses[1]) gets
    // cleaned / (cleaned + still on) in single precision as its completion test. The
    // piece scrapes as it goes (one Scrape sound per piece).
    void RemovePiece(Scrape& scrape);
    // Throws every piece still in `scrapes`, in list order. They stay listed there and
    // are not counted as cleaned. One Scrape sound for the lot, if any piece went.
    void RemoveAll();
};

}  // namespace game
