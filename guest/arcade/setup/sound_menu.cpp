// The sound settings and sound test menu: nine rows (three two-valued settings, two sound tests, two
// levels, the defaults and the exit), run and drawn once per frame.
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/setup/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace sound_menu_detail {

using namespace arcade::fight;

// The settings record (address in r3).
inline constexpr uint32_t kOutput = 0x18, kLevelACopy = 0x1B, kLevelBCopy = 0x1C, kSetting1 = 0x25, kSetting2 = 0x26;
// Work RAM.
inline constexpr uint32_t kEntered = 0x0E, kRow = 0x12, kMuteSetting = 0x38F;
// Globals.
inline constexpr uint32_t kFirstTest = 0x83C19C00u, kSecondTest = 0x83C19BFCu;
inline constexpr uint32_t kLevelA = 0x83CA6C8Eu, kLevelB = 0x83CA6C8Au, kLevelBCopy2 = 0x83CA6C8Bu;
// The levels last sent to the sound side; a level command goes out from a level row only when the
// level differs from its copy here.
inline constexpr uint32_t kSentA = 0x83C19BFBu, kSentB = 0x83C19BFAu;
inline constexpr uint32_t kPressed = 0x83C13428u, kTestButton = 0x10;
// The nine label addresses take 36 bytes, 0x83A2DBCC to 0x83A2DBF0, and end where the second
// test's codes start.
inline constexpr uint32_t kFirstCodes = 0x83A2DE10u, kSecondCodes = 0x83A2DBF0u, kLabels = 0x83A2DBCCu;
// The counts bound the test numbers, 0 to 71 and 0 to 269, and so also the code table lookups made
// with them.
inline constexpr uint32_t kFirstCount = 72, kSecondCount = 270, kLevels = 16, kLevelMask = 0x0F;
inline constexpr uint32_t kRows = 9, kBothSides = 3;
// As a 64-bit register value this is sign-extended; its low 16 bits are 0xFF00.
inline constexpr uint64_t kSilence = uint64_t(int64_t(-256));
inline constexpr uint32_t kCallbackFloats[] = {0x82000C14u, 0x82000C3Cu, 0x82004A5Cu};

// The values index the label table, the value texts and their heights, so the order must match all
// three. Rows 0 to 6 show a value, while the defaults and exit rows have only a label.
enum Row : uint16_t { kOutputRow, kSetting1Row, kSetting2Row, kFirstTestRow, kSecondTestRow, kLevelARow, kLevelBRow,
                      kDefaultsRow, kExitRow };

// Drawing.
inline constexpr uint32_t kTextScale = 0x82005328u;
inline constexpr uint32_t kTitle = 0x82006D60u, kTitleX = 0x82006A2Cu, kTitleY = 0x82006A4Cu;
inline constexpr uint32_t kLabelX = 0x82006C58u, kValueX = 0x82006888u;
// Label i is drawn at 156 + 24 * i, from 156 for the first row to 348 for the last.
inline constexpr double kLabelTop = 156, kLabelStep = 24;
inline constexpr uint32_t kCursorLabel = 1, kCursorValue = 3, kOtherRow = 7, kTitleColour = 3;
inline constexpr uint32_t kValueY[] = {0x82006D50u, 0x82000E00u, 0x82006D40u, 0x82004B5Cu,
                                       0x82006D34u, 0x82004B20u, 0x82004B18u};
inline constexpr uint32_t kOutputOff = 0x82006D54u, kOutputOn = 0x82006D44u;
inline constexpr uint32_t kTextA = 0x82006BE0u, kTextB = 0x82006B60u;
inline constexpr uint32_t kTestFormat = 0x82006D38u, kLevelFormat = 0x82004B74u;
// Five bytes are copied whatever the text holds, so a text and its terminator must fit in five.
inline constexpr uint32_t kLevelLowest = 0x82006D2Cu, kLevelHighest = 0x82006D24u, kFixedTextSize = 5;
inline constexpr uint32_t kBufferSize = 16;

inline float FloatAt(uint8_t* base, uint32_t at) { return vela::LoadFloat(base, GA(at)); }

// Bundles what one run of the menu needs: the call context, the settings record and two text
// buffers in the guest stack frame. It must not outlive that frame.
struct Menu {
  Caller& call;
  vela::PPCContext& ctx;
  uint8_t* base;
  uint32_t settings;
  uint32_t format_buffer, display_buffer;

  uint8_t Setting(uint32_t off) const { return vela::Load8(base, settings + off); }
  void SetSetting(uint32_t off, uint8_t v) const { vela::Store8(base, settings + off, v); }
  // Gives the routine the current value and the number of choices and returns the new value;
  // storing it is left to the caller.
  uint32_t Step(uint32_t routine, uint32_t value, uint32_t count) const {
    return call(routine, {value, count, kBothSides});
  }
  void Request(uint64_t code) const { call(addr::SoundCmd_Request, {0, code, 0, 0}); }

  void Text(uint32_t colour, uint32_t text, double x, double y) const {
    ctx.r6.u64 = colour;
    ctx.r7.u64 = text;
    ctx.f1.f64 = x;
    ctx.f2.f64 = y;
    ctx.f3.f64 = FloatAt(base, kTextScale);
    call(addr::ArcadeText_Draw);
  }
  // A number formatted into the display buffer.
  uint32_t Formatted(uint32_t format, uint32_t value) const {
    // Clearing first leaves no characters of a longer earlier number behind. The display buffer is
    // shared with the fixed texts, so a returned text has to be drawn before the next one is made.
    for (uint32_t i = 0; i < kBufferSize; ++i) vela::Store8(base, format_buffer + i, 0);
    call(addr::FormatString, {format_buffer, GA(format), value});
    call(addr::NativeSvc_CopyText, {format_buffer, display_buffer});
    return display_buffer;
  }
  uint32_t Fixed(uint32_t text) const {
    for (uint32_t i = 0; i < kFixedTextSize; ++i) vela::Store8(base, display_buffer + i, vela::Load8(base, GA(text) + i));
    return display_buffer;
  }
  // Numbers are shown in reverse of the stored level: 1 shows 14 and 14 shows 1. The two ends, 0
  // and 15, have fixed texts instead.
  uint32_t Level(uint8_t level) const {
    if (level == 0) return Fixed(kLevelLowest);
    if (level == kLevels - 1) return Fixed(kLevelHighest);
    return Formatted(kLevelFormat, kLevels - 1 - level);
  }
};

}  // namespace sound_menu_detail

// One call handles a frame: first-time set-up, cancel, the cursor step, the action of the selected
// row, leaving, then drawing. A cancel skips the cursor and row work but still reaches the
// drawing.
PPC_FUNC(SoundMenu_Run) {
  using namespace sound_menu_detail;
  Caller call(ctx, base, addr::SoundMenu_Run);
  StackFrame<0x60> frame(ctx, base, 2 * kBufferSize);
  Arc arc(base);
  const Ram ram(arc, base);
  // The settings address is taken from r3 before the first guest call, since calls reuse that
  // register.
  const Menu menu{call, ctx, base, ctx.r3.u32, frame.Local(0), frame.Local(kBufferSize)};

  // Runs once per visit, while the entered word is 0. Copying the current levels into the sent
  // copies keeps the level rows from sending a command before a level changes.
  if (ram.U16(kEntered) == 0) {
    ram.Add16(kEntered, 1);
    vela::Store8(base, GA(kSentA), vela::Load8(base, GA(kLevelA)));
    vela::Store8(base, GA(kSentB), vela::Load8(base, GA(kLevelB)));
    call(addr::NativeSvc_ResetWindows);
    ctx.f1.f64 = FloatAt(base, kCallbackFloats[0]);
    ctx.f2.f64 = FloatAt(base, kCallbackFloats[1]);
    ctx.f3.f64 = FloatAt(base, kCallbackFloats[2]);
    call(addr::NativeSvc_RegisterCallback);
  }

  bool leave = call(addr::Menu_CancelPressed, {1}) != 0;
  if (!leave) {
    const uint16_t old = ram.U16(kRow);
    const uint16_t row = uint16_t(menu.Step(addr::Menu_StepCursorQuiet, old, kRows));
    ram.Set16(kRow, row);
    // Moving off a test row stops that test's sound before the cursor sound is sent. The row moved
    // to is handled in this same call.
    if (row != old) {
      if (old == kFirstTestRow) {
        call(addr::SoundCmd_SendFF05);
      } else if (old == kSecondTestRow) {
        menu.Request(kSilence);
      }
      call(addr::SoundCmd_Send68);
    }
    switch (row) {
      case kOutputRow: {
        const uint8_t before = menu.Setting(kOutput);
        const uint8_t value = uint8_t(menu.Step(addr::Menu_StepByteValue, before, 2));
        menu.SetSetting(kOutput, value);
        // The stream is updated only on a change; the setting itself is stored each time.
        if (value != before) {
          call(addr::Native_SetFlag19F00, {value});
          call(addr::SoundCmd_UpdateStream);
        }
        break;
      }
      case kSetting1Row:
        menu.SetSetting(kSetting1, uint8_t(menu.Step(addr::Menu_StepByteValue, menu.Setting(kSetting1), 2)));
        break;
      case kSetting2Row:
        menu.SetSetting(kSetting2, uint8_t(menu.Step(addr::Menu_StepByteValue, menu.Setting(kSetting2), 2)));
        // Work RAM holds a second copy of this setting, which has to follow the record.
        ram.Set8(kMuteSetting, menu.Setting(kSetting2));
        break;
      case kFirstTestRow:
      case kSecondTestRow: {
        const bool first = row == kFirstTestRow;
        const uint32_t number_at = GA(first ? kFirstTest : kSecondTest);
        const uint16_t number = vela::Load16(base, number_at);
        // The second test's stop is the silence request.
        const auto stop = [&] {
          if (first) {
            call(addr::SoundCmd_SendFF05);
          } else {
            menu.Request(kSilence);
          }
        };
        // Without a confirm, the test button stops the sound and blocks stepping; with neither,
        // the number can step. A confirm plays the chosen number, except that number 0 stops the
        // sound.
        if (call(addr::Menu_ConfirmPressed, {0}) == 0) {
          if ((vela::Load32(base, GA(kPressed)) & kTestButton) == 0) {
            vela::Store16(base, number_at,
                          uint16_t(menu.Step(addr::Menu_StepValueQuiet, number, first ? kFirstCount : kSecondCount)));
          } else {
            stop();
          }
        } else if (number != 0) {
          // The first table holds bytes and the second 16-bit words, so number 10 is at offset 10
          // in one and 20 in the other.
          menu.Request(first ? vela::Load8(base, GA(kFirstCodes) + number)
                             : vela::Load16(base, GA(kSecondCodes) + 2u * number));
        } else {
          stop();
        }
        break;
      }
      case kLevelARow: {
        // The mask keeps the level within 0 to 15: 16 would become 0 and 255 would become 15.
        const uint8_t level = uint8_t(menu.Step(addr::Menu_StepByteValue, vela::Load8(base, GA(kLevelA)), kLevels) &
                                      kLevelMask);
        vela::Store8(base, GA(kLevelA), level);
        // The new level is already stored when the command goes out, as the command is given no
        // level here.
        if (level != vela::Load8(base, GA(kSentA))) {
          vela::Store8(base, GA(kSentA), level);
          call(addr::SoundCmd_SendFF12);
        }
        menu.SetSetting(kLevelACopy, level);
        break;
      }
      case kLevelBRow: {
        const uint8_t level = uint8_t(menu.Step(addr::Menu_StepByteValue, vela::Load8(base, GA(kLevelB)), kLevels) &
                                      kLevelMask);
        vela::Store8(base, GA(kLevelB), level);
        // Level B has two global copies, and both must change together.
        vela::Store8(base, GA(kLevelBCopy2), level);
        if (level != vela::Load8(base, GA(kSentB))) {
          vela::Store8(base, GA(kSentB), level);
          call(addr::SoundCmd_SendFF13);
        }
        menu.SetSetting(kLevelBCopy, level);
        break;
      }
      case kDefaultsRow:
        // Resets both test numbers, settings 1 and 2 and both levels; the output setting keeps its
        // value. Setting 2 is the one whose default is 1.
        if (call(addr::Menu_ConfirmPressed, {1}) != 0) {
          vela::Store16(base, GA(kFirstTest), 0);
          vela::Store16(base, GA(kSecondTest), 0);
          menu.SetSetting(kSetting2, 1);
          ram.Set8(kMuteSetting, 1);
          menu.SetSetting(kSetting1, 0);
          vela::Store8(base, GA(kLevelA), 0);
          menu.SetSetting(kLevelACopy, 0);
          vela::Store8(base, GA(kLevelBCopy2), 0);
          vela::Store8(base, GA(kLevelB), 0);
          menu.SetSetting(kLevelBCopy, 0);
          // Sent after both levels are 0, and without comparing them with the sent copies.
          call(addr::SoundCmd_SendFF12);
          call(addr::SoundCmd_SendFF13);
        }
        break;
      case kExitRow:
        leave = call(addr::Menu_ConfirmPressed, {1}) != 0;
        break;
      default:
        break;
    }
  }
  if (leave) {
    // The sounds are stopped before the return to the main menu. The menu is still drawn once more
    // below.
    call(addr::SoundCmd_ReleaseHeldVoices);
    call(addr::SoundCmd_StopMusic);
    call(addr::Menu_ReturnToMainMenu);
  }

  // The drawing, every call.
  call(addr::ArcadeFloatTable_Get, {1});
  menu.Text(kTitleColour, GA(kTitle), FloatAt(base, kTitleX), FloatAt(base, kTitleY));
  call(addr::ArcadeFloatTable_Get, {0});
  // Read again because the cursor step above may have moved it.
  const uint16_t row = ram.U16(kRow);
  for (uint32_t i = 0; i < kRows; ++i) {
    menu.Text(i == row ? kCursorLabel : kOtherRow, vela::Load32(base, GA(kLabels) + 4 * i), FloatAt(base, kLabelX),
              kLabelTop + kLabelStep * i);
  }
  // Setting 2 uses the two texts the other way round: 0 shows text A for setting 1 but text B for
  // setting 2. The four zeros are filled in by the loop below.
  const uint32_t values[] = {
      GA(menu.Setting(kOutput) == 0 ? kOutputOff : kOutputOn),
      GA(menu.Setting(kSetting1) == 0 ? kTextA : kTextB),
      GA(menu.Setting(kSetting2) == 0 ? kTextB : kTextA),
      0, 0, 0, 0,
  };
  for (uint32_t i = 0; i <= kLevelBRow; ++i) {
    uint32_t text = values[i];
    // These texts are built inside the loop because they share one display buffer; building them
    // all first would draw the last text four times.
    if (i == kFirstTestRow) text = menu.Formatted(kTestFormat, vela::Load16(base, GA(kFirstTest)));
    if (i == kSecondTestRow) text = menu.Formatted(kTestFormat, vela::Load16(base, GA(kSecondTest)));
    if (i == kLevelARow) text = menu.Level(vela::Load8(base, GA(kLevelA)));
    if (i == kLevelBRow) text = menu.Level(vela::Load8(base, GA(kLevelB)));
    menu.Text(i == row ? kCursorValue : kOtherRow, text, FloatAt(base, kValueX), FloatAt(base, kValueY[i]));
  }
}

}  // namespace guest
