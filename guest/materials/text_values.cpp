// The text value parsers of the material files and the two fixed blocks read from a group of four named
// sub-elements: the 64-byte shade block (a level and three vectors) and the 16-byte shade scalars.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/scan_format.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/materials/materials.h"
#include "guest/materials/routines.h"
#include "guest/ui_scripts/files/xml_values.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::materials {

namespace {

// The lookup runs on the element's direct children. Its result goes straight to ElementText, which
// accepts 0, so the callers below need no check for a missing sub-element.
uint32_t SubElement(Caller& call, uint32_t element, uint32_t name) {
  return call(addr::XmlNode_FirstChildElementNamed, {element, GA(name)});
}

}  // namespace

uint32_t ElementText(const uint8_t* base, uint32_t element) {
  const uint32_t child = element != 0 ? vela::Load32(base, element + kNodeFirstChild) : 0;
  return child != 0 ? xml_values::ValueText(base, child) : GA(kEmptyString);
}

// The scan writes straight to the destination and its result is returned unchanged. Unlike
// Text_ParseVec4, no default is stored beforehand.
int32_t Text_ParseFloat(uint8_t* base, uint32_t text, uint32_t destination) {
  return ScanFormat(base, text, GA(kFloatFormat), {destination});
}

// The number is scanned into a stack word and then copied byte by byte in memory order, so the
// destination is written only after the scan has ended.
void Text_ParseInt(vela::PPCContext& ctx, uint8_t* base, uint32_t text, uint32_t destination) {
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t temporary = frame.Local(0);
  ScanFormat(base, text, GA(kIntFormat), {temporary});
  for (uint32_t i = 0; i < 4; ++i) vela::Store8(base, destination + i, vela::Load8(base, temporary + i));
}

uint32_t Vec4_Equal(const uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t i = 0; i < 16; i += 4) {
    // This is a float comparison, not a bit comparison: 0.0 and -0.0 count as equal, while a NaN
    // lane makes the vectors unequal, even when a and b are the same address.
    if (!(vela::LoadFloat(base, a + i) == vela::LoadFloat(base, b + i))) return 0;
  }
  return 1;
}

// The result is 1 only when the level is above the constant at kZero. Otherwise it is 0, with the
// three vectors already replaced and the block's old level kept.
uint32_t ShadeBlock_Parse(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t block) {
  StackFrame<0x50> frame(ctx, base, 32);
  const uint32_t vector = frame.Local(0), level = frame.Local(16);
  const uint32_t fields[][2] = {{kShadeFirst, kBlockFirst}, {kShadeSecond, kBlockSecond}, {kShadeThird, kBlockThird}};
  // One stack slot serves all three vectors. Text_ParseVec4 rewrites its 16 bytes on each pass, so
  // no lane carries over from the vector before.
  for (const auto& [name, offset] : fields) {
    call(addr::Text_ParseVec4, {ElementText(base, SubElement(call, element, name)), vector});
    vela::GuestCopy(base, block + offset, vector, 16);
  }
  Text_ParseFloat(base, ElementText(base, SubElement(call, element, kShadeLevel)), level);
  const float l = vela::LoadFloat(base, level);
  // The negated test also sends a NaN level down the path that stores nothing.
  if (!(l > vela::LoadFloat(base, GA(kZero)))) return 0;
  vela::StoreFloat(base, block + kBlockLevel, l);
  return 1;
}

uint32_t ShadeScalars_Parse(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t block) {
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t level = frame.Local(0);
  const uint32_t fields[][2] = {{kShadeFirst, kScalarsFirst}, {kShadeSecond, kScalarsSecond}, {kShadeThird, kScalarsThird}};
  for (const auto& [name, offset] : fields) {
    Text_ParseFloat(base, ElementText(base, SubElement(call, element, name)), block + offset);
  }
  Text_ParseFloat(base, ElementText(base, SubElement(call, element, kShadeLevel)), level);
  const float bound = vela::LoadFloat(base, GA(kScalarsLowerBound));
  const float l = vela::LoadFloat(base, level);
  // The level is raised to the bound when it is at or below it; a NaN fails the comparison and is
  // stored as it is.
  vela::StoreFloat(base, block + kScalarsLevel, l <= bound ? bound : l);
  return 1;
}

}  // namespace guest::materials

namespace guest {

using namespace materials;

// Four numbers of a text into the four lanes of a vector; lanes the text does not give keep the default.
PPC_FUNC(Text_ParseVec4) {
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t text = ctx.r3.u32, destination = ctx.r4.u32, lanes = frame.Local(0);
  const uint32_t fallback = vela::Load32(base, GA(kZero));
  // The lanes must be preset before the scan: a text with two numbers then fills lanes 0 and 1 and
  // leaves lanes 2 and 3 at the default.
  for (uint32_t i = 0; i < 16; i += 4) vela::Store32(base, lanes + i, fallback);
  ScanFormat(base, text, GA(kVec4Format), {lanes, lanes + 4, lanes + 8, lanes + 12});
  vela::GuestCopy(base, VectorAddress(destination), lanes, 16);
}

}  // namespace guest
