// The module switches (a keyed switch turned on or off in every module that has switches), the global
// setting word and the game parameter block.
#include <cstdint>

#include "guest/core/image.h"
#include "guest/ui_scripts/files/guest_words.h"
#include "guest/ui_scripts/screen_natives/tasks/tasks.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::script_tasks {

namespace {

using ui_words::Global;

// Changes module switches, the setting word and the parameter block directly in guest memory. A
// switch request passes from Module_SwitchOn or Module_SwitchOff to ModuleSwitch, which follows
// the module's object and record to a switch table, and SwitchTable_SetByKey then edits the
// matching entries. A module without an object or table is skipped, and the result is 1 either
// way. The block natives fetch the block's address anew on each call.
uint32_t ModuleSwitch(uint8_t* base, uint32_t module, uint32_t key, uint32_t on) {
  const uint32_t object = vela::Load32(base, Global(base, kModuleObjectsPtr) + 4 * module);
  if (object != 0) {
    const uint32_t record = vela::Load32(base, object + kModuleRecord);
    if (const uint32_t table = vela::Load32(base, record + kRecordSwitchTable); table != 0) {
      // One key serves for both comparisons, so an entry matches when either of its key words
      // equals it.
      SwitchTable_SetByKey(base, table, key, key, on);
    }
  }
  return 1;
}

}  // namespace

uint32_t SwitchTable_SetByKey(uint8_t* base, uint32_t table, uint32_t key, uint32_t second_key, uint32_t on) {
  const int32_t count = int32_t(vela::Load32(base, table + kSwitchCount));
  const uint32_t entries = vela::Load32(base, table + kSwitchEntries);
  uint32_t changed = 0;
  // The count is signed, so zero or a negative count changes nothing.
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t entry = entries + kSwitchEntrySize * uint32_t(i);
    if (vela::Load32(base, entry + kSwitchKey) != key && vela::Load32(base, entry + kSwitchSecondKey) != second_key) {
      continue;
    }
    const uint32_t flags = vela::Load32(base, entry + kSwitchFlags);
    // Only the kSwitchOn bit moves: flags 0x5 become 0x7 when on and return to 0x5 when off.
    vela::Store32(base, entry + kSwitchFlags, on != 0 ? flags | kSwitchOn : flags & ~kSwitchOn);
    // Counts matching entries, including those already in the requested state.
    ++changed;
  }
  return changed;
}

uint32_t Module_SwitchOn(uint8_t* base, uint32_t module, uint32_t, uint32_t key) {
  return ModuleSwitch(base, module, key, 1);
}

uint32_t Module_SwitchOff(uint8_t* base, uint32_t module, uint32_t, uint32_t key) {
  return ModuleSwitch(base, module, key, 0);
}

}  // namespace guest::script_tasks

namespace guest {

namespace st = script_tasks;

PPC_FUNC(GameSettingWord_Set) { vela::Store32(base, GA(st::kGameSettingWord), ctx.r3.u32); }

PPC_FUNC(GameSettingWord_Reset) {
  vela::Store32(base, GA(st::kGameSettingWord), vela::Load32(base, GA(st::kGameSettingDefault)));
}

PPC_FUNC(ParamBlock_SetVectors) {
  const uint32_t p = vela::Load32(base, GA(st::kParamBlockPtr));
  // Copied as raw words, so the bits at +44 to +59 arrive unaltered at +68 to +83.
  for (uint32_t i = 0; i < 16; i += 4) vela::Store32(base, p + 68 + i, vela::Load32(base, p + 44 + i));
  const float a[6] = {float(ctx.f1.f64), float(ctx.f2.f64), float(ctx.f3.f64),
                      float(ctx.f4.f64), float(ctx.f5.f64), float(ctx.f6.f64)};
  // f1 to f3 go to +84, while f4 to f6 go to both +116 and +132. The words after each triple, at
  // +96, +128 and +144, keep their values.
  for (uint32_t i = 0; i < 3; ++i) {
    vela::StoreFloat(base, p + 84 + 4 * i, a[i]);
    vela::StoreFloat(base, p + 116 + 4 * i, a[3 + i]);
    vela::StoreFloat(base, p + 132 + 4 * i, a[3 + i]);
  }
}

PPC_FUNC(ParamBlock_SetPairs) {
  const uint32_t p = vela::Load32(base, GA(st::kParamBlockPtr));
  const float c = float(ctx.f3.f64), d = float(ctx.f4.f64);
  // The pair f3, f4 is stored twice, at +148 and +156, and both copies must stay equal.
  vela::StoreFloat(base, p + 148, c);
  vela::StoreFloat(base, p + 152, d);
  vela::StoreFloat(base, p + 156, c);
  vela::StoreFloat(base, p + 160, d);
  vela::StoreFloat(base, p + 108, float(ctx.f1.f64));
  vela::StoreFloat(base, p + 112, float(ctx.f2.f64));
}

}  // namespace guest
