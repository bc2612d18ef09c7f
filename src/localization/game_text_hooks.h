// The game's few English texts that do not come from its text files, shown in Brazilian Portuguese while pt-BR
// is chosen: the built-in press-start prompt, the message of a failed entry read and the arcade win quotes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"

namespace pugil {

struct GameTextHooksImage {
  const char* label;            // short name of the image in the log
  uint32_t press_start_prompt;  // the press-start prompt routine (r4: the prompt text)
  uint32_t entry_report_error;  // the entry list's read-error report (r3: the entry list)
  uint32_t arcade_quote_init;   // the arcade win-quote table builder
  uint32_t quote_block;         // the quote block it fills
  uint32_t texture_parse;       // the game's texture parser (r4: the texture data or 0, r5: its size)
};

inline constexpr GameTextHooksImage kGameTextHooksBase013 = {"base013", 0x823CFB10u, 0x823DB3D0u, 0x8362C0B0u,
                                                             0x84A4AFA0u, 0x823FFDC8u};
inline constexpr GameTextHooksImage kGameTextHooksTu023 = {"tu023", 0x823D00F0u, 0x823DBAB0u, 0x8362C828u,
                                                           0x84A4B4C0u, 0x82400478u};

inline constexpr uint32_t kBuiltInPressStartText = 0x820064A8u;
inline constexpr uint32_t kArcadeQuoteBlockSize = 1158;
inline constexpr uint32_t kEntryErrorFlag = 0xCCC;
inline constexpr uint32_t kEntryMessageBuffer = 0xCDC;
inline constexpr size_t kEntryMessageLimit = 31;

struct ArcadeQuoteRow {
  const char* english;
  const char* portuguese;  // the same length in bytes
};
extern const ArcadeQuoteRow ArcadeQuoteTranslation[];
extern const size_t kArcadeQuoteRows;

void PressStartTextHook(vela::PPCContext& ctx, uint8_t* base, const GameTextHooksImage& image,
                        vela::PPCFunc* replaced);
void EntryReaderHook(vela::PPCContext& ctx, uint8_t* base, const GameTextHooksImage& image, vela::PPCFunc* replaced);
void InitArcadeQuotes(vela::PPCContext& ctx, uint8_t* base, const GameTextHooksImage& image,
                      vela::PPCFunc* replaced);

// The texture parser's hook: shows each texture the game parses to the extra fighters' select screen first.
void ParseTexture(vela::PPCContext& ctx, uint8_t* base, const GameTextHooksImage& image, vela::PPCFunc* replaced);
// Hands a texture file's bytes to the select screen's capture of its selector textures (none installed: nothing).
void CaptureSelectorTextures(const uint8_t* data, size_t size);
using SelectorTextureCapture = void (*)(const uint8_t* data, size_t size);
void SetSelectorTextureCapture(SelectorTextureCapture capture);

// The guest address of the Portuguese press-start prompt, copied into guest memory on first use; 0 when none.
uint32_t GuestPressStartText(uint8_t* base);
// Replaces each quote that occurs exactly once in the block; the number replaced.
uint32_t TranslateArcadeQuotes(uint8_t* block, size_t size);

// Places the four hooks in the running image's function table.
void RegisterGameTextHooks(uint8_t* base, guest::Image image);

}  // namespace pugil
