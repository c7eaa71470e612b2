#pragma once

namespace game {

// The crust pieces of a find, scraped off in the scraping stage. Declared here so that
// finds can refer to it; the workshop stages define it.
class OuterScrapes;

}  // namespace game
