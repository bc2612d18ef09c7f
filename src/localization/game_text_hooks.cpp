/*
 * Translates a few texts held in the game's image or memory, and shows textures to an installed
 * capture before the game parses them. RegisterGameTextHooks places the hooks for the running
 * image; each one runs the routine it replaces and changes either an argument before the call or
 * guest memory after it. The pt-BR choice is tested at each call, not at registration. The cached
 * prompt address and the capture pointer are the state shared between calls, both held in atomics.
 */
#include "src/localization/game_text_hooks.h"

#include <atomic>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "src/guest_hooks.h"
#include "src/localization/game_text_table.h"
#include "src/localization/ui_text.h"
#include "src/settings.h"

namespace pugil {

// Quotes are overwritten in place, so both sides must have equal byte lengths: "DE NOVO!" has 8
// bytes and takes six spaces to fill the 14 of "ONE MORE TIME!".
const ArcadeQuoteRow ArcadeQuoteTranslation[] = {
    {"LEARN TO FIGHT!", "APRENDA A LUTAR"},
    {"ONE MORE TIME!", "DE NOVO!      "},
};
const size_t kArcadeQuoteRows = sizeof(ArcadeQuoteTranslation) / sizeof(ArcadeQuoteTranslation[0]);

namespace game_text_hooks {

constexpr const char* kSource = "src/localization/game_text_hook";

// Guest address of the copied prompt; 0 means that no copy has been made yet.
std::atomic<uint32_t>& PressStartCache() {
  static std::atomic<uint32_t> cache{0};
  return cache;
}

// The image record must be a compile-time constant, since its addresses are used as template
// arguments.
template <const GameTextHooksImage& Image>
void PlaceAll(uint8_t* base) {
  GuestHook<&WithRecord<Image, &PressStartTextHook>, Image.press_start_prompt>::Place(base);
  GuestHook<&WithRecord<Image, &EntryReaderHook>, Image.entry_report_error>::Place(base);
  GuestHook<&WithRecord<Image, &InitArcadeQuotes>, Image.arcade_quote_init>::Place(base);
  GuestHook<&WithRecord<Image, &ParseTexture>, Image.texture_parse>::Place(base);
}

std::atomic<SelectorTextureCapture>& Capture() {
  static std::atomic<SelectorTextureCapture> capture{nullptr};
  return capture;
}

}  // namespace game_text_hooks

// A successful copy is kept and reused by later calls. A failure returns 0 without being cached,
// so the next call tries again.
uint32_t GuestPressStartText(uint8_t* base) {
  std::atomic<uint32_t>& cache = game_text_hooks::PressStartCache();
  if (const uint32_t cached = cache.load()) return cached;
  const GameTextRow* found = nullptr;
  for (const GameTextRow& row : PtBrGameTextTable().rows) {
    // The row is found by id, not by line and CRC, because the prompt replaced here is the
    // built-in one. Rows that keep the English have an empty text and are passed over.
    if (row.id == "PRESS_START_ACTIVATE" && !row.keep_english) {
      found = &row;
      break;
    }
  }
  if (found == nullptr) return 0;
  vela::system::KernelState* kernel = vela::system::kernel_state();
  if (kernel == nullptr || kernel->memory() == nullptr) return 0;
  const uint32_t copy = kernel->memory()->SystemHeapAlloc(uint32_t(found->text.size()) + 1, 32, 1);
  if (copy != 0) {
    std::memcpy(vela::GuestPtr(base, copy), found->text.c_str(), found->text.size() + 1);
    cache.store(copy);
  }
  return copy;
}

void PressStartTextHook(vela::PPCContext& ctx, uint8_t* base, const GameTextHooksImage&, vela::PPCFunc* replaced) {
  // The address is compared, not the wording, so other texts shown through this routine stay as
  // they are. Without a translated copy, r4 keeps the game's prompt.
  if (ctx.r4.u32 == kBuiltInPressStartText && PtBrTextActive.load()) {
    if (const uint32_t text = GuestPressStartText(base)) ctx.r4.u64 = text;
  }
  replaced(ctx, base);
}

void EntryReaderHook(vela::PPCContext& ctx, uint8_t* base, const GameTextHooksImage&, vela::PPCFunc* replaced) {
  const uint32_t entries = ctx.r3.u32;
  // The flag is read before the call, so the result does not depend on what the report does to it.
  const bool pending = vela::Load8(base, entries + kEntryErrorFlag) != 0;
  replaced(ctx, base);
  if (!pending || !PtBrTextActive.load()) return;
  // Written after the game's routine has run, so that its own message cannot overwrite this one.
  const char* text = LocalizeUiText("Error reading entries.");
  const size_t length = std::strlen(text);
  const uint32_t buffer = vela::Load32(base, entries + kEntryMessageBuffer);
  // 31 bytes and the terminator make 32. A longer translation is dropped whole, not cut, and the
  // game's message stays.
  if (length > kEntryMessageLimit || buffer == 0) return;
  std::memcpy(vela::GuestPtr(base, buffer), text, length + 1);
}

uint32_t TranslateArcadeQuotes(uint8_t* block, size_t size) {
  uint32_t count = 0;
  for (const ArcadeQuoteRow& row : ArcadeQuoteTranslation) {
    // The view looks at the live block, so each row is searched in the text as earlier rows left
    // it.
    const std::string_view text(reinterpret_cast<const char*>(block), size);
    const std::string_view english(row.english);
    const std::string_view portuguese(row.portuguese);
    if (english.empty() || english.size() > size) continue;
    const size_t first = text.find(english);
    if (first == std::string_view::npos) continue;
    // The second search starts one byte after the first hit, so it also finds overlapping repeats.
    // With two hits it is unclear which is the quote, and both are left alone.
    if (first + 1 < size && text.find(english, first + 1) != std::string_view::npos) continue;
    // A longer text would run into the bytes that follow, and a shorter one would leave an English
    // tail.
    if (portuguese.size() != english.size()) continue;
    std::memcpy(block + first, portuguese.data(), portuguese.size());
    ++count;
  }
  return count;
}

void InitArcadeQuotes(vela::PPCContext& ctx, uint8_t* base, const GameTextHooksImage& image,
                      vela::PPCFunc* replaced) {
  // The builder fills the block, so it has to run before there is anything to replace.
  replaced(ctx, base);
  if (!PtBrTextActive.load()) return;
  const uint32_t lines = TranslateArcadeQuotes(vela::GuestPtr(base, image.quote_block), kArcadeQuoteBlockSize);
  spdlog::logger* core = vela::GetLoggerRaw(vela::RegisterLogCategory("core"));
  if (core && core->should_log(spdlog::level::info)) {
    core->log(spdlog::source_loc{game_text_hooks::kSource, __LINE__, "(anonymous namespace)::InitArcadeQuotes"},
              spdlog::level::info, "Language: pt-BR arcade quotes lines={} guest={}", lines, image.label);
  }
}

void SetSelectorTextureCapture(SelectorTextureCapture capture) { game_text_hooks::Capture().store(capture); }

void CaptureSelectorTextures(const uint8_t* data, size_t size) {
  // The pointer is loaded once and the same value is tested and called, so a change made in
  // between cannot turn the call into one through null.
  if (SelectorTextureCapture capture = game_text_hooks::Capture().load()) capture(data, size);
}

void ParseTexture(vela::PPCContext& ctx, uint8_t* base, const GameTextHooksImage&, vela::PPCFunc* replaced) {
  const uint32_t data = ctx.r4.u32;
  // Address 0 means no data: the capture is skipped, but the parser still gets its call.
  if (data != 0) {
    // The size is the game's own word for bytes of a file: only the part that lies in one host run is shown.
    CaptureSelectorTextures(vela::GuestPtr(base, data), vela::ContiguousBytes(data, ctx.r5.u32));
  }
  replaced(ctx, base);
}

// Every image other than title update 023 gets the base image's addresses.
void RegisterGameTextHooks(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    game_text_hooks::PlaceAll<kGameTextHooksTu023>(base);
  } else {
    game_text_hooks::PlaceAll<kGameTextHooksBase013>(base);
  }
}

}  // namespace pugil
