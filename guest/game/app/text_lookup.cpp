// The user interface's text lookup in the loaded string tables, and the start-up step that chooses the game
// language from the console's and loads the primary string table in it.
#include <cstdint>

#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/app/app_common.h"
#include "guest/game/app/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace text_lookup_detail {

constexpr uint32_t kSecondaryBit = 0x80000000u;
constexpr uint32_t kTextCount = 84;
constexpr uint32_t kTableSize = 132;
constexpr uint32_t kTableTag = 0x82008410u;
constexpr uint32_t kAllocatorCell = 0x84817E70u;
constexpr uint32_t kStringTableAllocator = 0x83A4EDBCu;
constexpr uint32_t kTableName = 0x8200846Cu;
constexpr uint32_t kRequestSize = 36;

// The console's languages (English 1, German 3, French 4, Spanish 5, Italian 6) and the game's index of each.
struct LanguageMap {
  uint32_t console;
  uint32_t game;
};
constexpr LanguageMap kLanguages[] = {{1, 0}, {4, 1}, {3, 2}, {6, 3}, {5, 4}};

uint32_t GameLanguage(uint32_t console) {
  for (const LanguageMap& m : kLanguages) {
    if (m.console == console) return m.game;
  }
  return 0;  // every other language reads English
}

}  // namespace text_lookup_detail

// Text id -> text: bit 31 picks the secondary table (when there is one); a missing table, a language not
// loaded or an index past the count gives the empty string.
PPC_FUNC(StringTable_GetText) {
  namespace d = text_lookup_detail;
  using guest_values::Word;
  const uint32_t id = ctx.r3.u32;
  const uint32_t empty = GA(game_app::kEmptyText);
  uint32_t table = Word(base, game_app::kSecondaryTable);
  uint32_t index = id & ~d::kSecondaryBit;
  if (!(id & d::kSecondaryBit) || !table) {
    table = Word(base, game_app::kPrimaryTable);
    index = id;
  }
  ctx.r3.u64 = empty;
  if (!table) return;
  const uint32_t texts = vela::Load32(base, table + 4 * Word(base, game_app::kLanguage));
  if (!texts || index >= vela::Load32(base, table + d::kTextCount)) return;
  ctx.r3.u64 = vela::Load32(base, texts + 4 * index);
}

// The console's language picks the game's; the primary string table is created in it.
PPC_FUNC(Game_SelectLanguage) {
  namespace d = text_lookup_detail;
  Caller call(ctx, base, addr::Game_SelectLanguage);
  StackFrame<0x50> frame(ctx, base, d::kRequestSize);
  const uint32_t language = d::GameLanguage(call(addr::XGetLanguage));
  guest_values::SetWord(base, game_app::kMemoryTag, game_app::kUntagged);
  const uint32_t request = frame.Local(0);
  vela::Store32(base, request + 0, language);
  vela::Store32(base, request + 4, GA(d::kTableName));
  for (uint32_t i = 0; i < 5; ++i) vela::Store32(base, request + 16 + 4 * i, i);
  call(addr::StringTable_CreatePrimary, {GA(d::kStringTableAllocator), request, 1, GA(d::kTableName)});
  call(addr::Language_Set, {language});
  guest_values::SetWord(base, game_app::kContextStringTable, guest_values::Word(base, game_app::kPrimaryTable));
}

// The primary table from the allocator that the cell names, loaded with the request's languages.
PPC_FUNC(StringTable_CreatePrimary) {
  namespace d = text_lookup_detail;
  const uint32_t cell = ctx.r3.u32, request = ctx.r4.u32, languages = ctx.r5.u32, argument = ctx.r6.u32;
  Caller call(ctx, base, addr::StringTable_CreatePrimary);
  StackFrame<0x50> frame(ctx, base);
  guest_values::SetWord(base, d::kAllocatorCell, cell);
  const uint32_t table = call.At(vela::Load32(base, cell), {d::kTableSize, GA(d::kTableTag)});
  guest_values::SetWord(base, game_app::kPrimaryTable, table);
  if (!table) {
    ctx.r3.s64 = -1;
    return;
  }
  call(addr::StringTable_Load, {table, request, languages, 0, argument});
}

}  // namespace guest
