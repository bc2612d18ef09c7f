// The two-player button configuration screen, run once per frame by the screen's script: pads join the
// free sides, each side's panel assigns the six attack actions and the no-action step to the eight buttons of
// its user's layout one after the other, every panel shows which buttons carry which action, the prompts
// are coloured, and the screen ends with a confirmation, a cancellation or the default layout.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/natives.h"
#include "guest/game/natives/routines.h"
#include "guest/game/natives/screen_elements.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_button_config_detail {

constexpr uint32_t kButtons = 8, kAttackActions = 6, kActions = 7, kNoAction = 6;
constexpr uint32_t kButtonWords = 0x34;         // the action of buttons 0 to 7 in a user's edit copy
constexpr uint32_t kButtonCodes = 0x82008D58u;  // the base input code of each button
constexpr uint32_t kButtonNames = 0x83A3793Cu;  // the text name of each button
constexpr uint32_t kLabelNames = 0x83A3795Cu;   // the action labels, 7 per side
constexpr uint32_t kAssigningNames = 0x83A37994u, kFinishedNames = 0x83A3799Cu;  // per side
constexpr uint32_t kJoinedScale = 0x8200949Cu;
constexpr uint32_t kJoinPrompts[] = {0x8200947Cu, 0x8200946Cu};
constexpr uint32_t kCompletePrompts[] = {0x82009454u, 0x8200943Cu};
constexpr uint32_t kJoinCue = 0x820090A0u, kConfirmEvent = 0x8200942Cu, kLeaveEvent = 0x8200948Cu;
constexpr uint32_t kScaleNobody = 0x82000AA0u, kScaleJoined = 0x82000A30u;
constexpr uint32_t kShown = 0xFFFFFFFFu, kHidden = 0x00000000u, kComplete = 0xFF895946u, kIncomplete = 0xFF959595u;
constexpr uint32_t kPanels = 376;  // the top screen's panel of side 1, then of side 2
constexpr uint32_t kPanelState = 12, kPanelSelection = 16;
constexpr uint32_t kMenuConfirm = 0, kMenuCancel = 1, kMenuDefaults = 2;
constexpr uint32_t kSameActionLimit = 3, kAssignedForNoAction = 6;
constexpr uint32_t kLabelBytes = 64;
constexpr uint32_t kNoUser = 0xFFFFFFFFu;

uint32_t ButtonWord(uint32_t user, uint32_t button) {
  return game_natives::EditSettings(user) + kButtonWords + 4 * button;
}

// The screen's elements; every colour change here is marked.
class Screen : public game_natives::ScreenElements {
 public:
  using ScreenElements::ScreenElements;
  void Colour(uint32_t element, uint32_t colour) { ColourMarked(element, colour); }
  // The assigning and finished elements of a side, shown and hidden as the side's step says, when both exist.
  void ShowStep(uint32_t side, bool assigning) {
    const uint32_t assigning_element = FindListed(kAssigningNames, side);
    const uint32_t finished_element = FindListed(kFinishedNames, side);
    if (assigning_element == 0 || finished_element == 0) return;
    Colour(assigning ? assigning_element : finished_element, kShown);
    Colour(assigning ? finished_element : assigning_element, kHidden);
  }
};

void PlayJoinCue(Caller& call) { call(addr::Audio_PlayCueById, {call(addr::HashName, {GA(kJoinCue)})}); }

}  // namespace game_button_config_detail

// Whether the layouts of users 0 and 1 both carry every attack action on some button.
PPC_FUNC(UserSettings_ButtonMapsComplete) {
  namespace d = game_button_config_detail;
  for (uint32_t user = 0; user < 2; ++user) {
    for (uint32_t action = 0; action < d::kAttackActions; ++action) {
      bool found = false;
      for (uint32_t b = 0; b < d::kButtons && !found; ++b) found = vela::Load32(base, d::ButtonWord(user, b)) == action;
      if (!found) {
        ctx.r3.u64 = 0;
        return;
      }
    }
  }
  ctx.r3.u64 = 1;
}

PPC_FUNC(UIPanel_SetPadMask) { vela::Store32(base, ctx.r3.u32 + 36, ctx.r4.u32); }

PPC_FUNC(ButtonConfig_Update) {
  namespace d = game_button_config_detail;
  Caller call(ctx, base, addr::ButtonConfig_Update);
  StackFrame<0x60> frame(ctx, base, d::kLabelBytes);

  // Joining.
  const uint32_t joining = call(addr::Input_FindUserPressingJoin);
  const int32_t side1 = game_natives::SideUser(base, 0), side2 = game_natives::SideUser(base, 1);
  if (joining != d::kNoUser && int32_t(joining) != side1 && int32_t(joining) != side2) {
    if (side1 == -1) {
      if (call(addr::Live_RequireSignIn, {0, joining}) != 0) {
        game_natives::SetSideUser(base, 0, int32_t(joining));
        d::PlayJoinCue(call);
        return;
      }
    } else if (side2 == -1) {
      if (call(addr::Live_RequireSignIn, {0, joining}) != 0) {
        d::PlayJoinCue(call);
        game_natives::SetSideUser(base, 1, int32_t(joining));
        return;
      }
    }
  }

  const uint32_t stack = call(addr::UIObject_GetField136, {call(addr::GetGameGlobal847FAF4C)});
  if (stack == 0) return;
  const uint32_t top = call(addr::UIObject_GetSlotValue, {stack});
  if (top == 0) return;
  d::Screen screen(call, base, stack);

  const bool nobody = game_natives::SideUser(base, 0) == -1 && game_natives::SideUser(base, 1) == -1;
  const uint32_t scaled = screen.FindNamed(d::kJoinedScale);
  call(addr::UIElement_SetScalarVector, {scaled},
       {guest_values::Constant(base, nobody ? d::kScaleNobody : d::kScaleJoined)});

  // Leaving: a pad that controls neither side.
  const uint32_t leaving = call(addr::Input_FindUserPressingAccept);
  if (leaving != d::kNoUser && int32_t(leaving) != game_natives::SideUser(base, 0) &&
      int32_t(leaving) != game_natives::SideUser(base, 1)) {
    call(addr::UserSettings_Revert);
    screen.Event(d::kLeaveEvent);
    return;
  }

  for (uint32_t side = 0; side < 2; ++side) {
    const uint32_t prompt = screen.FindNamed(d::kJoinPrompts[side]);
    if (prompt != 0) screen.Colour(prompt, game_natives::SideUser(base, side) == -1 ? d::kShown : d::kHidden);
  }
  const bool complete = call(addr::UserSettings_ButtonMapsComplete) == 1;
  for (uint32_t name : d::kCompletePrompts)
    screen.Colour(screen.FindNamed(name), complete ? d::kComplete : d::kIncomplete);

  for (uint32_t side = 0; side < 2; ++side) {
    const int32_t user = game_natives::SideUser(base, side);
    const uint32_t panel = vela::Load32(base, top + d::kPanels + 4 * side);
    if (user == -1) {
      call(addr::UIObject_SetShown, {panel, 0});
      continue;
    }
    const uint32_t u = uint32_t(user);
    call(addr::UIObject_SetShown, {panel, 1});
    call(addr::UIPanel_SetPadMask, {panel, 1u << (u + 1)});
    const int32_t state = vela::LoadS32(base, panel + d::kPanelState);
    if (state >= 0 && state <= int32_t(d::kNoAction)) {
      const uint32_t action = uint32_t(state);
      bool advanced = false;
      for (uint32_t b = 0; b < d::kButtons; ++b) {
        const uint32_t code = vela::Load32(base, GA(d::kButtonCodes) + 4 * b) + u;
        if (call(addr::Input_IsButtonDown, {code}) == 0) continue;
        uint32_t same = 0, assigned = 0;
        for (uint32_t j = 0; j < d::kButtons; ++j) {
          const uint32_t carried = vela::Load32(base, d::ButtonWord(u, j));
          if (carried == action) ++same;
          if (j < d::kButtons - 1 && carried != d::kNoAction) ++assigned;
        }
        if (same >= d::kSameActionLimit) continue;
        vela::Store32(base, d::ButtonWord(u, b), action);
        if (action != d::kNoAction || assigned == d::kAssignedForNoAction) advanced = true;
      }
      screen.ShowStep(side, true);
      if (advanced) call(addr::UIStateObject_SetState, {panel, action + 1, 0});
    } else {
      if (call(addr::Input_FindUserPressingJoin) == u) {
        const uint32_t selection = vela::Load32(base, panel + d::kPanelSelection);
        if (selection == d::kMenuConfirm) {
          if (call(addr::UserSettings_ButtonMapsComplete) == 1) {
            screen.Event(d::kConfirmEvent);
            return;
          }
        } else if (selection == d::kMenuCancel) {
          call(addr::UserSettings_RevertSides);
          screen.Event(d::kLeaveEvent);
          return;
        } else if (selection == d::kMenuDefaults) {
          d::PlayJoinCue(call);
          call(addr::UserSettings_DefaultButtons, {u});
        }
      }
      screen.ShowStep(side, false);
    }

    // The action labels: the names of the buttons that carry each action, one after the other, cut to fit.
    const uint32_t label = frame.Local(0);
    for (uint32_t k = 0; k < d::kActions; ++k) {
      uint32_t length = 0;
      vela::Store8(base, label, 0);
      for (uint32_t j = 0; j < d::kButtons; ++j) {
        if (vela::Load32(base, d::ButtonWord(u, j)) != k) continue;
        const uint32_t name = vela::Load32(base, GA(d::kButtonNames) + 4 * j);
        const uint32_t text = call(addr::StringTable_GetText, {call(addr::StringTable_FindId, {screen.Hash(name)})});
        for (uint32_t i = 0; length + 1 < d::kLabelBytes; ++i) {
          const uint8_t c = vela::Load8(base, text + i);
          if (c == 0) break;
          vela::Store8(base, label + length++, c);
        }
        vela::Store8(base, label + length, 0);
      }
      const uint32_t element = screen.FindListed(d::kLabelNames, d::kActions * side + k);
      if (element != 0) call(addr::UIText_SetText, {element, label, 1});
    }
  }
}

}  // namespace guest
