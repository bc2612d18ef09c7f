/*
 * Builds the extra fighters' animation tables by copying 24-byte frames out of a carrier's
 * directory into a guest buffer and changing chosen fields there; the carrier's data is read but
 * not written. Dark Tavor's sequences come from the constant specs and patches here, Savage Dask's
 * from loaded gameplay data. One write position moves through the buffer, while the table gathers
 * entries that lead from key to sequence, ranges that lead from a copy back to its source, and
 * marked frames. Lack of room for a composed sequence fails the whole build, whereas a patched
 * copy that does not fit its carrier is just counted.
 */
#include "src/character/vezov_animations.h"

#include <span>

#include "runtime/vela/ppc/memory.h"

namespace pugil::character {

namespace vezov_anim_detail {

// A sequence in the buffer is its frames followed by a 4-byte link, so n frames need 24 * n + 4
// bytes.
constexpr uint32_t kFrameSize = 24;

// A frame spec: duration, second word, source key and frame, mark tag, then frame bytes 8, 9, 10, 12, 13, 14.
using FrameSpec = std::array<uint8_t, 12>;

// The first row reads: duration 2, second word 2, copied from frame 2 (the third) of animation 76,
// sub-index 0, mark tag 2, then frame byte 14 set to 221 and the other five bytes to 0.
constexpr FrameSpec kFirstSequence[] = {
    {2, 2, 76, 0, 2, 2, 0, 0, 0, 0, 0, 221},  {2, 4, 76, 0, 2, 2, 0, 0, 0, 0, 0, 221},
    {2, 2, 76, 0, 2, 2, 0, 0, 0, 0, 0, 221},  {2, 0, 76, 0, 2, 2, 0, 0, 0, 0, 0, 221},
    {2, 18, 76, 0, 2, 2, 0, 0, 0, 0, 0, 221}, {2, 20, 76, 0, 2, 2, 0, 0, 0, 0, 0, 221},
    {2, 18, 76, 0, 2, 2, 0, 0, 0, 0, 0, 221}, {1, 255, 8, 0, 1, 0, 0, 0, 0, 0, 0, 27},
    {8, 0, 8, 0, 0, 0, 1, 1, 1, 0, 1, 27},    {1, 0, 8, 0, 0, 0, 1, 1, 1, 0, 1, 27},
};
constexpr FrameSpec kSpecs94_0[] = {
    {3, 0, 76, 0, 2, 2, 0, 0, 0, 0, 1, 221}, {18, 1, 76, 0, 2, 2, 0, 0, 0, 0, 1, 221},
    {5, 2, 8, 0, 1, 0, 1, 1, 1, 0, 1, 27},   {1, 0, 8, 0, 1, 0, 1, 1, 1, 0, 1, 27},
    {20, 0, 66, 2, 0, 0, 0, 0, 0, 0, 1, 27}, {1, 0, 66, 2, 0, 0, 0, 0, 0, 0, 1, 27},
};
constexpr FrameSpec kSpecs94_1[] = {
    {41, 0, 64, 0, 0, 1, 0, 0, 0, 0, 1, 27}, {8, 0, 64, 0, 0, 0, 0, 0, 0, 0, 1, 27},
    {1, 0, 64, 0, 0, 0, 0, 0, 0, 0, 1, 27},  {8, 0, 8, 0, 0, 0, 1, 1, 1, 0, 1, 27},
    {1, 0, 8, 0, 0, 0, 1, 1, 1, 0, 1, 27},
};
// The last row's duration of 0 is not stored: that frame keeps the duration of its source.
constexpr FrameSpec kSpecs76[] = {
    {4, 0, 76, 0, 2, 2, 1, 1, 1, 0, 1, 221},   {4, 0, 76, 0, 2, 2, 1, 1, 1, 0, 1, 221},
    {6, 0, 76, 0, 2, 2, 1, 1, 1, 0, 1, 221},   {6, 0, 76, 0, 2, 0, 17, 10, 9, 0, 1, 222},
    {0, 0, 76, 0, 3, 0, 35, 26, 22, 0, 1, 219},
};
constexpr FrameSpec kSpecs64_8[] = {
    {4, 0, 8, 0, 0, 0, 1, 1, 1, 0, 1, 27},   {5, 1, 80, 1, 2, 0, 36, 27, 0, 0, 5, 26},
    {5, 0, 80, 1, 3, 0, 36, 27, 0, 0, 5, 26}, {5, 0, 74, 4, 1, 0, 11, 2, 7, 0, 2, 27},
    {6, 0, 74, 4, 2, 0, 11, 2, 31, 74, 2, 27}, {2, 0, 74, 4, 3, 0, 11, 2, 7, 0, 2, 27},
    {1, 1, 74, 4, 3, 0, 11, 2, 7, 0, 2, 27},  {3, 0, 80, 9, 0, 0, 2, 1, 1, 0, 1, 27},
    {1, 0, 80, 9, 0, 0, 2, 1, 1, 0, 1, 27},
};
constexpr FrameSpec kSpecs56[] = {{8, 0, 64, 0, 0, 1, 0, 0, 0, 0, 1, 27}};
constexpr FrameSpec kSpecs58[] = {{8, 0, 80, 9, 0, 0, 0, 0, 0, 0, 1, 27}, {8, 0, 76, 0, 2, 2, 0, 0, 0, 0, 1, 221}};
constexpr FrameSpec kSpecs80[] = {
    {1, 0, 74, 4, 0, 0, 0, 0, 0, 0, 2, 26},  {4, 0, 74, 4, 0, 0, 0, 0, 0, 75, 2, 26},
    {4, 0, 80, 0, 1, 0, 36, 27, 0, 0, 5, 26}, {4, 0, 80, 0, 2, 0, 36, 27, 0, 0, 5, 26},
    {1, 0, 80, 0, 3, 0, 36, 27, 0, 0, 5, 26},
};

struct BuiltIn {
  uint8_t animation;
  uint8_t sub_index;
  uint8_t variant;
  std::span<const FrameSpec> specs;
};
// Keys may share specs, but each key gets its own copy in the buffer. The entry for 80 exists just
// as variant 1, so a lookup for variant 0 does not find it.
constexpr BuiltIn kBuiltIns[] = {
    {94, 0, 0, kSpecs94_0}, {94, 1, 0, kSpecs94_1}, {94, 2, 0, kSpecs94_1}, {76, 3, 0, kSpecs76},
    {76, 4, 0, kSpecs76},   {76, 5, 0, kSpecs76},   {64, 8, 0, kSpecs64_8}, {56, 0, 0, kSpecs56},
    {82, 0, 0, kSpecs56},   {58, 0, 0, kSpecs58},   {82, 1, 0, kSpecs58},   {80, 0, 1, kSpecs80},
};

// A patch of a copied sequence: field, frame, expected value, new value.
using CopyPatch = std::array<uint8_t, 4>;
struct CopySpec {
  uint8_t animation;
  uint8_t sub_index;
  std::span<const CopyPatch> patches;
};
constexpr CopyPatch kP66_4[] = {{0, 1, 4, 2}};
// The second patch reads: field 1 (frame byte 8) of frame 1 must hold 41 and becomes 1.
constexpr CopyPatch kP66_5[] = {{0, 1, 4, 2}, {1, 1, 41, 1}, {1, 2, 42, 41}};
constexpr CopyPatch kP70_0[] = {{2, 1, 32, 8}};
constexpr CopyPatch kP74[] = {{2, 2, 30, 7}};
constexpr CopyPatch kPWalk[] = {{0, 0, 4, 3}, {0, 2, 4, 3}, {0, 3, 4, 3}, {0, 5, 4, 3}};
constexpr CopyPatch kPStand[] = {{0, 1, 6, 5}, {0, 2, 4, 3}, {0, 3, 4, 3}, {0, 4, 4, 3}, {0, 5, 6, 5}};
constexpr CopyPatch kPFirst[] = {{0, 0, 4, 3}};
constexpr CopySpec kCopies[] = {
    {66, 4, kP66_4}, {66, 5, kP66_5}, {70, 0, kP70_0}, {74, 3, kP74},   {74, 5, kP74},
    {0, 2, kPWalk},  {0, 3, kPWalk},  {2, 0, kPWalk},  {0, 0, kPStand}, {0, 1, kPStand},
    {8, 0, kPFirst}, {8, 1, kPFirst}, {8, 2, kPFirst}, {8, 3, kPFirst}, {10, 0, kPFirst},
};
// Field offsets inside a frame; offset 0 is the 16-bit duration word.
constexpr uint32_t kDarkTavorFields[] = {0, 8, 10};
// Field numbers differ between the fighters: field 2 is frame byte 10 for Dark Tavor but byte 9
// here, so patches must be applied with their own list.
constexpr uint32_t kSavageDaskFields[] = {0, 8, 9, 10, 12};

template <class Table>
void AddRange(Table& table, uint32_t target, uint32_t count, uint32_t source) {
  // A full table drops the range without a sign, and the frame then has no source to be mapped
  // back to. AddEntry likewise drops a key, which then stays with the game's own animation.
  if (table.range_count < table.ranges.size()) table.ranges[table.range_count++] = {target, count, source};
}
template <class Table>
void AddEntry(Table& table, uint8_t animation, uint8_t sub_index, uint8_t variant, uint32_t sequence) {
  if (table.entry_count < table.entries.size()) {
    table.entries[table.entry_count++] = {animation, sub_index, variant, sequence};
  }
}

// Without the comparison, a position past the end would wrap to a huge amount of room.
uint32_t Room(uint32_t at, uint32_t end) { return end > at ? end - at : 0; }

uint32_t BuildFromSpecs(DarkTavorAnimTable& table, uint8_t* base, uint32_t directory, uint32_t& at, uint32_t end,
                        std::span<const FrameSpec> specs) {
  const uint32_t n = uint32_t(specs.size());
  // Checked for the whole sequence before the first write, so a refusal leaves the position as it
  // was. The ten frames of the first sequence need 244 bytes.
  if (Room(at, end) < kFrameSize * n + 4) return 0;
  const uint32_t start = at;
  for (uint32_t i = 0; i < n; ++i) {
    const FrameSpec& spec = specs[i];
    const uint32_t source = AnimSequenceAddress(base, directory, spec[2], spec[3]) + kFrameSize * spec[4];
    vela::GuestCopy(base, at, source, kFrameSize);
    // Neighbouring frames can come from unrelated sources, so each gets a range of its own.
    AddRange(table, at, 1, source);
    if (spec[0] != 0) vela::Store16(base, at, spec[0]);
    // The top bit of the second word marks the last frame. In the guest's big-endian order it is
    // bit 0x80 of frame byte 2, which CopyWithPatches looks for.
    vela::Store16(base, at + 2, uint16_t(spec[1] | (i == n - 1 ? 0x8000 : 0)));
    const uint32_t offsets[6] = {8, 9, 10, 12, 13, 14};
    for (size_t b = 0; b < 6; ++b) vela::Store8(base, at + offsets[b], spec[6 + b]);
    if (spec[5] != 0 && table.marked_count < table.marked.size()) table.marked[table.marked_count++] = {at, spec[5]};
    at += kFrameSize;
  }
  // The link after the last frame leads back to that same frame.
  vela::Store32(base, at, at - kFrameSize);
  at += 4;
  return start;
}

// Copies the carrier's sequence for the key with its patches; false (nothing written) when the key fails.
template <class Table, class Patches>
bool CopyWithPatches(Table& table, uint8_t* base, uint32_t directory, uint32_t& at, uint32_t end, uint8_t animation,
                     uint8_t sub_index, const Patches& patches, std::span<const uint32_t> fields,
                     uint32_t frame_limit) {
  const uint32_t source = AnimSequenceAddress(base, directory, animation, sub_index);
  uint32_t frames = 0;
  // Counts frames up to and including the one with the end mark. A mark on the last allowed frame
  // is accepted; without one within the limit, the address is not taken for a sequence.
  while (frames < frame_limit) {
    const bool last = (vela::Load8(base, source + kFrameSize * frames + 2) & 0x80) != 0;
    ++frames;
    if (last) break;
    if (frames == frame_limit) return false;
  }
  if (Room(at, end) < kFrameSize * frames + 4) return false;
  // Every patch is checked against the carrier before anything is written. A single unexpected
  // value rejects the whole sequence, so no half-patched copy can arise and the position stays
  // put.
  for (const auto& patch : patches) {
    const uint8_t field = patch[0];
    if (patch[1] >= frames || field >= fields.size()) return false;
    const uint32_t address = source + kFrameSize * patch[1] + fields[field];
    const uint32_t current = fields[field] == 0 ? vela::Load16(base, address) : vela::Load8(base, address);
    if (current != patch[2]) return false;
  }
  vela::GuestCopy(base, at, source, kFrameSize * frames);
  // The frames were copied as one block, so one range covers them all.
  AddRange(table, at, frames, source);
  for (const auto& patch : patches) {
    const uint32_t address = at + kFrameSize * patch[1] + fields[patch[0]];
    if (fields[patch[0]] == 0) {
      vela::Store16(base, address, patch[3]);
    } else {
      vela::Store8(base, address, patch[3]);
    }
  }
  uint32_t link = vela::Load32(base, source + kFrameSize * frames);
  // A link into the copied frames is moved along with them: source + 48 becomes at + 48. A link to
  // anywhere else keeps pointing at the carrier's data.
  if (link >= source && link - source < kFrameSize * frames) link = link - source + at;
  vela::Store32(base, at + kFrameSize * frames, link);
  AddEntry(table, animation, sub_index, 0, at);
  at += kFrameSize * frames + 4;
  return true;
}

}  // namespace vezov_anim_detail

uint32_t AnimSequenceAddress(const uint8_t* base, uint32_t directory, uint8_t animation, uint8_t sub_index) {
  // The animation byte is itself a byte offset into the directory, while the sub-index is scaled
  // by 2. If the word at directory + 4 is 0x60 and the word at 2 in that second table is 0x20,
  // animation 4, sub-index 1 lies at directory + 0x80.
  const uint32_t table = directory + vela::Load16(base, directory + animation);
  return table + vela::Load16(base, table + 2u * sub_index);
}

bool BuildDarkTavorAnimations(DarkTavorAnimTable& table, uint8_t* base, uint32_t directory, uint32_t buffer,
                              uint32_t size) {
  namespace d = vezov_anim_detail;
  // The slot may hold an earlier directory's table, so its counts must start from zero.
  table = DarkTavorAnimTable{};
  table.directory = directory;
  uint32_t at = buffer;
  const uint32_t end = buffer + size;
  // This sequence gets no entry: a lookup by animation does not reach it, just the address kept in
  // first_sequence.
  table.first_sequence = d::BuildFromSpecs(table, base, directory, at, end, d::kFirstSequence);
  if (table.first_sequence == 0) return false;
  for (const d::BuiltIn& built : d::kBuiltIns) {
    const uint32_t sequence = d::BuildFromSpecs(table, base, directory, at, end, built.specs);
    if (sequence == 0) return false;
    d::AddEntry(table, built.animation, built.sub_index, built.variant, sequence);
  }
  for (const d::CopySpec& copy : d::kCopies) {
    // A failed copy does not end the build; its key is left without an entry, and the start hook
    // then lets the game play its own sequence.
    if (!d::CopyWithPatches(table, base, directory, at, end, copy.animation, copy.sub_index, copy.patches,
                            d::kDarkTavorFields, 64)) {
      ++table.failures;
    }
  }
  return true;
}

bool BuildSavageDaskAnimations(SavageDaskAnimTable& table, uint8_t* base, uint32_t directory, uint32_t buffer,
                               uint32_t size, const GameplayData& gameplay) {
  namespace d = vezov_anim_detail;
  table = SavageDaskAnimTable{};
  table.directory = directory;
  uint32_t at = buffer;
  const uint32_t end = buffer + size;
  // The first word is the offset of the first second-level table, and so the length of the list
  // before it: 0x60 means 48 animations, with bytes 0 to 0x5E.
  const uint16_t first_level = vela::Load16(base, directory);
  uint32_t frame_base = 0xFFFFFFFFu;
  for (uint32_t offset = 0; offset < first_level; offset += 2) {
    const uint32_t second = directory + vela::Load16(base, directory + offset);
    const uint32_t first = second + vela::Load16(base, second);
    // The lowest address among the animations' first sequences becomes the base that the records'
    // source offsets count from.
    if (first < frame_base) frame_base = first;
  }
  if (first_level == 0) return false;  // no second-level tables: no frame-data base to read from

  for (const AnimSequence& sequence : gameplay.sequences) {
    const uint32_t n = uint32_t(sequence.frames.size());
    if (d::Room(at, end) < d::kFrameSize * n + 4) return false;
    const uint32_t start = at;
    for (uint32_t i = 0; i < n; ++i) {
      const std::array<uint8_t, 14>& record = sequence.frames[i];
      // Words in a record are stored low byte first: 0x68 then 0x01 is 0x168, 15 frames past the
      // base. Bytes 0 to 3 hold the duration and second word, 6 to 12 the frame bytes, and 13 the
      // mark.
      const uint32_t source = frame_base + uint32_t(record[4] | record[5] << 8);
      vela::GuestCopy(base, at, source, d::kFrameSize);
      d::AddRange(table, at, 1, source);
      vela::Store16(base, at, uint16_t(record[0] | record[1] << 8));
      vela::Store16(base, at + 2, uint16_t((record[2] | record[3] << 8) | (i == n - 1 ? 0x8000 : 0)));
      const uint32_t offsets[7] = {8, 9, 10, 12, 13, 14, 15};
      for (size_t b = 0; b < 7; ++b) vela::Store8(base, at + offsets[b], record[6 + b]);
      // Just the value 1 marks a frame; here the address alone is kept, without a tag.
      if (record[13] == 1 && table.marked_count < table.marked.size()) table.marked[table.marked_count++] = at;
      at += d::kFrameSize;
    }
    vela::Store32(base, at, at - d::kFrameSize);
    d::AddEntry(table, sequence.key[0], sequence.key[1], 0, start);
    at += 4;
  }

  const auto has_entry = [&table](uint8_t animation, uint8_t sub_index) {
    for (uint32_t i = 0; i < table.entry_count; ++i) {
      if (table.entries[i].animation == animation && table.entries[i].sub_index == sub_index) return true;
    }
    return false;
  };
  for (size_t p = 0; p < gameplay.patches.size(); ++p) {
    const auto& patch = gameplay.patches[p];
    // Each run of patches with the same key is handled at its first member. The entry test below
    // would not catch the repeats of a key that failed, and the failure would be counted again.
    if (p > 0 && gameplay.patches[p - 1][0] == patch[0] && gameplay.patches[p - 1][1] == patch[1]) continue;
    // A sequence given in full by the gameplay data takes precedence over patches for the same
    // key.
    if (has_entry(patch[0], patch[1])) continue;
    // Every patch of the key, as {field, frame, expected, new}.
    std::vector<std::array<uint8_t, 4>> patches;
    for (const auto& other : gameplay.patches) {
      // Reorders the fields: a gameplay patch holds animation, sub-index, frame, field, expected
      // and new value, while CopyWithPatches wants the field before the frame.
      if (other[0] == patch[0] && other[1] == patch[1]) patches.push_back({other[3], other[2], other[4], other[5]});
    }
    // A byte past the offset list has no entry in the directory; looking it up would read other
    // data as an offset, so it counts as a failure right away.
    const bool known = patch[0] < first_level;
    if (!known || !d::CopyWithPatches(table, base, directory, at, end, patch[0], patch[1], patches,
                                      d::kSavageDaskFields, 80)) {
      ++table.failures;
    }
  }
  return true;
}

std::array<SavageDaskAnimTable, 2>& SavageDaskAnimTables() {
  static std::array<SavageDaskAnimTable, 2> tables;
  return tables;
}

bool IsMarkedVezovFrame(uint32_t frame) {
  // Both slots are searched, since marks are plain guest addresses and the caller does not say
  // which table the frame belongs to.
  for (const SavageDaskAnimTable& table : SavageDaskAnimTables()) {
    for (uint32_t i = 0; i < table.marked_count; ++i) {
      if (table.marked[i] == frame) return true;
    }
  }
  return false;
}

}  // namespace pugil::character
