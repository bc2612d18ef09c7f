// The overlay node of a grid's XML: the overlay's wrap and cell-following flags, its two vectors and colour,
// and the class element it shows with that element's colour.
#include "guest/core/call.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace grid_overlay_xml_detail {

namespace ug = ui_grid;

// The overlay flag a flag child sets, or 0.
uint32_t FlagOf(uint32_t hash) {
  // The result 0 doubles as "not a flag child", so each mask returned here must be nonzero. The
  // two jump masks are the ones the cursor moves test on the grid's highlight.
  switch (hash) {
    case ug::kTagOverlayColumnWrap:
      return ug::kHighlightJumpHorizontal;
    case ug::kTagOverlayRowWrap:
      return ug::kHighlightJumpVertical;
    case ug::kTagOverlayCopyScale:
      return ug::kOverlayCopiesCellScale;
    case ug::kTagOverlayOffsetByCell:
      return ug::kOverlayOffsetByCell;
    default:
      return 0;
  }
}

}  // namespace grid_overlay_xml_detail

// Creates the overlay first and then lets each recognised child overwrite its part, so whatever
// the XML omits keeps the defaults from UIGridOverlay_New. Unrecognised tags are passed over. The
// overlay is returned, not attached to a grid here.
PPC_FUNC(UIGrid_ReadHighlight) {
  namespace d = grid_overlay_xml_detail;
  namespace ug = ui_grid;
  namespace xt = element_xml::xml_text;
  Caller call(ctx, base, addr::UIGrid_ReadHighlight);
  const KeepReturnAddress keep(ctx);
  const uint32_t node = ctx.r3.u32;
  const uint32_t overlay = call(addr::UIGridOverlay_New);
  if (overlay == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  for (uint32_t child = call(addr::XmlNode_FirstChildElement, {node}); child != 0;
       child = call(addr::XmlNode_NextSiblingElement, {child})) {
    const uint32_t hash = call(addr::HashName, {xt::TagName(base, child)});
    const uint32_t text = xt::TagText(base, child);
    if (const uint32_t flag = d::FlagOf(hash); flag != 0) {
      // Passes the address of the flag word, not its value, so the parser can change this one flag
      // in place.
      call(addr::Text_ParseBoolIntoFlags, {text, overlay + ug::kElementFlags, flag});
    } else if (hash == ug::kTagPos || hash == ug::kTagPosToo) {
      call(addr::Text_ParseVec3, {text, overlay + ug::kOverlayVectorC});
    } else if (hash == ug::kTagSecond || hash == ug::kTagRotation) {
      call(addr::Text_ParseVec3, {text, overlay + ug::kOverlayVectorD});
    } else if (hash == ug::kTagColourVector) {
      call(addr::Text_ParseVec4, {text, overlay + ug::kOverlayVectorB});
    } else if (hash == ug::kTagUIGraphic) {
      const uint32_t element = call(addr::UIClassElement_ReadXml, {0, child});
      if (element != 0) {
        // The overlay takes over the element: UIGridOverlay_Destroy destroys whatever this field
        // holds.
        vela::Store32(base, overlay + ug::kHighlightSub, element);
        // Replaces the default unit vector with a copy of the element's colour, so a later change
        // to the element does not reach it.
        vela::GuestCopy(base, overlay + ug::kOverlayVectorA, element + ug::kElementColour, ug::kVectorBytes);
      } else {
        // A graphic that cannot be read is only logged; the remaining children are still read and
        // the overlay is still returned.
        call(addr::DebugLogPrintA, {GA(ug::kMsgOverlayNoGraphic)});
      }
    } else if (hash == ug::kTagColor || hash == ug::kTagColourB || hash == ug::kTagColourC) {
      // These colour tags store nothing.
      call(addr::DebugLogPrintA, {GA(ug::kMsgOverlayColour)});
    }
  }
  ctx.r3.u64 = overlay;
}

}  // namespace guest
