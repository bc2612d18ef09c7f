// The shared animation image: 13 animation lists and 107 runs of 24-byte frame records that the arcade
// program's shots and followers play. Each of the 120 items is assembled once in a template of its own (a
// guard bit per item remembers it) and every template is copied to the item's place on every call.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/data_tables/anim_frame.h"
#include "guest/data_tables/shared_image/routines.h"
#include "guest/data_tables/shared_image/shared_image_layout.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace shared_image_detail {

using namespace shared_image_layout;

// The fields of one `AnimFrame` record that the build writes (the duration and image word of an item's first
// record come with the executable and are never written).
struct AnimFrame {
  uint16_t duration = 0;
  uint16_t word = 0;
  uint8_t part = 0;
  uint8_t box_a = 0;
  uint8_t box_b = 0;
  uint8_t flag2 = 0;
  uint8_t code = 0;
};

struct ItemSpec {
  std::vector<AnimFrame> frames;  // a frame item
  bool loops = false;             // its last record ends the sequence: the item's own address follows it
  std::vector<uint8_t> entries;   // a list: the item each entry starts
  uint32_t Size() const {
    if (!entries.empty()) return 2 * uint32_t(entries.size() + 1);
    return kAnimFrameSize * uint32_t(frames.size()) + (loops ? 4 : 0);
  }
};

using Layout = std::array<ItemSpec, kItems>;

// A run of records with the given parts, one box and code throughout; durations and image words from the
// second record on.
ItemSpec Run(std::initializer_list<uint8_t> parts, std::initializer_list<uint16_t> durations,
             std::initializer_list<uint16_t> words, uint8_t box_a, uint8_t box_b, uint8_t code, bool loops) {
  ItemSpec item;
  item.loops = loops;
  for (const uint8_t part : parts) item.frames.push_back({0, 0, part, box_a, box_b, 0, code});
  size_t i = 1;
  for (const uint16_t d : durations) item.frames[i++].duration = d;
  i = 1;
  for (const uint16_t w : words) item.frames[i++].word = w;
  return item;
}

void SetBoxA(ItemSpec& item, size_t from, size_t to, uint8_t box_a, uint8_t box_b) {
  for (size_t i = from; i <= to; ++i) {
    item.frames[i].box_a = box_a;
    item.frames[i].box_b = box_b;
  }
}

// The item-40 list and its fourteen items; the lists at items 90 and 105 are built the same way.
void StagedShot(Layout& items, uint32_t list) {
  items[list].entries = {uint8_t(list + 1), uint8_t(list + 3), uint8_t(list + 5), uint8_t(list + 7),
                         uint8_t(list + 9), uint8_t(list + 11), uint8_t(list + 13)};
  static const uint8_t kLeadBoxes[6][3] = {{4, 7, 7}, {5, 8, 8}, {6, 9, 9},
                                           {0x10, 0x0D, 0x0D}, {0x11, 0x0E, 0x0E}, {0x12, 0x0F, 0x0F}};
  static const uint8_t kLoopBoxes[6] = {1, 2, 3, 0x0A, 0x0B, 0x0C};
  static const uint8_t kPairs[6] = {1, 3, 5, 9, 11, 13};
  for (uint32_t g = 0; g < 6; ++g) {
    ItemSpec lead = Run({1, 2, 3}, {3, 3}, {1, 2}, 0, 1, 0xFE, false);
    for (uint32_t i = 0; i < 3; ++i) lead.frames[i].box_a = kLeadBoxes[g][i];
    ItemSpec loop = Run({}, {}, {}, 0, 0, 0, true);
    const uint8_t first = uint8_t(4 + 12 * (g % 3));
    for (uint32_t i = 0; i < 12; ++i) {
      static const uint8_t kDurations[12] = {0, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2};
      const uint16_t word = i == 0 ? 0 : (i == 11 ? 0x800E : uint16_t(3 + i));
      loop.frames.push_back({kDurations[i], word, uint8_t(first + i), kLoopBoxes[g], 1, 0, 0xFE});
    }
    items[list + kPairs[g]] = lead;
    items[list + kPairs[g] + 1] = loop;
  }
  items[list + 7] = Run({5, 0, 7, 0, 9, 0, 11, 0, 13, 0, 15, 5, 0, 7, 0, 9, 0, 11, 0, 13, 0, 15},
                        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}, 0, 0, 0xFF, false);
  items[list + 8] = Run({0}, {}, {}, 0, 0, 0xFF, true);
}

// A follower's record run: part 108 on the even records, the given parts on the odd ones, durations 3 on
// odd and 1 on even records, the last record ending the sequence.
ItemSpec Alternating(std::initializer_list<uint8_t> odd_parts, uint8_t code) {
  ItemSpec item;
  item.loops = true;
  for (const uint8_t part : odd_parts) {
    item.frames.push_back({1, 0, 108, 0, 0, 0, code});
    item.frames.push_back({3, 0, part, 0, 0, 0, code});
  }
  item.frames.front().duration = 0;
  item.frames.back().word = 0x8000;
  return item;
}

// A follower's run with duration 1 throughout.
ItemSpec Plain(std::initializer_list<uint8_t> parts, uint8_t code) {
  ItemSpec item;
  item.loops = true;
  for (const uint8_t part : parts) item.frames.push_back({1, 0, part, 0, 0, 0, code});
  item.frames.front().duration = 0;
  item.frames.back().word = 0x8000;
  return item;
}

Layout BuildLayout() {
  Layout items;
  // Item 0: the item-0 shot; item 77: the item-77 shot (one lead-in record into a four-record loop).
  items[0].entries = {1, 3, 5};
  for (uint8_t e = 0; e < 3; ++e) {
    items[1 + 2 * e] = Run({57}, {}, {}, uint8_t(4 + e), 1, e, false);
    items[2 + 2 * e] = Run({0, 56, 0, 57}, {2, 2, 2}, {0, 0, 0x8001}, uint8_t(1 + e), 1, e, true);
  }
  items[77].entries = {78, 80, 82, 84, 86, 88};
  static const uint8_t kLeadBoxes[6] = {4, 5, 6, 10, 11, 12};
  static const uint8_t kLoopBoxes[6] = {1, 2, 3, 7, 8, 9};
  for (uint8_t e = 0; e < 6; ++e) {
    items[78 + 2 * e] = Run({130}, {}, {}, kLeadBoxes[e], 1, 0x49, false);
    items[79 + 2 * e] = Run({0, 129, 0, 130}, {2, 2, 2}, {0, 0, 0x8001}, kLoopBoxes[e], 1, 0x49, true);
  }
  // Item 7: the item-7 shot, sixteen records alternating part 81 with parts 73 to 80.
  items[7].entries = {8, 9, 10};
  for (uint8_t e = 0; e < 3; ++e) {
    ItemSpec& item = items[8 + e];
    item.loops = true;
    for (uint16_t i = 0; i < 16; ++i) {
      const bool odd = (i & 1) != 0;
      const uint16_t word = i == 15 ? 0x8001 : (odd && i >= 3 ? 1 : 0);
      item.frames.push_back({uint16_t(i == 0 ? 0 : (odd ? 3 : 1)), uint16_t(i == 0 ? 0 : word),
                             uint8_t(odd ? 73 + i / 2 : 81), uint8_t(1 + e), 1, 0, e});
    }
  }
  // Item 20: the item-20 shot, a four-record lead-in into a four-record loop over the same parts.
  items[20].entries = {21, 23, 25};
  for (uint8_t e = 0; e < 3; ++e) {
    items[21 + 2 * e] = Run({52, 53, 54, 55}, {1, 1, 1}, {0, 0, 0}, uint8_t(4 + e), 1, e, false);
    items[22 + 2 * e] = Run({52, 53, 54, 55}, {1, 1, 1}, {0, 0, 0x8001}, uint8_t(1 + e), 1, e, true);
  }
  // Item 27: the item-27 shot in two versions of three strengths.
  items[27].entries = {28, 30, 32, 34, 36, 38};
  static const uint8_t kCodes27[6] = {0x1D, 0x1E, 0x1F, 0x31, 0x32, 0x33};
  for (uint8_t e = 0; e < 6; ++e) {
    items[28 + 2 * e] = Run({114}, {}, {}, kLeadBoxes[e], e == 0 ? 4 : 1, kCodes27[e], false);
    items[29 + 2 * e] =
        Run({115, 114, 109, 115, 114, 110, 115, 114, 111, 115, 114, 112, 115, 114, 113},
            {2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, uint16_t(e == 0 ? 2 : 1)},
            {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0x8001}, kLoopBoxes[e], 1, kCodes27[e], true);
  }
  // Items 40, 90 and 105: the shots that change entry by distance travelled.
  StagedShot(items, 40);
  StagedShot(items, 90);
  StagedShot(items, 105);
  // Item 55: the item-55 shot and its fade-out.
  items[55].entries = {56, 58, 60, 62};
  static const uint8_t kCodes55[3] = {0x22, 0x2D, 0x34};
  for (uint8_t e = 0; e < 3; ++e) {
    items[56 + 2 * e] = Run({58}, {}, {}, uint8_t(4 + e), 1, kCodes55[e], false);
    items[57 + 2 * e] =
        Run({59, 58, 59, 60, 61, 60, 61, 62, 63, 62, 63, 64, 65, 64, 65, 66, 67, 66, 67, 58},
            {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, uint16_t(e == 2 ? 2 : 1)},
            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8000}, uint8_t(1 + e), 1, kCodes55[e], true);
  }
  items[62] = Run({68, 72, 69, 72, 70, 72, 71}, {1, 1, 1, 1, 1, 2}, {}, 0, 0, 0xFF, false);
  items[63] = Run({71}, {}, {}, 0, 0, 0xFF, true);
  // Item 64: the item-64 shot, a four-record lead-in into a six-record loop.
  items[64].entries = {65, 67, 69};
  for (uint8_t e = 0; e < 3; ++e) {
    static const uint16_t kLeadDurations[3][3] = {{4, 3, 3}, {3, 3, 3}, {2, 2, 2}};
    const uint16_t* d = kLeadDurations[e];
    items[65 + 2 * e] = Run({117, 118, 119, 120}, {d[0], d[1], d[2]}, {}, uint8_t(1 + e), 1, e, false);
    items[65 + 2 * e].frames[0].box_a = uint8_t(4 + e);
    items[66 + 2 * e] =
        Run({121, 122, 123, 124, 123, 122}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0x8000}, uint8_t(7 + e), 1, e, true);
  }
  // Item 71: the item-71 shot, one entry numbered as the staged shots' entries.
  items[71].entries = {72};
  items[72] = Run({1, 2, 3}, {3, 3}, {1, 2}, 2, 1, 2, false);
  items[72].frames[0].box_a = 2;
  items[72].frames[1].box_a = 3;
  items[72].frames[2].box_a = 3;
  items[73] = Run({40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51}, {2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2},
                  {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0x800E}, 1, 1, 2, true);
  // Item 11: the item-11 effect, whose entries lie out of item order.
  items[11].entries = {12, 13, 14, 16, 17, 18, 15, 19};
  items[12] = Alternating({82, 83, 84, 85, 86, 87, 88, 89, 90, 88, 91, 92, 93, 94, 95}, 0x0D);
  SetBoxA(items[12], 5, 8, 4, 2);
  SetBoxA(items[12], 9, 20, 1, 1);
  items[13] = Alternating({82, 83, 84, 85, 86, 87, 88, 89, 90, 88, 89, 90, 88, 89, 91, 92, 93, 94, 95}, 0x0D);
  SetBoxA(items[13], 5, 8, 5, 2);
  SetBoxA(items[13], 9, 26, 2, 1);
  SetBoxA(items[13], 27, 28, 7, 1);
  items[14] = Alternating(
      {82, 83, 84, 85, 86, 87, 88, 89, 90, 88, 89, 90, 88, 89, 90, 88, 89, 90, 91, 92, 93, 94, 95}, 0x0D);
  SetBoxA(items[14], 5, 8, 6, 2);
  SetBoxA(items[14], 9, 30, 3, 1);
  SetBoxA(items[14], 31, 35, 7, 1);
  static const size_t kFlagFrom[3] = {21, 29, 36};
  for (size_t i = 0; i < 3; ++i) {
    ItemSpec& item = items[12 + i];
    for (size_t f = kFlagFrom[i]; f < item.frames.size(); ++f) item.frames[f].flag2 = 1;
  }
  items[15] = Alternating({91, 92, 93, 94, 95}, 0x0D);
  items[16] = Plain({108, 96, 97, 108, 98, 99, 108, 100, 101, 108, 102, 103, 108, 104, 103, 108, 104, 105, 108,
                     106, 107, 108, 106, 107},
                    0x45);
  SetBoxA(items[16], 0, 6, 8, 0);
  SetBoxA(items[16], 7, 16, 9, 0);
  items[17] = Plain({108, 96, 97, 108, 98, 99, 108, 100, 101, 108, 102, 103, 108, 104, 100, 108, 101, 102, 108,
                     103, 104, 108, 105, 106, 108, 105, 106, 108, 107},
                    0x45);
  SetBoxA(items[17], 0, 6, 10, 0);
  SetBoxA(items[17], 7, 19, 11, 0);
  SetBoxA(items[17], 20, 21, 12, 0);
  items[18] = Plain({108, 96, 97, 108, 98, 99, 108, 100, 101, 108, 102, 103, 108, 104, 100, 108, 101, 102, 108,
                     103, 104, 108, 101, 102, 108, 103, 104, 108, 105, 106, 108, 105, 106, 108, 107},
                    0x45);
  SetBoxA(items[18], 0, 7, 13, 0);
  SetBoxA(items[18], 8, 23, 14, 0);
  SetBoxA(items[18], 24, 26, 15, 0);
  items[19] = Alternating({105, 106, 107, 107, 107}, 0x45);
  // Item 74: the item-74 follower.
  items[74].entries = {75, 76};
  items[75] = Alternating(
      {82, 83, 84, 85, 86, 87, 88, 89, 90, 88, 89, 90, 88, 89, 90, 88, 89, 90, 91, 92, 93, 94, 95}, 0x40);
  SetBoxA(items[75], 1, 4, 2, 0);
  SetBoxA(items[75], 5, 8, 2, 2);
  SetBoxA(items[75], 9, 30, 1, 1);
  SetBoxA(items[75], 31, 35, 3, 1);
  items[76] = Alternating({91, 92, 93, 94, 95}, 0x40);
  return items;
}

const Layout& Items() {
  static const Layout items = BuildLayout();
  return items;
}

// Image A address of item k: item 0 at the image's start, each later item where the one before it ends.
uint32_t ItemAddress(uint32_t k) {
  static const std::array<uint32_t, kItems> addresses = [] {
    std::array<uint32_t, kItems> a{};
    uint32_t at = kSharedAnimImage;
    for (uint32_t i = 0; i < kItems; ++i) {
      a[i] = at;
      at += Items()[i].Size();
    }
    return a;
  }();
  return addresses[k];
}

// Writes the bytes of a frame item's template from offset 4 on, a byte at a time; pointers are the four
// bytes of a long read from the part or item address table.
void FillFrames(uint8_t* base, uint32_t k, uint32_t at) {
  using Field = data_images::AnimFrameLayout;
  const ItemSpec& item = Items()[k];
  uint32_t offset = Field::blobAddress;
  const auto byte = [&](uint8_t v) { vela::Store8(base, at + offset++, v); };
  const auto long_word = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) byte(uint8_t(v >> shift));
  };
  for (size_t f = 0; f < item.frames.size(); ++f) {
    const AnimFrame& frame = item.frames[f];
    if (f != 0) {
      long_word(uint32_t(frame.duration) << 16 | frame.word);  // duration and imageWord
    }
    long_word(vela::Load32(base, GA(kSharedImage_PartTable) + 4u * frame.part));  // blobAddress
    for (uint32_t i = Field::boxIndex0; i < Field::boxIndex3; ++i) byte(0);
    byte(frame.box_a);  // boxIndex3
    byte(frame.box_b);  // boxIndex4
    for (uint32_t i = Field::companionAnim; i < Field::opponentFlag; ++i) byte(0);
    byte(frame.flag2);  // opponentFlag
    byte(frame.code);   // actionCode
  }
  if (item.loops) long_word(vela::Load32(base, GA(kSharedImage_ItemTable) + 4u * k));
}

// A list: the offset of each entry's first record from the list, then the end mark.
void FillList(uint8_t* base, uint32_t k, uint32_t at) {
  const ItemSpec& item = Items()[k];
  const uint32_t self = vela::Load32(base, GA(kSharedImage_ItemTable) + 4u * k);
  uint32_t offset = 0;
  for (const uint8_t entry : item.entries) {
    vela::Store16(base, at + offset, uint16_t(vela::Load32(base, GA(kSharedImage_ItemTable) + 4u * entry) - self));
    offset += 2;
  }
  vela::Store16(base, at + offset, 0);
}

// The frame word that keeps item k's copy destination.
uint32_t CopyWord(uint32_t k) { return kCopyWords + 4u * (k <= kByteCopiedItem ? k : k + 2); }

}  // namespace shared_image_detail

PPC_FUNC(SharedImage_FillItemTable) {
  (void)ctx;
  using namespace shared_image_detail;
  for (uint32_t k = 0; k < kItems; ++k) vela::Store32(base, GA(kSharedImage_ItemTable) + 4 * k, GA(ItemAddress(k)));
}

PPC_FUNC(SharedImage_Build) {
  using namespace shared_image_detail;
  Caller call(ctx, base, addr::SharedImage_Build);
  vela::Store32(base, uint32_t(ctx.r1.u64) - 8, uint32_t(ctx.lr));
  const StackFrame<0x50> frame(ctx, base, kFrameBytes - 0x50);
  call(addr::SharedImage_FillItemTable);
  call(addr::DataInitHookPoint);
  call(addr::DataInitHookPoint);
  call(addr::SharedImage_CopyParts);
  for (uint32_t k = 0; k < kItems; ++k) {
    const uint32_t guard = GA(kGuardWords[k / 32]);
    const uint32_t bit = 1u << (k % 32);
    const uint32_t word = vela::Load32(base, guard);
    ctx.cr(0).compare<int32_t>(int32_t(word & bit), 0, ctx.xer);
    const uint32_t templ = GA(kTemplates[k]);
    if ((word & bit) == 0) {
      vela::Store32(base, guard, word | bit);
      if (Items()[k].entries.empty()) {
        FillFrames(base, k, templ);
      } else {
        FillList(base, k, templ);
      }
    }
    const uint32_t slot = frame.sp() + CopyWord(k);
    vela::Store32(base, slot, GA(ItemAddress(k)));
    const uint32_t destination = vela::Load32(base, slot);
    if (k == kByteCopiedItem) {
      vela::Store32(base, slot + 4, destination);
      vela::Store32(base, slot + 8, templ);
      for (uint32_t i = 0; i < 4; ++i) {
        vela::Store8(base, vela::Load32(base, slot + 4) + i, vela::Load8(base, vela::Load32(base, slot + 8) + i));
      }
      continue;
    }
    call(addr::Console_memcpy, {destination, templ, Items()[k].Size()});
  }
}

PPC_FUNC(DataInitHookPoint) {
  Caller call(ctx, base, addr::DataInitHookPoint);
  vela::Store32(base, uint32_t(ctx.r1.u64) - 8, uint32_t(ctx.lr));
  const StackFrame<0x60> frame(ctx, base);
  call(addr::DebugOutputSink);
}

}  // namespace guest
