// The elements of the current screen, as the game's screen natives reach them: found under the hash of their
// names from the screen-stack object, coloured, marked as changed, given texts, and sent events.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/game/natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::game_natives {

class ScreenElements {
 public:
  // The flag bit that marks an element whose colour changed.
  static constexpr uint32_t kColourChanged = 0x20;

  ScreenElements(Caller& call, const uint8_t* base, uint32_t stack) : call_(call), base_(base), stack_(stack) {}

  uint32_t Hash(uint32_t name) { return call_(addr::HashName, {name}); }
  // The element named by a string at a guest address of the running image, or 0.
  uint32_t Find(uint32_t name) { return call_(addr::UIObject_FindChild, {stack_, Hash(name)}); }
  // The same for a name of the executable's data given by its image A address.
  uint32_t FindNamed(uint32_t name) { return Find(GA(name)); }
  // The element named by entry i of one of the executable's name-pointer tables.
  uint32_t FindListed(uint32_t table, uint32_t i) { return Find(vela::Load32(base_, GA(table) + 4 * i)); }
  void Colour(uint32_t element, uint32_t colour) { call_(addr::MakeColorVec4, {element, colour}); }
  void Mark(uint32_t element) { call_(addr::SetFlagBits112, {element, kColourChanged}); }
  void ColourMarked(uint32_t element, uint32_t colour) {
    Colour(element, colour);
    Mark(element);
  }
  void SetText(uint32_t element, uint32_t text) { call_(addr::UIText_SetText, {element, text, 1}); }
  // A user-interface event named by a string of the executable's data.
  void Event(uint32_t name) { call_(addr::CallRegisteredHook, {Hash(GA(name)), 0, 0}); }

 private:
  Caller& call_;
  const uint8_t* base_;
  uint32_t stack_;
};

}  // namespace guest::game_natives
