// Animation clips: one block holds the header, the name, the format header, the channel table, the track
// table and the keys, all found from the clip's address by the offsets in its header. The clip reader takes
// a record of the game's files, so it reads nothing past the record's size word: a record that claims more
// channels, keys or names than it holds, or whose keys would land outside the key area, is stepped over
// unread. The key area is never smaller than the keys copied into it.
#include <algorithm>
#include <cstdint>

#include "guest/assets/models/models.h"
#include "guest/assets/models/routines.h"
#include "guest/core/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::models {

namespace anim_clip_detail {

struct Format {
  uint32_t header;     // bytes of the format header
  uint32_t entry;      // bytes of a channel table entry
  uint32_t key;        // bytes of a key record
};

Format FormatOf(uint32_t format) {
  if (format == 0) return {24, 4, 16};
  if (format == 1) return {4, 8, 8};
  return {0, 0, 0};
}

// Stream words copied into the clip, in order.
void CopyWords(uint8_t* base, uint32_t& cursor, uint32_t to, uint32_t words) {
  for (uint32_t i = 0; i < words; ++i) {
    vela::Store32(base, to + 4 * i, vela::Load32(base, cursor));
    cursor += 4;
  }
}

}  // namespace anim_clip_detail

uint32_t AnimClip_Read(Caller& call, uint8_t* base, uint32_t group, uint32_t cursor_word) {
  using namespace anim_clip_detail;
  const uint32_t start = vela::Load32(base, cursor_word);
  const auto [record, name, name_end] = OpenRecord(base, cursor_word, 20);
  const auto skip = [&, end = record.end] {
    vela::Store32(base, cursor_word, end);
    return 0u;
  };
  if (name_end == 0) return skip();  // the header and the name's NUL lie inside the record
  const uint32_t keys = vela::Load32(base, start + 4);
  const uint32_t channels = vela::Load16(base, start + 8);
  const uint32_t key_size = vela::Load16(base, start + 10);
  const uint32_t format = vela::Load32(base, start + 12);
  const uint32_t duration = vela::Load32(base, start + 16);
  if (group != 0 && call(addr::Animation_FindChildByName, {group, name}) != 0) return skip();

  const Format f = FormatOf(format);
  const uint32_t n = name_end - name;
  const uint32_t h = (n + 56) & ~3u;
  const uint32_t c = h + f.header;
  const uint32_t t = (c + f.entry * channels + 3) & ~3u;
  const uint32_t k = (t + 8 * channels + 15) & ~15u;
  // The stream's key size sizes the key area; records shorter than the format's key would leave it smaller
  // than what is copied, so the area holds the format's keys at the least.
  const uint64_t key_area = uint64_t(keys) * std::max(key_size, f.key);
  const uint64_t copied = uint64_t(keys) * f.key;

  // Everything after the name: the padding, the format header, the channel and track tables and the keys.
  const uint32_t tables = AlignUp(name_end + 1, 4);
  const uint64_t after = uint64_t(f.header) + uint64_t(f.entry) * channels + 8ull * channels + copied;
  if (tables < name_end || !record.Holds(tables, after) || k + key_area > 0x7FFFFFFFull) return skip();
  // The keys go where the first track names them, counted from the key data: they must stay inside it.
  const uint32_t first_offset = channels > 0 ? vela::Load32(base, tables + f.header + f.entry * channels) : 0;
  if (f.key != 0 && uint64_t(first_offset) + copied > key_area) return skip();

  const uint32_t clip = Allocate(call, base, k + uint32_t(key_area), 1, name);
  if (clip == 0) return skip();
  vela::Store32(base, clip, clip::kType);
  vela::Store32(base, clip + clip::kCount, 1);
  for (const uint32_t word : {clip::kNode, clip::kNode + 4, clip::kNode + 8}) vela::Store32(base, clip + word, 0);
  CopyName(base, clip + clip::kName, name);
  uint32_t cursor = tables;
  vela::Store32(base, clip + clip::kDuration, duration);
  vela::Store32(base, clip + clip::kChannels, channels);
  vela::Store32(base, clip + clip::kKeySize, key_size);
  vela::Store32(base, clip + clip::kTracks, t);
  vela::Store32(base, clip + clip::kKeys, keys);
  vela::Store32(base, clip + clip::kFormat, format);
  vela::Store32(base, clip + clip::kHeader, h);
  vela::Store32(base, clip + clip::kChannelTable, c);

  CopyWords(base, cursor, clip + h, f.header / 4);
  CopyWords(base, cursor, clip + c, f.entry * channels / 4);
  for (uint32_t i = 0; i < channels; ++i) {
    vela::Store32(base, clip + t + 8 * i, vela::Load32(base, cursor) + k);
    vela::Store32(base, clip + t + 8 * i + 4, vela::Load32(base, cursor + 4));
    cursor += 8;
  }
  // Keys travel as big-endian 16- and 32-bit fields and are stored the same way: a byte copy keeps them.
  if (f.key != 0 && copied != 0) {
    vela::GuestCopy(base, clip + k + first_offset, cursor, uint32_t(copied));
    cursor += uint32_t(copied);
  }
  vela::Store32(base, cursor_word, cursor);
  return clip;
}

}  // namespace guest::models

namespace guest {

PPC_FUNC(AnimClip_Destroy) {
  using namespace models;
  Caller call(ctx, base, addr::AnimClip_Destroy);
  const uint32_t clip = ctx.r3.u32;
  resources::LeaveGroup(base, call, clip, clip::kNode, clip::kListInGroup, addr::ResourceGroup_RemoveAnimClip);
  vela::Store32(base, clip, 0);
  Free(call, base, clip);
}

PPC_FUNC(PlayerEntry_Destroy) {
  using namespace models;
  Caller call(ctx, base, addr::PlayerEntry_Destroy);
  const uint32_t record = ctx.r3.u32;
  resources::LeaveGroup(base, call, record, entry::kNode, entry::kListInGroup, addr::ResourceList5_RemoveChild);
  const uint32_t anim_player = vela::Load32(base, record + entry::kPlayer);
  if (anim_player != 0) call(addr::Pose_Destroy, {anim_player});
  vela::Store32(base, record + entry::kPlayer, 0);
  vela::Store32(base, record, 0);
  Free(call, base, record);
}

}  // namespace guest
