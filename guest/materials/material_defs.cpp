// Material definitions: a 496-byte record filled from one element of the definitions file. Every child
// element is known by the hash of its name, and the handler for that hash parses the child's text into one
// or more fields; several handlers depend on the kind word as the earlier children left it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/materials/materials.h"
#include "guest/materials/routines.h"
#include "guest/ui_scripts/files/xml_values.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::materials {

namespace {

// The way a handler turns a child's text into fields. Loader::Apply switches on it, and several
// operations write fixed fields and ignore the handler's own `field`.
enum class Op {
  Vector,             // field = the vector
  RangeVectors,       // lower vector = D, upper vector = the vector
  MaxWithD,           // field = lane-wise maximum of the vector and D
  Direction,          // the direction vector, unless its length lies within the direction bounds
  Block,              // ShadeBlock_Parse into the field
  // Sets the per-component flag, runs ShadeScalars_Parse into the field, then raises its three
  // values to the lower bound.
  ScalarsPerComponent,
  Scalars,            // ShadeScalars_Parse into the field
  Float,              // field = the float (only under `kind` when that is not kAnyKind)
  RangeCap,           // range low = 0, range high = the float clamped to [0, 1]
  RangeClamp,         // field = the float clamped into the current range
  // One float for all three components: it clears the per-component flag and fills the uniform
  // scale, its reciprocal and the first scalar block.
  UniformScale,
  // Stores the float as read and sets a flag; the clamp waits for Finish, since the scale it
  // depends on may come from a later child.
  BoundedValue,
  InverseScalars,     // second scalar block: level 1, values 1 - the float
  // The both word sets kFlagThreeWay, the true word leaves kFlagThreeWayLow set, and other text
  // clears the flag.
  ThreeWay,
  Choice,             // field = index of the matching word of the table + `shift`
  Kind,               // the kind choice, then mode 2 = 0 under kind 2
  FlagChoice,         // flag 0x01 cleared or set by the two words of the table
  Boolean,            // flag `field` set when the text equals the true word, else cleared
  Int,
  Hash,
  // Stores the name's hash and keeps the text's address, which Finish needs to look the file up.
  TextureName,
};

// Stored kinds run from -1 to 2 (four words, shift -1), so -2 cannot collide with one of them.
constexpr int32_t kAnyKind = -2;

// One row of the dispatch table. `field` is a byte offset into the record, except for Boolean,
// where it is the flag mask itself. `table`, `words` and `shift` serve Choice and Kind alone.
struct Handler {
  uint32_t hash;
  Op op;
  uint32_t field = 0;
  int32_t kind = kAnyKind;
  uint32_t table = 0, words = 0;
  int32_t shift = 0;
};

// Rows are found by hash, so their order does not set the order of parsing; the children's order
// in the file does. Three hashes write kDefKindValue, each under a different kind, so a child
// written for another kind is ignored.
constexpr Handler kHandlers[] = {
    {0x6558DBBDu, Op::Vector, 0x010},
    {0xC7865266u, Op::Vector, 0x020},
    {0x02B233F5u, Op::Vector, 0x030},
    {0xA9F20D56u, Op::Vector, 0x040},
    {0x2E1F14FAu, Op::RangeVectors},
    {0x581926C0u, Op::MaxWithD, kDefLower},
    {0xE13FBDB1u, Op::MaxWithD, kDefUpper},
    {0x7A88CF5Cu, Op::Direction, kDefDirection},
    {0xA0FC058Cu, Op::Vector, 0x080},
    {0xD5A544D7u, Op::Vector, 0x090},
    {0x8ECAE323u, Op::Vector, 0x0A0},
    {0xDF56818Fu, Op::Vector, kDefBounded},
    {0x0AC6134Bu, Op::Block, kDefShade1},
    {0xEB1C3426u, Op::Block, kDefShade2},
    {0x40EE396Bu, Op::ScalarsPerComponent, kDefScalars1},
    {0x06F6EE7Fu, Op::Scalars, kDefScalars2},
    {0x75A92355u, Op::Float, kDefKindValue, 2},
    {0xC6F53B65u, Op::Float, kDefRangeHigh, 2},
    {0x2E14918Bu, Op::Float, kDefRangeLow, 2},
    {0x8DEA4107u, Op::Float, kDefKindValue, 1},
    {0xB96B145Eu, Op::Float, kDefKindValue, 0},
    {0x9F60E680u, Op::RangeCap, 0, 0},
    {0x3FCCB9FBu, Op::RangeClamp, kDefRangeLow, 0},
    {0x03C186A2u, Op::RangeClamp, kDefRangeHigh, 0},
    {0x765E5777u, Op::UniformScale},
    {0xEEC3A2D0u, Op::BoundedValue},
    {0x8A34527Bu, Op::Float, 0x180},
    {0x1337DCECu, Op::InverseScalars},
    {0x0B6C75FDu, Op::Float, 0x188},
    {0x4428093Du, Op::Float, 0x18C},
    {0x148CC425u, Op::Float, 0x190},
    {0x53B856E6u, Op::Float, 0x194},
    {0x6C882AF3u, Op::Float, 0x198},
    {0x7F70EFE1u, Op::Float, 0x19C},
    {0x9D42CB41u, Op::ThreeWay},
    {0x6A6F76F6u, Op::Choice, kDefMode1, kAnyKind, kMode1Words, 3, -1},
    {0x248D5DF2u, Op::Kind, kDefKind, kAnyKind, kKindWords, 4, -1},
    {0x4A9D5595u, Op::Choice, kDefMode2, kAnyKind, kMode2Words, 3, -1},
    {0x9ABBE836u, Op::Choice, kDefMode3, kAnyKind, kMode3Words, 9, 0},
    {0x718FD4BEu, Op::FlagChoice},
    {0xF044FCC3u, Op::Boolean, kFlagBounds},
    {0x13CEF8BBu, Op::Boolean, kFlagBounds},
    {0x5270F994u, Op::Boolean, 0x100},
    {0x02F9497Cu, Op::Boolean, 0x200},
    {0xD3A6FD83u, Op::Boolean, 0x400},
    {0x75AE5EB0u, Op::Int, kDefIntParameter},
    {0x21539DE0u, Op::Hash, 0x1D8},
    {0xE27E400Du, Op::Hash, 0x1DC},
    {0x20E0A52Cu, Op::Float, 0x1E0},
    {0x53BD1FA4u, Op::Hash, 0x1E4},
    {0x10A93E06u, Op::Float, 0x1E8},
    {0x63624E20u, Op::TextureName},
    {0x6C4A4545u, Op::Float, 0x1B8},
    {0x5BE9F144u, Op::Float, 0x1BC},
    {0x510F6B2Au, Op::Float, 0x1C0},
};

// Byte-exact and case-sensitive. The terminators take part in the comparison, so "ab" and "abc"
// differ at the third byte and neither text is read past its end.
bool SameText(const uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t i = 0;; ++i) {
    const uint8_t c = vela::Load8(base, a + i);
    if (vela::Load8(base, b + i) != c) return false;
    if (c == 0) return true;
  }
}

// Expects low <= high, so callers with bounds that may be reversed order them first. A NaN fails
// both comparisons and comes back unchanged.
float Clamp(float x, float low, float high) { return x < low ? low : (x > high ? high : x); }

// The lanes of D where the mask is set and of the vector at `address` elsewhere, bit by bit.
void StoreSelected(uint8_t* base, uint32_t destination, uint32_t address) {
  // The words are combined as integers, so a mask may split a lane and no float conversion touches
  // the bits.
  for (uint32_t i = 0; i < 16; i += 4) {
    const uint32_t m = vela::Load32(base, GA(kVecMask) + i);
    const uint32_t v = (vela::Load32(base, GA(kVecD) + i) & m) | (vela::Load32(base, address + i) & ~m);
    vela::Store32(base, destination + i, v);
  }
}

// The record being loaded and the element being read.
struct Loader {
  Caller& call;
  vela::PPCContext& ctx;
  uint8_t* base;
  uint32_t def, number, vector;  // the shared float temporary and vector temporary of the frame
  // Guest address of the last texture name child's text, 0 when there was none. The text has to
  // stay readable until Finish.
  uint32_t texture_name = 0;

  uint32_t Flags() const { return vela::Load32(base, def + kDefFlags); }
  void SetFlags(uint32_t flags) { vela::Store32(base, def + kDefFlags, flags); }
  float FloatAt(uint32_t field) const { return vela::LoadFloat(base, def + field); }
  void SetFloat(uint32_t field, float v) { vela::StoreFloat(base, def + field, v); }
  // The parser writes to the one shared slot, so the value is read back at once, before the next
  // parse overwrites it.
  float Number(uint32_t text) {
    Text_ParseFloat(base, text, number);
    return vela::LoadFloat(base, number);
  }
  Vec4 Vector(uint32_t text) {
    call(addr::Text_ParseVec4, {text, vector});
    return LoadVec(base, vector);
  }
  // Index of the last word of the table that the text equals, or -1.
  int32_t Match(uint32_t text, uint32_t table, uint32_t words) const {
    // The loop does not stop at a match, so a repeated word yields its last index. The table holds
    // pointers to the words, not the words themselves.
    int32_t found = -1;
    for (uint32_t i = 0; i < words; ++i) {
      if (SameText(base, text, vela::Load32(base, GA(table) + 4 * i))) found = int32_t(i);
    }
    return found;
  }
  void RaiseToBound(uint32_t field) {
    const float bound = vela::LoadFloat(base, GA(kScalarsLowerBound));
    // Written as a negated comparison so that a NaN is replaced by the bound too.
    if (!(FloatAt(field) > bound)) SetFloat(field, bound);
  }

  // Applies one child to the record. `text` is the child's text; `element` is the child itself,
  // for the block and scalar parsers that take the element instead.
  void Apply(const Handler& h, uint32_t element, uint32_t text) {
    // Reads the record at every call, so the Kind case sees the value it has just stored.
    const auto kind = [&] { return int32_t(vela::Load32(base, def + kDefKind)); };
    // The kind is the one in force at this point of the file: a kind-specific child placed before
    // the child that selects its kind is tested against the earlier value.
    if (h.kind != kAnyKind && kind() != h.kind) return;
    // A snapshot: each case that changes the flags derives the new word from it and stores once.
    const uint32_t flags = Flags();
    switch (h.op) {
      case Op::Vector:
        StoreVec(base, def + h.field, Vector(text));
        break;
      case Op::RangeVectors: {
        const Vec4 x = Vector(text);
        vela::GuestCopy(base, def + kDefLower, GA(kVecD), 16);
        StoreVec(base, def + kDefUpper, x);
        break;
      }
      case Op::MaxWithD: {
        Vec4 x = Vector(text);
        const Vec4 d = LoadVec(base, GA(kVecD));
        // A lane of the vector wins only when it is strictly greater, so a NaN in the text gives
        // way to D's lane.
        for (int i = 0; i < 4; ++i) x.e[i] = x.e[i] > d.e[i] ? x.e[i] : d.e[i];
        StoreVec(base, def + h.field, x);
        break;
      }
      case Op::Direction: {
        const Vec4 x = Vector(text);
        // Only the first three lanes count towards the length; the fourth is stored with the rest
        // but not measured.
        const float squares = x.e[0] * x.e[0] + x.e[1] * x.e[1] + x.e[2] * x.e[2];
        const float length = std::sqrt(squares);
        const float low = vela::LoadFloat(base, GA(kDirectionLow)), high = vela::LoadFloat(base, GA(kDirectionHigh));
        if (low <= length && length <= high) {
          StoreSelected(base, def + h.field, GA(kVecDirectionDefault));
        } else {
          StoreVec(base, def + h.field, x);
        }
        break;
      }
      case Op::Block:
        ShadeBlock_Parse(call, ctx, base, element, def + h.field);
        break;
      case Op::ScalarsPerComponent:
        SetFlags(flags | kFlagPerComponent);
        ShadeScalars_Parse(call, ctx, base, element, def + h.field);
        // The level is not bounded, only the three values. The plain Scalars case applies no bound
        // and leaves the flag alone.
        for (const uint32_t v : {kScalarsFirst, kScalarsSecond, kScalarsThird}) RaiseToBound(h.field + v);
        break;
      case Op::Scalars:
        ShadeScalars_Parse(call, ctx, base, element, def + h.field);
        break;
      case Op::Float:
        SetFloat(h.field, Number(text));
        break;
      case Op::RangeCap:
        // Sets up the range that later RangeClamp children are held to. A cap of 1.5 gives 0..1; a
        // low of 0.25 then makes it 0.25..1, and a high of 0.1 after that is raised to 0.25.
        SetFloat(kDefRangeLow, vela::LoadFloat(base, GA(kZero)));
        SetFloat(kDefRangeHigh, Clamp(Number(text), vela::LoadFloat(base, GA(kZero)), vela::LoadFloat(base, GA(kOne))));
        break;
      case Op::RangeClamp: {
        const float low = FloatAt(kDefRangeLow), high = FloatAt(kDefRangeHigh);
        // The stored range may be reversed, because the Float handlers of kind 2 write its ends
        // without comparing them; min and max put the bounds in order.
        SetFloat(h.field, Clamp(Number(text), std::min(low, high), std::max(low, high)));
        break;
      }
      case Op::UniformScale: {
        // With the flag cleared, Finish takes its limit from the uniform scale instead of the
        // three scalars.
        SetFlags(flags & ~kFlagPerComponent);
        const float bound = vela::LoadFloat(base, GA(kScalarsLowerBound));
        float s = Number(text);
        // The bound comes before the division so that the reciprocal belongs to the scale actually
        // stored: a scale of 4 that meets the bound gives 0.25, and 4 in each of the three
        // scalars.
        if (s < bound) s = bound;
        SetFloat(kDefUniformScale, s);
        SetFloat(kDefReciprocal, float(DivS(vela::LoadFloat(base, GA(kOne)), s)));
        for (const uint32_t v : {kScalarsFirst, kScalarsSecond, kScalarsThird}) SetFloat(kDefScalars1 + v, s);
        break;
      }
      case Op::BoundedValue:
        SetFlags(flags | kFlagBoundedGiven);
        SetFloat(kDefBoundedValue, Number(text));
        break;
      case Op::InverseScalars: {
        const float x = Number(text);
        SetFloat(kDefScalars2 + kScalarsLevel, vela::LoadFloat(base, GA(kDirectionHigh)));
        // A text of 0.25 puts 0.75 in all three values.
        const float v = float(SubS(vela::LoadFloat(base, GA(kOne)), x));
        for (const uint32_t f : {kScalarsFirst, kScalarsSecond, kScalarsThird}) SetFloat(kDefScalars2 + f, v);
        break;
      }
      case Op::ThreeWay:
        if (SameText(base, text, GA(kBothWord))) {
          SetFlags(flags | kFlagThreeWay);
        } else if (SameText(base, text, GA(kTrueWord))) {
          // The whole of kFlagThreeWay is cleared first, so nothing of an earlier both state
          // remains beside the low flag.
          SetFlags((flags & ~kFlagThreeWay) | kFlagThreeWayLow);
        } else {
          SetFlags(flags & ~kFlagThreeWay);
        }
        break;
      case Op::Choice:
      case Op::Kind:
        // Text that matches no word leaves the field as it was. With a shift of -1, word 0 is
        // stored as -1 and word 2 as 1; mode 3 has no shift and stores 0 to 8.
        if (const int32_t i = Match(text, h.table, h.words); i >= 0) vela::Store32(base, def + h.field, uint32_t(i + h.shift));
        // Mode 2 is reset only at this moment, so a mode 2 child that follows the kind child still
        // takes effect, while one before it is lost under kind 2.
        if (h.op == Op::Kind && kind() == 2) vela::Store32(base, def + kDefMode2, 0);
        break;
      case Op::FlagChoice: {
        const uint32_t words = GA(kChoiceWords);
        // The first word clears the flag and the second sets it; any other text keeps the current
        // state, unlike Boolean, which clears on everything but the true word.
        if (SameText(base, text, vela::Load32(base, words))) {
          SetFlags(flags & ~kFlagChoice);
        } else if (SameText(base, text, vela::Load32(base, words + 4))) {
          SetFlags(flags | kFlagChoice);
        }
        break;
      }
      case Op::Boolean:
        SetFlags(SameText(base, text, GA(kTrueWord)) ? flags | h.field : flags & ~h.field);
        break;
      case Op::Int:
        Text_ParseInt(ctx, base, text, def + h.field);
        break;
      case Op::Hash:
        vela::Store32(base, def + h.field, call(addr::HashName, {text}));
        break;
      case Op::TextureName:
        texture_name = text;
        vela::Store32(base, def + kDefTextureName, call(addr::HashName, {text}));
        break;
    }
  }

  // After the last child: the bounded value's clamp, the bounds flag, then the texture or resource stream.
  void Finish(uint32_t buffer) {
    const uint32_t flags = Flags();
    if ((flags & kFlagBoundedGiven) != 0) {
      // The limit is the uniform scale, or the smallest of the three scalars when they were given
      // per component.
      const float b = (flags & kFlagPerComponent) == 0
                          ? FloatAt(kDefUniformScale)
                          : std::min({FloatAt(kDefScalars1 + kScalarsFirst), FloatAt(kDefScalars1 + kScalarsSecond),
                                      FloatAt(kDefScalars1 + kScalarsThird)});
      const float zero = vela::LoadFloat(base, GA(kZero));
      // Zero is the other end of the range, and min and max allow a negative limit. Scalars 0.5, 2
      // and 3 cut a value of 1.2 to 0.5; a limit of -1 gives the range -1..0, so 0.5 becomes 0.
      SetFloat(kDefBoundedValue, Clamp(FloatAt(kDefBoundedValue), std::min(b, zero), std::max(b, zero)));
    }
    // The flag is only ever raised here: a zero result overrides a child that cleared it, while a
    // non-zero one keeps what the children chose.
    if (call(addr::Vec_InBounds, {def + kDefBounded}) == 0) SetFlags(Flags() | kFlagBounds);
    // The name is the file's: it is cut to the buffer, its terminating zero included, and so is the suffix.
    uint32_t length = 0;
    if (texture_name != 0) {
      while (length + 1 < kTextureNameBuffer && vela::Load8(base, texture_name + length) != 0) {
        vela::Store8(base, buffer + length, vela::Load8(base, texture_name + length));
        ++length;
      }
    }
    // Without a texture name the buffer holds the empty text, and both lookups below still run,
    // the second on the suffix alone.
    vela::Store8(base, buffer + length, 0);
    bool stream = call(addr::ResourcePackage_Exists, {buffer}) == 1;
    // The name as written has priority; the suffix is appended in place only when no package has
    // that name.
    if (!stream) {
      const uint32_t suffix = GA(kStreamSuffix);
      for (uint32_t i = 0; length + 1 < kTextureNameBuffer && vela::Load8(base, suffix + i) != 0; ++i) {
        vela::Store8(base, buffer + length++, vela::Load8(base, suffix + i));
      }
      vela::Store8(base, buffer + length, 0);
      stream = call(addr::ResourcePackage_Exists, {buffer}) == 1;
    }
    if (stream) {
      // The record ends up with a resource stream or a texture, not both, so each path zeroes the
      // other's field. A load that returns 0 is stored as it is, with no fallback to the texture.
      vela::Store32(base, def + kDefTexture, 0);
      const uint32_t resource = call(addr::ResourcePackage_LoadInstance, {buffer});
      vela::Store32(base, def + kDefResourceStream, resource);
      ResourceStream_PrimeBindings(call, base, resource);
      return;
    }
    vela::Store32(base, def + kDefResourceStream, 0);
    // The texture is loaded by the original text, since the buffer now carries the suffix and may
    // have been cut. A missing or empty name stores 0 without a call.
    const bool named = texture_name != 0 && vela::Load8(base, texture_name) != 0;
    vela::Store32(base, def + kDefTexture, named ? call(addr::Texture_LoadNamed, {texture_name}) : 0);
  }
};

}  // namespace

// Returns the guest address of the record whose first word equals the hash, or 0. The address
// points into the list's array, so it lasts only as long as that array does.
uint32_t MaterialDefList_Find(const uint8_t* base, uint32_t list, uint32_t hash) {
  const int32_t count = int32_t(vela::Load32(base, list + kListCount));
  const uint32_t array = vela::Load32(base, list + kListArray);
  const auto key = [&](int32_t i) { return vela::Load32(base, array + uint32_t(i) * kMaterialDefSize); };
  // The binary search below relies on keys in ascending unsigned order, so a list not marked as
  // sorted is scanned from the front.
  if (vela::Load8(base, list + kListSorted) == 0) {
    for (int32_t i = 0; i < count; ++i) {
      if (key(i) == hash) return array + uint32_t(i) * kMaterialDefSize;
    }
    return 0;
  }
  // Keys at or below `lo` are less than the hash and those at or above `hi` are not; -1 and count
  // are sentinels that are never read. For keys 10, 20, 20, 30 and hash 20, `hi` goes 4, 1 and
  // `lo` goes -1, 0, so record 1 is found: the first duplicate, as in the linear scan.
  int32_t lo = -1, hi = count;
  while (int64_t(hi) - lo > 1) {
    const int32_t mid = int32_t((int64_t(lo) + hi) / 2);
    if (key(mid) < hash) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  // `hi` still equals count when every key is smaller or the list is empty, so it is checked
  // before the key is read.
  return hi < count && key(hi) == hash ? array + uint32_t(hi) * kMaterialDefSize : 0;
}

// Calls the set routine of each binding twice, with 0 and then 1 as the second argument. A zero
// resource, a resource without bindings or a count of zero or less makes no calls.
void ResourceStream_PrimeBindings(Caller& call, uint8_t* base, uint32_t resource) {
  if (resource == 0) return;
  const uint32_t bindings = vela::Load32(base, resource + kResourceBindings);
  if (bindings == 0) return;
  const int32_t n = int32_t(vela::Load32(base, bindings + kBindingCount));
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t record = vela::Load32(base, bindings + kBindingSlots + kBindingSlotSize * uint32_t(i));
    const uint32_t type = vela::Load8(base, record + kBindingType), target = vela::Load32(base, record + kBindingTarget);
    // The binding's type byte indexes a table of 4-byte routine addresses, so it has to name an
    // entry of that table.
    const uint32_t set = vela::Load32(base, GA(kBindingSetTable) + 4 * type);
    call.At(set, {target, 0, 0});
    call.At(set, {target, 1, 0});
  }
}

}  // namespace guest::materials

namespace guest {

using namespace materials;

// Fills the record in r3 from the element in r4. Fields whose child is absent are not reset here,
// so the caller sets the defaults beforehand.
PPC_FUNC(MaterialDef_Load) {
  Caller call(ctx, base, addr::MaterialDef_Load);
  StackFrame<0x50> frame(ctx, base, 32 + kTextureNameBuffer);
  const uint32_t def = ctx.r3.u32, element = ctx.r4.u32;
  // The frame's locals hold the vector at 0, the float at 16 and the texture name buffer from 32
  // on; the initialiser lists the float first, following the members' order.
  Loader loader{call, ctx, base, def, frame.Local(16), frame.Local(0)};
  const uint32_t name = call(addr::XmlElement_Attribute, {element, GA(kNameAttribute)});
  vela::Store32(base, def + kDefName, call(addr::HashName, {name}));
  // Children are applied in document order, which the kind, range and flag handlers depend on.
  for (uint32_t x = call(addr::XmlNode_FirstChildElement, {element}); x != 0;
       x = call(addr::XmlNode_NextSiblingElement, {x})) {
    const uint32_t h = call(addr::HashName, {xml_values::ValueText(base, x)});
    // An element with no content is skipped and leaves its field alone, rather than being parsed
    // as empty text.
    if (vela::Load32(base, x + kNodeFirstChild) == 0) continue;
    const uint32_t text = ElementText(base, x);
    // A hash with no row is passed over silently, so unknown elements do no harm to the rest of
    // the record.
    for (const Handler& handler : kHandlers) {
      if (handler.hash == h) {
        loader.Apply(handler, x, text);
        break;
      }
    }
  }
  // Has to follow the last child: the clamp needs the final scale and flags, and the lookup needs
  // the final texture name.
  loader.Finish(frame.Local(32));
}

}  // namespace guest
