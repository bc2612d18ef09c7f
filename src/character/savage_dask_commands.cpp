/*
 * Matches stick directions against fixed motion tables and reports the punch that completes one.
 * Both detectors share the stepping code but keep their own table and state, so progress in one
 * does not touch the other. The state must start as zeros and be fed once a frame, since the
 * windows are counted in calls.
 */
#include "src/character/savage_dask_commands.h"

#include <cstring>

namespace pugil {
namespace savage_dask_commands {

struct Motion {
  uint8_t length;
  uint8_t steps[6];
};

constexpr Motion kUppercuts[5] = {
    {3, {2, 4, 6}}, {3, {4, 6, 4}}, {3, {6, 4, 6}}, {3, {2, 6, 2}}, {3, {2, 4, 2}},
};
constexpr Motion kSupers[4] = {
    {6, {4, 6, 2, 4, 6, 2}},
    {4, {6, 4, 6, 4}},
    {5, {4, 6, 2, 4, 2}},
    {5, {4, 6, 4, 6, 2}},
};
constexpr uint8_t kStepWindow = 15;

// One step of a motion: the window runs down while the motion is started; a motion not yet complete advances
// when the direction is its next step. True when the motion is complete.
bool Step(const Motion& motion, uint8_t& progress, uint8_t& timer, uint8_t direction) {
  // The window also runs on a complete motion: a last step on call 0 sets 15, so a punch counts
  // through call 14, and call 15 resets the motion.
  if (progress > 0) {
    --timer;
    if (timer == 0) progress = 0;
  }
  if (progress < motion.length && direction == motion.steps[progress]) {
    ++progress;
    timer = kStepWindow;
  }
  return progress == motion.length;
}

template <class State, size_t N>
bool StepAll(State& state, const Motion (&motions)[N], uint8_t direction, bool punch) {
  for (size_t i = 0; i < N; ++i) {
    // Step comes before the punch test so that motions advance on frames without a punch. Firing
    // clears all progress, or the same inputs could fire twice.
    if (Step(motions[i], state.progress[i], state.timer[i], direction) && punch) {
      std::memset(&state, 0, sizeof(state));
      return true;
    }
  }
  return false;
}

}  // namespace savage_dask_commands

int32_t UppercutCommandDetector(UppercutCommandState& state, uint8_t direction, uint16_t buttons_now,
                                uint16_t buttons_before) {
  const uint16_t pressed = buttons_now & uint16_t(~buttons_before);
  // When several punches go down together the strongest wins: 0x500 gives 2.
  const int32_t strength = (pressed & 0x400) ? 2 : (pressed & 0x200) ? 1 : (pressed & 0x100) ? 0 : -1;
  return savage_dask_commands::StepAll(state, savage_dask_commands::kUppercuts, direction, strength >= 0) ? strength
                                                                                                          : -1;
}

bool SuperCommandDetector(SuperCommandState& state, uint8_t direction, uint16_t buttons_now,
                          uint16_t buttons_before) {
  const uint16_t pressed = buttons_now & uint16_t(~buttons_before);
  return savage_dask_commands::StepAll(state, savage_dask_commands::kSupers, direction, (pressed & 0x700) != 0);
}

}  // namespace pugil
