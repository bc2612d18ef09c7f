// The slideshow element (class 4). Its two image children (graphic elements, not children in the element
// tree) take turns as the incoming and the outgoing image; a change of entry swaps their roles and
// cross-fades them through one lane of their colour, which a byte permute of the colour with a source
// vector rewrites.
#include <cstring>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/vector.h"
#include "guest/ui/slideshow/routines.h"
#include "guest/ui/tree/element_tree.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace slideshow {
namespace {

namespace ut = ::guest::ui_tree;

// The last field named below starts at 452 and ends at 456, inside the allocated 464 bytes.
constexpr uint32_t kSlideshowSize = 464, kClassTable = 0x82022AACu;
constexpr uint32_t kKindClassElement = 3, kClassSlideshow = 4, kClassGraphic = 0;
// Base-record fields of the slideshow and its images.
constexpr uint32_t kFlags = ut::kElementFlags, kPosition = ut::kElementPosition, kScale = ut::kElementSize;
constexpr uint32_t kColour = ut::kElementColour, kPivot = ut::kElementPivot, kMatrix = ut::kElementLocalMatrix;
// This offset applies to a graphic's record; in the slideshow's own record 388 is kListName.
constexpr uint32_t kImage = 388;  // an image child's image
// The slideshow's own fields.
constexpr uint32_t kList = 384, kListName = 388, kArray = 392, kImages = 396, kIncoming = 404, kOutgoing = 408;
// kCurrent is the index that the steps move, while kShown follows it once a transition begins or a
// script navigation ends. The two differ while an automatic step waits for its entry.
constexpr uint32_t kInterval = 412, kDuration = 416, kOrder = 420, kFit = 424, kCurrent = 428, kShown = 432;
// One timer serves two states: it is measured against kInterval while showing and against
// kDuration during a transition, so each change of state has to reset it.
constexpr uint32_t kShownCopy = 436, kTimer = 440, kSource = 444, kState = 448, kCustomDisplay = 452;

enum Source : uint32_t { kSourceList = 0, kSourceArray = 1, kSourceNone = 2 };
// Start becomes showing on the first update with a source. From showing, a step leads to a
// transition, or to waiting when the array's entry is not there yet; a finished or skipped
// transition returns to showing.
enum State : uint32_t { kStateStart = 0, kStateShowing = 1, kStateWaiting = 2, kStateTransition = 3 };

// kFlagUpdates is 0x8 | 0x10 | 0x20, the geometry, matrix and colour bits together; any one of
// them makes Update run an image's update slot.
constexpr uint32_t kFlagPassBit = 0x2, kFlagPaused = 0x4, kFlagGeometry = 0x8, kFlagMatrixChanged = 0x10;
constexpr uint32_t kFlagColourChanged = 0x20, kFlagUpdates = 0x38, kFlagInPass = 0x800, kFlagFadeIn = 0x20000;

// Game data: zero, one, the default interval and duration (also the fit pivot), the vectors of the fade.
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u, kDefaultDuration = 0x82000AD8u;
constexpr uint32_t kDefaultInterval = 0x82004E80u;
// kHidden and kShownVector are used in two ways: as 16-byte sources for the colour permute, and
// through their first float as the depth of the outgoing and incoming image.
constexpr uint32_t kHidden = 0x8200E2E0u, kShownVector = 0x8201ED00u, kPermuteControl = 0x8200DA70u;
constexpr uint32_t kFitPositionMask = 0x8200DB80u, kFitPosition = 0x82025A50u;
constexpr uint32_t kDrawContextWord = 0x8481899Cu;
// The allocation's tag texts and the debug messages' texts are not known: the empty text stands for them.
constexpr uint32_t kEmptyText = 0x8200354Bu;

// Entry image sizes and class-table slots.
constexpr uint32_t kEntryWidth = 4, kEntryHeight = 6;
constexpr uint32_t kSlotSetUp = 1, kSlotUpdate = 5;
constexpr int32_t kRefused = -1;

uint32_t Word(const uint8_t* base, uint32_t at) { return vela::Load32(base, at); }
void SetWord(uint8_t* base, uint32_t at, uint32_t v) { vela::Store32(base, at, v); }
float Float(const uint8_t* base, uint32_t at) { return vela::LoadFloat(base, at); }
float Constant(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }
// Clearing comes before setting, so a bit named in both masks ends up set.
void SetFlags(uint8_t* base, uint32_t element, uint32_t set, uint32_t clear = 0) {
  SetWord(base, element + kFlags, (Word(base, element + kFlags) & ~clear) | set);
}
// The mask keeps the index at 0 or 1, so the read stays within the two image words whatever the
// field holds.
uint32_t Image(const uint8_t* base, uint32_t show, uint32_t index_field) {
  return Word(base, show + kImages + 4 * (Word(base, show + index_field) & 1u));
}
bool Paused(const uint8_t* base, uint32_t show) { return (Word(base, show + kFlags) & kFlagPaused) != 0; }

// The colour permute: each control byte picks one of the 32 bytes of the child's colour followed by the
// source; the result is the child's colour, marked changed.
void Permute(uint8_t* base, uint32_t child, const uint8_t (&source)[16]) {
  uint8_t bytes[32], result[16];
  const uint32_t colour = VectorAddress(child + kColour), control = GA(kPermuteControl);
  // The whole colour is copied out before anything is written back, since a result byte may come
  // from a position that is overwritten earlier. Control values 0 to 15 pick colour bytes and 16
  // to 31 pick source bytes; the mask wraps larger ones, so 35 picks byte 3.
  for (uint32_t i = 0; i < 16; ++i) bytes[i] = vela::Load8(base, colour + i);
  std::memcpy(bytes + 16, source, 16);
  for (uint32_t i = 0; i < 16; ++i) result[i] = bytes[vela::Load8(base, control + i) & 31];
  for (uint32_t i = 0; i < 16; ++i) vela::Store8(base, colour + i, result[i]);
  SetFlags(base, child, kFlagColourChanged);
}
void PermuteWith(uint8_t* base, uint32_t child, uint32_t vector) {
  uint8_t source[16];
  for (uint32_t i = 0; i < 16; ++i) source[i] = vela::Load8(base, GA(vector) + i);
  Permute(base, child, source);
}
// A fade step vector: the lane value, then three zeros.
void PermuteWithStep(uint8_t* base, uint32_t child, float lane) {
  const float zero = Constant(base, kZero);
  const float lanes[4] = {lane, zero, zero, zero};
  uint8_t source[16];
  for (uint32_t i = 0; i < 4; ++i) {
    uint32_t w;
    std::memcpy(&w, &lanes[i], 4);
    // The bytes are laid out most significant first, the order in which the guest's vectors are
    // read: 1.0, or 0x3F800000, becomes 3F 80 00 00.
    source[4 * i] = uint8_t(w >> 24);
    source[4 * i + 1] = uint8_t(w >> 16);
    source[4 * i + 2] = uint8_t(w >> 8);
    source[4 * i + 3] = uint8_t(w);
  }
  Permute(base, child, source);
}

void ResetTimer(uint8_t* base, uint32_t show) { vela::StoreFloat(base, show + kTimer, Constant(base, kZero)); }
// The sum is formed in double and rounded once to float; the caller compares the same value that
// was stored.
float AddToTimer(uint8_t* base, uint32_t show, double step) {
  const float timer = float(double(Float(base, show + kTimer)) + step);
  vela::StoreFloat(base, show + kTimer, timer);
  return timer;
}

// A step forward or back: the wrapped index, then the transition (or the wait for a script entry).
template <typename Move>
void Step(Caller& call, uint8_t* base, uint32_t show, Move move) {
  const uint32_t source = Word(base, show + kSource);
  if (source == kSourceNone) return;
  const int32_t n = int32_t(call(addr::UISlideshow_EntryCount, {show}));
  // With fewer than two entries there is nowhere to go, and stepping would only fade an entry into
  // itself.
  if (n < 2) return;
  move(call, base, show);
  if (source == kSourceList) {
    call(addr::UISlideshow_BeginTransition, {show});
  } else if (source == kSourceArray) {
    // The array has to receive the new index first, because the entry asked for next is the
    // array's own current one.
    call(addr::EngineObject_SetWord8Notify, {Word(base, show + kArray), Word(base, show + kCurrent)});
    if (call(addr::UISlideshow_CurrentEntry, {show, 0}) != 0) {
      call(addr::UISlideshow_BeginTransition, {show});
    } else {
      // The index has already moved, but the images keep their roles. Update polls the array in
      // this state and begins the transition once the entry exists.
      SetWord(base, show + kState, kStateWaiting);
    }
  }
}

// Shuffle and sort: the source's own operation, a restart that keeps the paused state, the order flag.
void Reorder(Caller& call, uint8_t* base, uint32_t show, uint32_t list_op, uint32_t array_op, uint32_t order) {
  const uint32_t source = Word(base, show + kSource);
  if (source == kSourceList) call(list_op, {Word(base, show + kList)});
  if (source == kSourceArray) call(array_op, {Word(base, show + kArray)});
  // The paused bit must be read before the restart, since RestartPlaying clears it. Without a
  // source neither operation runs, but the restart and the order flag still take effect.
  call(Paused(base, show) ? addr::UISlideshow_RestartPaused : addr::UISlideshow_RestartPlaying, {show});
  SetWord(base, show + kOrder, order);
}

// The navigation by the scripts: a running transition ends first, then the step, then the shown index.
void Navigate(Caller& call, uint8_t* base, uint32_t show, uint32_t step) {
  // Beginning a transition swaps the image roles, so a fade that is still running must be settled
  // first; otherwise its outgoing image would be reused half faded.
  if (Word(base, show + kState) == kStateTransition) call(addr::UISlideshow_EndTransition, {show});
  call(step, {show});
  // The transition normally stores this index itself, but a step that ended in the waiting state
  // has not begun one, so it is stored here for both cases.
  SetWord(base, show + kShown, Word(base, show + kCurrent));
}

}  // namespace
}  // namespace slideshow

// The source decides who answers: the list is asked with the slideshow's own index, the array
// keeps its own and also receives the load argument. Without a source the result is 0.
PPC_FUNC(UISlideshow_CurrentEntry) {
  namespace s = slideshow;
  Caller call(ctx, base, addr::UISlideshow_CurrentEntry);
  const uint32_t show = ctx.r3.u32, load = ctx.r4.u32;
  switch (s::Word(base, show + s::kSource)) {
    case s::kSourceList:
      call.Tail(addr::UIEngine_GetTableEntry, {s::Word(base, show + s::kList), s::Word(base, show + s::kCurrent)});
      return;
    case s::kSourceArray: call.Tail(addr::ScriptArray_CurrentEntry, {s::Word(base, show + s::kArray), load}); return;
    default: ctx.r3.u64 = 0; return;
  }
}

PPC_FUNC(UISlideshow_SetInterval) {
  namespace s = slideshow;
  const uint32_t show = ctx.r3.u32;
  vela::StoreFloat(base, show + s::kInterval, float(ctx.f1.f64));
  // While an entry is showing, the new interval counts from now. In a transition the same timer
  // measures the fade, so it is left alone.
  if (s::Word(base, show + s::kState) == s::kStateShowing) s::ResetTimer(base, show);
}

// The list is checked at the current index but the array at the shown one. Without a source the
// answer is 1, unlike CurrentEntry, which then returns 0.
PPC_FUNC(UISlideshow_HasEntry) {
  namespace s = slideshow;
  Caller call(ctx, base, addr::UISlideshow_HasEntry);
  const uint32_t show = ctx.r3.u32;
  switch (s::Word(base, show + s::kSource)) {
    case s::kSourceList:
      call.Tail(addr::UIEngine_GetTableEntryB, {s::Word(base, show + s::kList), s::Word(base, show + s::kCurrent)});
      return;
    case s::kSourceArray:
      call.Tail(addr::ScriptValue_CheckIndex, {s::Word(base, show + s::kArray), s::Word(base, show + s::kShown)});
      return;
    default: ctx.r3.u64 = 1; return;
  }
}

PPC_FUNC(UISlideshow_ImageCount) { ctx.r3.u64 = 2; }

// Creates the two graphics with image 1 as the incoming and image 0 as the outgoing one. Their
// roles must always be opposite, because BeginTransition derives one from the other.
PPC_FUNC(UISlideshow_CreateImages) {
  namespace s = slideshow;
  Caller call(ctx, base, addr::UISlideshow_CreateImages);
  const uint32_t show = ctx.r3.u32;
  s::SetWord(base, show + s::kIncoming, 1);
  s::SetWord(base, show + s::kOutgoing, 0);
  const float zero = s::Constant(base, s::kZero), one = s::Constant(base, s::kOne);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t image = call(addr::UIElement_Create, {s::kClassGraphic});
    s::SetWord(base, show + s::kImages + 4 * i, image);
    vela::StoreFloat(base, image + s::kPosition, zero);
    vela::StoreFloat(base, image + s::kPosition + 4, zero);
    // The depth equals the index, so the two images start at different depths, 0 and 1.
    vela::StoreFloat(base, image + s::kPosition + 8, float(i));
    for (uint32_t k = 0; k < 3; ++k) vela::StoreFloat(base, image + s::kScale + 4 * k, one);
    s::SetFlags(base, image, s::kFlagGeometry);
  }
}

// Settles the images at the end of a fade, and also serves BeginTransition when there is nothing
// to fade. The incoming colour is rewritten only with the fade-in flag; without it that image is
// left as it is.
PPC_FUNC(UISlideshow_EndTransition) {
  namespace s = slideshow;
  const uint32_t show = ctx.r3.u32;
  s::PermuteWith(base, s::Image(base, show, s::kOutgoing), s::kHidden);
  if ((s::Word(base, show + s::kFlags) & s::kFlagFadeIn) != 0) {
    s::PermuteWith(base, s::Image(base, show, s::kIncoming), s::kShownVector);
  }
  s::SetWord(base, show + s::kState, s::kStateShowing);
  s::ResetTimer(base, show);
}

// Puts the current entry into the incoming image, so the roles must be swapped before this is
// called for a new entry. A custom display routine replaces the fitting below it.
PPC_FUNC(UISlideshow_ShowEntry) {
  namespace s = slideshow;
  Caller call(ctx, base, addr::UISlideshow_ShowEntry);
  const uint32_t show = ctx.r3.u32;
  const uint32_t entry = call(addr::UISlideshow_CurrentEntry, {show, 1});
  const uint32_t image = s::Image(base, show, s::kIncoming);
  // The image is set before the test for 0, so a missing entry is handed on as 0 and does not
  // leave the previous picture in place.
  call(addr::UIGraphic_SetImage, {image, entry});
  if (entry == 0) return;
  if (const uint32_t custom = s::Word(base, show + s::kCustomDisplay); custom != 0) {
    call.At(custom, {0});
    return;
  }
  if (s::Word(base, show + s::kFit) == 0) return;
  const float w = float(vela::Load16(base, entry + s::kEntryWidth)), h = float(vela::Load16(base, entry + s::kEntryHeight));
  const float sx = s::Float(base, show + s::kScale), sy = s::Float(base, show + s::kScale + 4);
  const float a = sy / h, b = sx / w;
  // The smaller ratio makes the whole picture fit. For a slideshow of 400 x 300 and an entry of
  // 800 x 400, a is 0.75 and b is 0.5, so the scale is 0.5 and the picture becomes 400 x 200.
  const float scale = a > b ? b : a;
  const float pivot = s::Constant(base, s::kDefaultDuration);
  vela::StoreFloat(base, image + s::kPivot, pivot);
  vela::StoreFloat(base, image + s::kPivot + 4, pivot);
  vela::StoreFloat(base, image + s::kPivot + 8, s::Constant(base, s::kZero));
  // The stored scale is a fraction of the slideshow's own size: in that example x is 400 / 400 = 1
  // and y is 200 / 300, about 0.67.
  vela::StoreFloat(base, image + s::kScale, (w * scale) / sx);
  vela::StoreFloat(base, image + s::kScale + 4, (h * scale) / sy);
  vela::StoreFloat(base, image + s::kScale + 8, s::Constant(base, s::kOne));
  VectorSelectBits(base, image + s::kPosition, GA(s::kFitPosition), image + s::kPosition, GA(s::kFitPositionMask));
  // Y is written after the masked select, so this value stands whatever the select left there.
  vela::StoreFloat(base, image + s::kPosition + 4, s::Constant(base, s::kFitPosition));
  // Without this bit Update could skip the image's update slot and the new scale and position
  // would not be taken up.
  s::SetFlags(base, image, s::kFlagGeometry);
}

// The shift by 2 brings kFlagPaused, 0x4, down to bit 0, so the result is 0 or 1.
PPC_FUNC(UISlideshow_IsPaused) { ctx.r3.u64 = (vela::Load32(base, ctx.r3.u32 + slideshow::kFlags) >> 2) & 1u; }

// Only the bit is cleared. The timer does not advance while paused and is not reset here, so a
// showing entry continues with the time it had left.
PPC_FUNC(UISlideshow_Resume) { slideshow::SetFlags(base, ctx.r3.u32, 0, slideshow::kFlagPaused); }

// Returns to the first entry with both images emptied and hidden. The paused bit and the image
// roles are kept. The start state lets the next Update reveal the incoming image.
PPC_FUNC(UISlideshow_Reset) {
  namespace s = slideshow;
  Caller call(ctx, base, addr::UISlideshow_Reset);
  const uint32_t show = ctx.r3.u32, load = ctx.r4.u32;
  s::SetWord(base, show + s::kState, s::kStateStart);
  s::ResetTimer(base, show);
  for (const uint32_t f : {s::kCurrent, s::kShown, s::kShownCopy}) s::SetWord(base, show + f, 0);
  if (s::Word(base, show + s::kSource) == s::kSourceArray) {
    // The array holds an index of its own, which must go back to 0 with the slideshow's before the
    // current entry is asked for below.
    call(addr::EngineObject_SetWord8Notify, {s::Word(base, show + s::kArray), 0});
  }
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t image = s::Word(base, show + s::kImages + 4 * i);
    call(addr::UIGraphic_SetImage, {image, 0});
    s::PermuteWith(base, image, s::kHidden);
  }
  // If the entry is not available yet the images stay empty; the start state in Update calls
  // ShowEntry again.
  if (call(addr::UISlideshow_CurrentEntry, {show, load}) != 0) call(addr::UISlideshow_ShowEntry, {show});
  ctx.r3.u64 = 0;
}

// Swaps the roles, loads the new entry into the image that was outgoing, then either starts the
// fade or ends it at once.
PPC_FUNC(UISlideshow_BeginTransition) {
  namespace s = slideshow;
  Caller call(ctx, base, addr::UISlideshow_BeginTransition);
  const uint32_t show = ctx.r3.u32;
  const uint32_t incoming = s::Word(base, show + s::kOutgoing);
  s::SetWord(base, show + s::kIncoming, incoming);
  // The subtraction relies on the index being 0 or 1: incoming 1 and outgoing 0 become incoming 0
  // and outgoing 1.
  s::SetWord(base, show + s::kOutgoing, 1u - incoming);
  const uint32_t in = s::Image(base, show, s::kIncoming), out = s::Image(base, show, s::kOutgoing);
  vela::StoreFloat(base, out + s::kPosition + 8, s::Constant(base, s::kHidden));
  vela::StoreFloat(base, in + s::kPosition + 8, s::Constant(base, s::kShownVector));
  // This has to follow the swap, as it writes to the incoming image, and precede the comparison of
  // the two images below.
  call(addr::UISlideshow_ShowEntry, {show});
  s::SetWord(base, show + s::kShown, s::Word(base, show + s::kCurrent));
  s::SetWord(base, show + s::kShownCopy, s::Word(base, show + s::kCurrent));
  // The negated test also catches a duration that is not a number. Equal images on both sides have
  // nothing to fade, so they take the same short way.
  if (!(s::Float(base, show + s::kDuration) > s::Constant(base, s::kZero)) ||
      s::Word(base, in + s::kImage) == s::Word(base, out + s::kImage)) {
    call.Tail(addr::UISlideshow_EndTransition, {show});
    return;
  }
  s::PermuteWith(base, out, s::kShownVector);
  // With the fade-in flag the incoming image starts hidden and rises during Update; without it, it
  // is fully shown from the start while only the outgoing one fades.
  s::PermuteWith(base, in, (s::Word(base, show + s::kFlags) & s::kFlagFadeIn) != 0 ? s::kHidden : s::kShownVector);
  s::ResetTimer(base, show);
  s::SetWord(base, show + s::kState, s::kStateTransition);
}

PPC_FUNC(UISlideshow_RestartPlaying) {
  Caller call(ctx, base, addr::UISlideshow_RestartPlaying);
  const uint32_t show = ctx.r3.u32;
  call(addr::UISlideshow_RestartPaused, {show});
  // Resuming comes after the restart, so the slideshow runs whatever its paused bit was before.
  call.Tail(addr::UISlideshow_Resume, {show});
}

PPC_FUNC(UISlideshow_Shuffle) {
  Caller call(ctx, base, addr::UISlideshow_Shuffle);
  // The last argument is stored as the order word: 1 after a shuffle, 0 after a sort.
  slideshow::Reorder(call, base, ctx.r3.u32, addr::UIResourceList_Shuffle, addr::ScriptArray_Shuffle, 1);
}

PPC_FUNC(UISlideshow_Sort) {
  Caller call(ctx, base, addr::UISlideshow_Sort);
  slideshow::Reorder(call, base, ctx.r3.u32, addr::UIResourceList_Sort, addr::ScriptArray_Sort, 0);
}

// Builds the record in a fixed order: class table, set-up slot, own fields, images, reset. A
// failed allocation gives 0.
PPC_FUNC(UISlideshow_Create) {
  namespace s = slideshow;
  Caller call(ctx, base, addr::UISlideshow_Create);
  const uint32_t show = call(addr::Mem_AllocTagged, {s::kSlideshowSize, GA(s::kEmptyText), GA(s::kEmptyText), 0});
  if (show == 0) {
    call(addr::DebugLogPrintA, {GA(s::kEmptyText)});
    ctx.r3.u64 = 0;
    return;
  }
  s::SetWord(base, show + ::guest::ui_tree::kElementVtable, GA(s::kClassTable));
  // The virtual call goes through the class table, so that word must be stored first.
  call.Virtual(show, s::kSlotSetUp);
  for (const uint32_t f : {s::kState, s::kList, s::kListName, s::kArray, s::kOrder, s::kFit, s::kCustomDisplay}) {
    s::SetWord(base, show + f, 0);
  }
  vela::StoreFloat(base, show + s::kInterval, s::Constant(base, s::kDefaultInterval));
  vela::StoreFloat(base, show + s::kDuration, s::Constant(base, s::kDefaultDuration));
  s::SetWord(base, show + ::guest::ui_tree::kElementKind, s::kKindClassElement);
  s::SetWord(base, show + ::guest::ui_tree::kElementSubKind, s::kClassSlideshow);
  // Reset reads the source, so it has to be set by then; with no source it finds no entry and
  // leaves both images empty.
  s::SetWord(base, show + s::kSource, s::kSourceNone);
  s::SetFlags(base, show, s::kFlagFadeIn);
  // The images must exist before Reset, which writes to both of them.
  call(addr::UISlideshow_CreateImages, {show});
  call(addr::UISlideshow_Reset, {show, 0});
  ctx.r3.u64 = show;
}

PPC_FUNC(UISlideshow_SetList) {
  namespace s = slideshow;
  Caller call(ctx, base, addr::UISlideshow_SetList);
  const uint32_t show = ctx.r3.u32, list = ctx.r4.u32;
  if (s::Word(base, show + s::kSource) == s::kSourceArray) {
    call(addr::DebugLogPrintA, {GA(s::kEmptyText)});
    // A slideshow fed by an array refuses a list with -1 and keeps its state.
    ctx.r3.s64 = s::kRefused;
    return;
  }
  // The source is set before the reset, which looks up the first entry through it. A list of 0
  // turns the source off.
  s::SetWord(base, show + s::kSource, list == 0 ? s::kSourceNone : s::kSourceList);
  // Giving the same list again does not restart the show.
  if (list != s::Word(base, show + s::kList)) {
    s::SetWord(base, show + s::kList, list);
    call(addr::UISlideshow_Reset, {show, 0});
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UISlideshow_StepBack) {
  Caller call(ctx, base, addr::UISlideshow_StepBack);
  slideshow::Step(call, base, ctx.r3.u32, [](Caller& c, uint8_t* m, uint32_t show) {
    namespace s = slideshow;
    const int32_t index = int32_t(s::Word(m, show + s::kCurrent)) - 1;
    // Stepping back from index 0 wraps to the last entry: with 5 entries, 0 goes to 4. Step has
    // already made sure that there are at least two.
    s::SetWord(m, show + s::kCurrent,
               index < 0 ? uint32_t(int32_t(c(addr::UISlideshow_EntryCount, {show})) - 1) : uint32_t(index));
  });
}

PPC_FUNC(UISlideshow_StepForward) {
  Caller call(ctx, base, addr::UISlideshow_StepForward);
  slideshow::Step(call, base, ctx.r3.u32, [](Caller& c, uint8_t* m, uint32_t show) {
    namespace s = slideshow;
    const int32_t index = int32_t(s::Word(m, show + s::kCurrent)) + 1;
    const int32_t last = int32_t(c(addr::UISlideshow_EntryCount, {show})) - 1;
    // Past the last entry the index returns to 0: with 5 entries, 4 goes to 0.
    s::SetWord(m, show + s::kCurrent, index > last ? 0u : uint32_t(index));
  });
}

PPC_FUNC(UISlideshow_Previous) {
  Caller call(ctx, base, addr::UISlideshow_Previous);
  slideshow::Navigate(call, base, ctx.r3.u32, addr::UISlideshow_StepBack);
}

PPC_FUNC(UISlideshow_Next) {
  Caller call(ctx, base, addr::UISlideshow_Next);
  slideshow::Navigate(call, base, ctx.r3.u32, addr::UISlideshow_StepForward);
}

// Advances the state first, then the common element update, then the two images. That order lets
// colours and positions changed by the state reach the images in the same call. The images are
// updated by hand here because the element tree does not hold them.
PPC_FUNC(UISlideshow_Update) {
  namespace s = slideshow;
  Caller call(ctx, base, addr::UISlideshow_Update);
  const uint32_t show = ctx.r3.u32;
  const double step = ctx.f1.f64;
  if (s::Word(base, show + s::kSource) != s::kSourceNone) {
    switch (s::Word(base, show + s::kState)) {
      case s::kStateStart:
        // Reset hid both images, so the first entry is revealed at once, without a fade.
        s::PermuteWith(base, s::Image(base, show, s::kIncoming), s::kShownVector);
        call(addr::UISlideshow_ShowEntry, {show});
        s::SetWord(base, show + s::kState, s::kStateShowing);
        s::ResetTimer(base, show);
        break;
      case s::kStateShowing:
        if (!s::Paused(base, show)) {
          const float timer = s::AddToTimer(base, show, step);
          // The step comes as soon as the timer reaches the interval. With fewer than two entries
          // it does nothing, and the timer simply keeps growing.
          if (!(s::Float(base, show + s::kInterval) > timer)) call(addr::UISlideshow_StepForward, {show});
        }
        break;
      case s::kStateWaiting:
        if (s::Word(base, show + s::kSource) == s::kSourceArray &&
            call(addr::ScriptArray_CurrentEntry, {s::Word(base, show + s::kArray), 0}) != 0) {
          call(addr::UISlideshow_BeginTransition, {show});
        }
        break;
      case s::kStateTransition: {
        const float timer = s::AddToTimer(base, show, step);
        const float duration = s::Float(base, show + s::kDuration);
        if (duration > timer) {
          const float t = timer / duration;
          // The two lanes add up to one: with a duration of 0.5 and a timer at 0.125, t is 0.25,
          // the outgoing image gets 0.75 and the incoming one 0.25.
          s::PermuteWithStep(base, s::Image(base, show, s::kOutgoing), s::Constant(base, s::kOne) - t);
          if ((s::Word(base, show + s::kFlags) & s::kFlagFadeIn) != 0) {
            s::PermuteWithStep(base, s::Image(base, show, s::kIncoming), t);
          }
        } else {
          call(addr::UISlideshow_EndTransition, {show});
        }
        break;
      }
      default: break;
    }
  }
  call(addr::UIElement_UpdateCommon, {show}, {step});
  // The slideshow's own matrix and colour bits are collected after the common update, cleared, and
  // passed to both images below, since their result depends on the parent's matrix and colour.
  uint32_t changes = 0;
  const uint32_t flags = s::Word(base, show + s::kFlags);
  if ((flags & s::kFlagMatrixChanged) != 0) changes = s::kFlagMatrixChanged;
  if ((flags & s::kFlagColourChanged) != 0) changes |= s::kFlagColourChanged;
  s::SetFlags(base, show, 0, changes);
  const uint32_t context = s::Word(base, GA(s::kDrawContextWord));
  call(addr::DrawContext_PushTransform, {context, show + s::kMatrix});
  call(addr::DrawContext_PushClip, {context, show + s::kColour});
  // The pass bit survives only if both the slideshow and the top blend mode have it; otherwise
  // pass is 0 and neither image is marked below.
  const uint32_t pass = s::Word(base, show + s::kFlags) & call(addr::DrawContext_TopBlendMode, {context}) & s::kFlagPassBit;
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t image = s::Word(base, show + s::kImages + 4 * i);
    if (changes != 0) s::SetFlags(base, image, changes);
    if ((s::Word(base, image + s::kFlags) & s::kFlagUpdates) != 0) {
      // The step is loaded again for each image, because an earlier call may have changed the
      // register.
      ctx.f1.f64 = step;
      call.Virtual(image, s::kSlotUpdate);
      // The bits are cleared only after the slot has run, so that it can still see what changed.
      s::SetFlags(base, image, 0, s::kFlagUpdates);
    }
    if ((s::Word(base, image + s::kFlags) & pass) != 0) s::SetFlags(base, image, s::kFlagInPass);
  }
  // Both pushes must be undone before returning, or later elements would be drawn under this
  // slideshow's transform and clip.
  call(addr::DrawContext_PopTransform, {context});
  call(addr::DrawContext_PopClip, {context});
  ctx.r3.u64 = 0;
}

}  // namespace guest
