// The plot element: creation with its defaults, the reading of its settings from the screen set's XML, the
// draw-mode names, and the release of its image name.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui_scripts/plots/plot_element.h"
#include "guest/ui_scripts/plots/routines.h"

namespace guest {

namespace plot_element {

namespace {


// Tag texts of the element's allocation, and its failure message.
constexpr uint32_t kAllocTagFile = 0x82028AECu, kAllocTagName = 0x82028B08u, kAllocLine = 47;
constexpr uint32_t kMsgNoMemory = 0x82028AD4u;
// The defaults the new element copies from the game's data.
constexpr uint32_t kMatrixRows[] = {0x8200DB40u, 0x8200DB50u, 0x8200DB60u, 0x8200DAF0u};
constexpr uint32_t kDefaultColour = 0x8200DB00u, kOne = 0x82000A30u, kVectorDefault = 0x8201ED00u;
constexpr uint32_t kSmallestPointDefault = 0x82001A14u;
constexpr uint32_t kRowBytes = 16, kVectorLanes = 4;
// Four such bytes read as -1 in a signed track index, which the points pass takes as no track for
// size and image.
constexpr uint8_t kAbsentFill = 0xFF;
// Attribute names of a series tag, in the order of the slot's track indexes.
constexpr uint32_t kSeriesAttributes[] = {0x82028AB8u, 0x82028AC0u, 0x820285C8u, 0x82028AC8u};
// One less than the sixteen slots, so a sixteenth series tag is ignored and the last slot keeps
// its absent state.
constexpr uint32_t kMostSeriesRead = 15;
constexpr uint32_t kUiRootPtr = 0x847FAF4Cu, kRootResources = 16;

// Child tag names, by their HashName.
enum : uint32_t {
  kTagLargestPoint = 0x8E500921u,
  kTag1068 = 0xB720498Au,
  kTagStretch = 0xB819A79Au,
  kTagSmallestPoint = 0xCE1F7157u,
  kTagSeries = 0xE7815942u,
  kTag1012 = 0xF183DDBFu,
  kTagLineWidth = 0x1EB0D802u,
  kTagVector = 0x256389C7u,
  kTagName = 0x3034BF99u,
  kTagMode = 0x3459EF53u,
  kTagImage = 0x510E458Du,
  kTag1064 = 0x7C7C9A2Fu,
};

// Draw-mode names, by their HashName.
constexpr uint32_t kModeArea = 0x69DDDF02u, kModeSprites = 0xCF4E9ACBu, kModeStacked = 0x7B4E879Fu;

// Takes the context because the parsed number comes back in f1 and not as the call's integer
// result; it is narrowed to single precision before it is stored.
void ReadFloat(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t field,
               uint32_t text) {
  call(addr::XmlElement_FloatAttribute, {text});
  vela::StoreFloat(base, element + field, float(ctx.f1.f64));
}

// Counts the bytes before the terminating zero, so "ab" gives 2 and an empty text 0. The text must
// be terminated, as nothing else bounds the loop.
uint32_t TextLength(const uint8_t* base, uint32_t text) {
  uint32_t n = 0;
  while (vela::Load8(base, text + n) != 0) ++n;
  return n;
}

// Gives the element its own copy of the name, which PlotElement_ReleaseImage later frees, and
// looks the image up by that copy. If the copy cannot be allocated, both the name and the image
// fields stay as they were.
void ReadImageName(Caller& call, uint8_t* base, uint32_t element, uint32_t text) {
  const uint32_t length = TextLength(base, text);
  const uint32_t copy = call(addr::Mem_Alloc, {length + 1});
  if (copy == 0) return;  // nothing to name the image by
  // The extra byte carries the terminator across with the text.
  vela::GuestCopy(base, copy, text, length + 1);
  vela::Store32(base, element + plots::plot::kImageName, copy);
  const uint32_t root = vela::Load32(base, GA(kUiRootPtr));
  const uint32_t found = call(addr::UIResource_FindOrCreate2, {vela::Load32(base, root + kRootResources), copy, 0});
  // The lookup returns an address, and the element keeps the word stored there, not the address
  // itself.
  vela::Store32(base, element + plots::plot::kImage, vela::Load32(base, found));
}

// Marks the slot present and lets the attribute reader write straight into its fields. A field the
// reader leaves alone keeps the -1 given at creation.
void ReadSeries(Caller& call, uint8_t* base, uint32_t slot, uint32_t tag) {
  vela::Store32(base, slot + plots::series::kPresent, 1);
  // Must stay in step with kSeriesAttributes, since one index picks both the attribute name and
  // the field it fills.
  const uint32_t fields[] = {plots::series::kXTrack, plots::series::kYTrack, plots::series::kSizeTrack,
                             plots::series::kImageTrack};
  for (uint32_t i = 0; i < 4; ++i) {
    call(addr::XmlElement_AttributeInt, {tag, GA(kSeriesAttributes[i]), slot + fields[i]});
  }
}

}  // namespace

}  // namespace plot_element

// Maps a name's hash to the mode number the draw switches on. A hash that matches none of the
// three gives 0, the line mode, so lines need no entry of their own.
PPC_FUNC(PlotElement_ModeFromHash) {
  namespace pe = plot_element;
  const uint32_t hash = ctx.r3.u32;
  ctx.r3.u64 = hash == pe::kModeArea ? 1 : hash == pe::kModeSprites ? 2 : hash == pe::kModeStacked ? 3 : 0;
}

// Frees the name copy and clears both fields, so a second call finds nothing to free. The image is
// only forgotten here, not released, because the element merely holds a reference found by lookup.
PPC_FUNC(PlotElement_ReleaseImage) {
  using namespace plots;
  Caller call(ctx, base, addr::PlotElement_ReleaseImage);
  const uint32_t element = ctx.r3.u32;
  const uint32_t name = vela::Load32(base, element + plot::kImageName);
  if (name != 0) {
    call(addr::Mem_Free, {name});
    vela::Store32(base, element + plot::kImageName, 0);
  }
  if (vela::Load32(base, element + plot::kImage) != 0) vela::Store32(base, element + plot::kImage, 0);
  ctx.r3.u64 = 0;
}

PPC_FUNC(PlotElement_UnpackVectors) { TailA(ctx, base, addr::UIElement_UnpackVectors); }

// Reads the base settings first, then matches each child tag by the hash of its name. A setting
// without a tag keeps its value from creation, and unknown tags are skipped.
PPC_FUNC(PlotElement_ReadXml) {
  using namespace plots;
  namespace pe = plot_element;
  namespace xt = element_xml::xml_text;
  Caller call(ctx, base, addr::PlotElement_ReadXml);
  const uint32_t element = ctx.r3.u32, xml = ctx.r4.u32;
  if (xml == 0) return;
  call(addr::UIElement_ReadBaseXml, {element, xml});
  // The count is local, so series tags fill the slots in document order from slot 0 each time the
  // settings are read.
  uint32_t series_read = 0;
  for (uint32_t tag = call(addr::XmlNode_FirstChildElement, {xml}); tag != 0;
       tag = call(addr::XmlNode_NextSiblingElement, {tag})) {
    const uint32_t hash = call(addr::HashName, {xt::TagName(base, tag)});
    const uint32_t text = xt::TagText(base, tag);
    switch (hash) {
      case pe::kTagLargestPoint: pe::ReadFloat(call, ctx, base, element, plot::kLargestPoint, text); break;
      case pe::kTag1068: pe::ReadFloat(call, ctx, base, element, plot::kSetting1068, text); break;
      case pe::kTagStretch:
        // The helper gets the address of the flags word and the one bit it concerns, as the same
        // word also holds the valid bit.
        call(addr::Xml_SetFlagFromText, {text, element + plot::kPlotFlags, plot::kFlagStretch});
        break;
      case pe::kTagSmallestPoint: pe::ReadFloat(call, ctx, base, element, plot::kSmallestPoint, text); break;
      case pe::kTagSeries:
        if (series_read < pe::kMostSeriesRead) {
          pe::ReadSeries(call, base, element + plot::kSeries + plot::kSeriesSize * series_read, tag);
          ++series_read;
        }
        break;
      case pe::kTag1012: pe::ReadFloat(call, ctx, base, element, plot::kSetting1012, text); break;
      case pe::kTagLineWidth: pe::ReadFloat(call, ctx, base, element, plot::kLineWidth, text); break;
      case pe::kTagVector: call(addr::XmlElement_IntAttribute, {text, element + plot::kVector1024}); break;
      // Only the hash of the name is kept, not its text.
      case pe::kTagName: vela::Store32(base, element + plot::kNameHash, call(addr::HashName, {text})); break;
      case pe::kTagMode: {
        const uint32_t mode_hash = call(addr::HashName, {text});
        vela::Store32(base, element + plot::kDrawMode, call(addr::PlotElement_ModeFromHash, {mode_hash}));
        break;
      }
      case pe::kTagImage: pe::ReadImageName(call, base, element, text); break;
      case pe::kTag1064: pe::ReadFloat(call, ctx, base, element, plot::kSetting1064, text); break;
      default: break;
    }
  }
}

// Allocates the element and fills in its defaults, returning its address or 0 when there is no
// memory. Settings read from XML later overwrite these defaults.
PPC_FUNC(PlotElement_Create) {
  using namespace plots;
  namespace pe = plot_element;
  Caller call(ctx, base, addr::PlotElement_Create);
  const uint32_t element =
      call(addr::Mem_AllocTagged, {plot::kSize, GA(pe::kAllocTagFile), GA(pe::kAllocTagName), pe::kAllocLine});
  if (element == 0) {
    call(addr::DebugLogChannelPrint, {GA(pe::kMsgNoMemory), GA(pe::kAllocTagName)});
    ctx.r3.u64 = 0;
    return;
  }
  // The class table has to be in place before the virtual call below, which is dispatched through
  // it.
  vela::Store32(base, element, GA(plot::kClass));
  call.Virtual(element, plot::kOpInitialise);
  // Written after the initialise call, so the plot's kind stands whatever that call put in the
  // field.
  vela::Store32(base, element + plot::kKindField, plot::kKind);
  call(addr::TrackHolder_InitFields, {element});
  vela::Store32(base, element + plot::kBaseWord368, 0);
  const uint32_t slots = element + plot::kSeries;
  // Covers 16 slots of 24 bytes, 384 in all, from offset 624 up to the plot flags at 1008.
  for (uint32_t i = 0; i < plot::kSeriesCount * plot::kSeriesSize; ++i) vela::Store8(base, slots + i, pe::kAbsentFill);
  // The fill would make an empty slot look present, since any nonzero word counts as present, so
  // these two fields are set back to 0.
  for (uint32_t k = 0; k < plot::kSeriesCount; ++k) {
    vela::Store32(base, slots + plot::kSeriesSize * k + series::kPresent, 0);
    vela::Store32(base, slots + plot::kSeriesSize * k + series::kPointCount, 0);
  }
  // All three matrices start from the same four 16-byte rows.
  for (const uint32_t matrix : {plot::kWorldMatrix, plot::kPlotMatrix, plot::kTextureMatrix}) {
    for (uint32_t row = 0; row < 4; ++row) {
      vela::GuestCopy(base, element + matrix + pe::kRowBytes * row, GA(pe::kMatrixRows[row]), pe::kRowBytes);
    }
  }
  vela::GuestCopy(base, element + plot::kColour, GA(pe::kDefaultColour), pe::kRowBytes);
  const uint32_t one = vela::Load32(base, GA(pe::kOne));
  // With the valid bit clear, the first update that finds the plot drawable counts as a change and
  // triggers the reveal restart and the layout.
  vela::Store32(base, element + plot::kPlotFlags, 0);
  vela::Store32(base, element + plot::kSetting1012, one);
  const uint32_t lane = vela::Load32(base, GA(pe::kVectorDefault));
  for (uint32_t i = 0; i < pe::kVectorLanes; ++i) vela::Store32(base, element + plot::kVector1024 + 4 * i, lane);
  vela::Store32(base, element + plot::kDrawMode, 0);
  vela::Store32(base, element + plot::kSmallestPoint, vela::Load32(base, GA(pe::kSmallestPointDefault)));
  for (const uint32_t field : {plot::kLineWidth, plot::kLargestPoint, plot::kSetting1064, plot::kSetting1068}) {
    vela::Store32(base, element + field, one);
  }
  // Zero means none for these fields: the release then has no name to free, and the points pass
  // draws without images.
  for (const uint32_t field : {plot::kImageName, plot::kImage, plot::kPointImages}) {
    vela::Store32(base, element + field, 0);
  }
  ctx.r3.u64 = element;
}

// When the element cannot be made, the factory gets 0 and no read is attempted.
PPC_FUNC(PlotElement_CreateFromXml) {
  Caller call(ctx, base, addr::PlotElement_CreateFromXml);
  const uint32_t xml = ctx.r3.u32;
  const uint32_t element = call(addr::PlotElement_Create);
  if (element != 0) call.Virtual(element, plots::plot::kOpRead, {xml});
  ctx.r3.u64 = element;
}

}  // namespace guest
