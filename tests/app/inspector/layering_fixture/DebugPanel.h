// Stands for an engine or game header that wrongly draws with ImGui: the layering check
// must refuse this folder.
#pragma once
#include <imgui.h>
