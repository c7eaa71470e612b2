#pragma once

#include <vector>

#include "app/inspector/ComponentFields.h"

namespace app::inspector {

// The tables, kept side by side: the engine's common components (EngineFieldTables.cpp)
// and the game's (GameFieldTables.cpp). To show a new component type, add its table
// there: one line per public tuning field, in the order of its header.
std::vector<ComponentTable> EngineFieldTables();
std::vector<ComponentTable> GameFieldTables();

}  // namespace app::inspector
