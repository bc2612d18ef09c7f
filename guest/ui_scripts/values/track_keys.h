// The 48-byte timed key and the 64-byte keyframe track of the user interface's animations.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/memory.h"

namespace guest::track_keys {

// A timed key: its time, its value (four lanes, or one word for the other value kinds), the curve used from
// it to the next key and the kind of its value. Keys are 16-byte aligned.
struct TrackKey {
  static constexpr uint32_t time = 0;
  static constexpr uint32_t value = 16;
  static constexpr uint32_t curve = 32;
  static constexpr uint32_t value_kind = 36;
  static constexpr uint32_t size = 48;
};

// Value kinds of a key.
constexpr uint32_t kValueVector = 0;
constexpr uint32_t kValueObject = 1;
constexpr uint32_t kValueMessage = 2;

// The number of curve kinds, and the table of their names (one text pointer each).
constexpr uint32_t kCurveCount = 5;
constexpr uint32_t kCurveNames = 0x83A4F2FCu;

// A keyframe track: whether it owns its key array, the array, the index of the current key, the current key
// and the next one in the playing direction, and the words a copy carries or clears.
struct KeyframeTrack {
  static constexpr uint32_t owner = 0;
  static constexpr uint32_t keys = 4;
  static constexpr uint32_t index = 8;
  static constexpr uint32_t current = 12;
  static constexpr uint32_t next = 16;
  static constexpr uint32_t carried_word = 20;
  static constexpr uint32_t cleared_word = 24;
  static constexpr uint32_t carried_byte = 28;
  static constexpr uint32_t size = 64;
};

// A value track: the keys, the segment (index, start key, end key), the bound field and its kind, the lane
// lock mask and the two add flags, the field's contents captured at binding and the base vector.
struct ValueTrack {
  static constexpr uint32_t list_flag = 0;
  static constexpr uint32_t keys = 4;
  static constexpr uint32_t index = 8;
  static constexpr uint32_t start = 12;
  static constexpr uint32_t end = 16;
  static constexpr uint32_t target_kind = 20;
  static constexpr uint32_t target = 24;
  static constexpr uint32_t lock_mask = 28;
  static constexpr uint32_t add_captured = 29;
  static constexpr uint32_t add_base = 30;
  static constexpr uint32_t captured = 32;
  static constexpr uint32_t base_vector = 48;
  static constexpr uint32_t size = 64;
};

// The kinds of field a value track drives, and the kind of a track not bound yet.
enum ValueTarget : int32_t {
  kUnbound = -1,
  kTargetInt = 0,
  kTargetFloat = 1,
  kTargetPair = 2,
  kTargetVector3 = 3,
  kTargetVector4 = 4,
};

// The step mode: the start key's value holds over the whole segment.
constexpr int32_t kCurveStep = 2;

// The word a three-lane field's lane 3 receives when a track is bound to it: lane 0 of the all-ones vector.
constexpr uint32_t kLane3Fill = 0x8200DB00u;

// The key array's element count (word +0 of the game's dynamic array).
constexpr uint32_t kArrayCount = 0;

// Constants of the game's read-only data: one, the ease-out slope, the vector whose lane 0 is the weight sum
// and the vector added to each weighted value.
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kEaseOutSlope = 0x82000AE0u;
constexpr uint32_t kWeightSum = 0x8200DB00u;
constexpr uint32_t kBlendOffset = 0x8200DAF0u;

// A key's value word (the handler reference of a handler key, the message hash, the cue word), stored through
// `out`. The game's routine has no known address of its own: its callers read the word through this helper.
inline void AnimKey_GetValueWord(uint8_t* base, uint32_t out, uint32_t key) {
  vela::Store32(base, out, vela::Load32(base, key + TrackKey::value));
}

}  // namespace guest::track_keys
