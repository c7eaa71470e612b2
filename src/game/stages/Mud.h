#pragma once

namespace game {

// The mud shell of a find, broken off piece by piece in the chiselling stage. Declared
// here so that finds can refer to it; the workshop stages define it.
class Mud;

}  // namespace game
