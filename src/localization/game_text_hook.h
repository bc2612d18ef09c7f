// The game text file hook. It stands in the function table in place of the game's whole-file reader. When the
// text-file loader called it, the loaded text is rewritten before the loader cuts it into lines: the Brazilian
// Portuguese translation of the main text file (slot 0) while pt-BR is chosen, and the CPU hints of the local
// lobby's help lines always. A rewritten text goes into a new guest buffer handed back in place of the game's.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace pugil {

struct GameTextHookImage {
  const char* label;        // short name of the image in the log
  uint32_t loader_return;   // the text-file loader's return address after its call of the reader
};

inline constexpr GameTextHookImage kGameTextHookBase013 = {"base013", 0x82439EA4u};
inline constexpr GameTextHookImage kGameTextHookTu023 = {"tu023", 0x8243A614u};

// The hook's work for `image` around `replaced` (the reader's translated body).
void ReadTextTableFor(vela::PPCContext& ctx, uint8_t* base, const GameTextHookImage& image, vela::PPCFunc* replaced);

// The hook entries of the two function tables, each in front of the game's whole-file reader.
PPC_FUNC(ReadTextTable_base013);
PPC_FUNC(ReadTextTable_tu023);

}  // namespace pugil
