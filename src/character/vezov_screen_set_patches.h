// The extra fighters' screen-set builders handed to the game's XML parse hook, which runs them on every matching
// text before the game parses it.
#pragma once

namespace pugil::character {

void RegisterVezovScreenSetPatches();

}  // namespace pugil::character
