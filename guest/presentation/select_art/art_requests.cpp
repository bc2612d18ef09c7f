// The select screen's art requests: twelve members of one family, each asking for the art of one selection
// in one art slot. A member whose slot already holds the selection does nothing; otherwise it invalidates the
// slot (for slots 3 and 4 that is what makes the art loading thread load the slot's files again) and records
// in the art command ring one load per data file of the art and, for most members, a mark naming the
// selection and the slot.
#include <cstddef>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/select_art/routines.h"
#include "guest/presentation/select_art/select_art.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_select_art {

// One file of a member's art: the file-number table (16-bit numbers indexed by the selection) and where the
// file belongs, either the buffer whose address a region word holds when the request is made, or a fixed
// buffer.
struct ArtFile {
  uint32_t numbers;
  uint32_t buffer;
  bool through_word;
};
constexpr ArtFile Word(uint32_t numbers, uint32_t word) { return {numbers, word, true}; }
constexpr ArtFile Fixed(uint32_t numbers, uint32_t buffer) { return {numbers, buffer, false}; }

struct ArtRequest {
  uint32_t self;
  int slot;
  bool checks_slot;  // false: queues on every call, whatever the slot holds
  bool marks;
  size_t files;
  ArtFile file[7];
};

// The file-number tables shared by several members.
constexpr uint32_t kFighterArt = 0x83A36E38u, kFighterArtB = 0x83A36FE8u, kFighterPalettes = 0x83A36FA0u;
constexpr uint32_t kStageBack = 0x83A3702Cu, kStageLayer1 = 0x83A36C10u, kStageLayer2 = 0x83A36C58u;
constexpr uint32_t kStageLayer3 = 0x83A36CA0u, kStageFixed1 = 0x83A36CE8u, kStageFixed2 = 0x83A36D30u;
constexpr uint32_t kStageFixed3 = 0x83A36D78u;
// The fixed buffers of the stage art.
constexpr uint32_t kStageBuffer0 = 0x83DE9CB8u, kStageBuffer1 = 0x83DE1CB8u, kStageBuffer2 = 0x83DD9150u;
constexpr uint32_t kStageBuffer3 = 0x83DD6950u;

constexpr ArtRequest kQueueSlot3A{addr::FighterArt_QueueSlot3A, 3, true, false, 2,
                                  {Word(kFighterArt, 0x83E09EC0u), Word(kFighterArtB, 0x83E09EB0u)}};
constexpr ArtRequest kQueueSlot3B{addr::FighterArt_QueueSlot3B, 3, true, true, 2,
                                  {Word(0x83A36E80u, 0x83E09EA0u), Word(kFighterPalettes, 0x83E09EA8u)}};
constexpr ArtRequest kQueueSlot0A{addr::FighterArt_QueueSlot0A, 0, true, false, 2,
                                  {Word(kFighterArt, 0x83E09E60u), Word(kFighterArtB, 0x83E09E58u)}};
constexpr ArtRequest kQueueSlot0B{addr::FighterArt_QueueSlot0B, 0, true, true, 2,
                                  {Word(0x83A36F10u, 0x83E09E48u), Word(kFighterPalettes, 0x83E09E50u)}};
constexpr ArtRequest kQueueSlot4A{addr::FighterArt_QueueSlot4A, 4, true, false, 2,
                                  {Word(kFighterArt, 0x83E09EC4u), Word(kFighterArtB, 0x83E09EB4u)}};
constexpr ArtRequest kQueueSlot4B{addr::FighterArt_QueueSlot4B, 4, true, true, 2,
                                  {Word(0x83A36EC8u, 0x83E09EA4u), Word(kFighterPalettes, 0x83E09EACu)}};
constexpr ArtRequest kQueueSlot1A{addr::FighterArt_QueueSlot1A, 1, true, false, 2,
                                  {Word(kFighterArt, 0x83E09E64u), Word(kFighterArtB, 0x83E09E5Cu)}};
constexpr ArtRequest kQueueSlot1B{addr::FighterArt_QueueSlot1B, 1, true, true, 2,
                                  {Word(0x83A36F58u, 0x83E09E4Cu), Word(kFighterPalettes, 0x83E09E54u)}};
constexpr ArtRequest kQueueSlot5A{addr::FighterArt_QueueSlot5A, 5, true, true, 7,
                                  {Word(kStageBack, 0x83E09F14u), Word(kStageLayer1, 0x83E09F18u),
                                   Word(kStageLayer2, 0x83E09F20u), Word(kStageLayer3, 0x83E09F28u),
                                   Fixed(kStageFixed1, kStageBuffer1), Fixed(kStageFixed2, kStageBuffer2),
                                   Fixed(kStageFixed3, kStageBuffer3)}};
constexpr ArtRequest kQueueSlot5B{addr::FighterArt_QueueSlot5B, 5, true, true, 7,
                                  {Fixed(0x83A3704Cu, kStageBuffer0), Word(0x83A36DC0u, 0x83E09F18u),
                                   Fixed(0x83A36DD8u, kStageBuffer1), Word(0x83A36DC8u, 0x83E09F20u),
                                   Fixed(0x83A36DE0u, kStageBuffer2), Word(0x83A36DD0u, 0x83E09F28u),
                                   Fixed(0x83A36DE8u, kStageBuffer3)}};
constexpr ArtRequest kQueueSlot2A{addr::FighterArt_QueueSlot2A, 2, true, false, 4,
                                  {Word(kStageBack, 0x83E09E74u), Word(kStageLayer1, 0x83E09E68u),
                                   Word(kStageLayer2, 0x83E09E6Cu), Word(kStageLayer3, 0x83E09E70u)}};
constexpr ArtRequest kQueueSlot2B{addr::FighterArt_QueueSlot2B, 2, false, true, 3,
                                  {Fixed(kStageFixed1, kStageBuffer1), Fixed(kStageFixed2, kStageBuffer2),
                                   Fixed(kStageFixed3, kStageBuffer3)}};

// r3 = the selection (32-bit signed). A negative selection would index before the file-number tables, into
// whatever game data lies there: such a request still invalidates its slot and records its mark, but queues
// no load.
void QueueArt(vela::PPCContext& ctx, uint8_t* base, const ArtRequest& request) {
  Caller call(ctx, base, request.self);
  StackFrame<0x60> frame(ctx, base);
  const int32_t selection = ctx.r3.s32;
  const uint32_t slot = GA(kArtSlots[request.slot]);
  if (request.checks_slot && int32_t(int16_t(vela::Load16(base, slot))) == selection) return;
  vela::Store16(base, slot, kNoSelection);
  if (selection >= 0) {
    for (size_t i = 0; i < request.files; ++i) {
      const ArtFile& file = request.file[i];
      const uint16_t number = vela::Load16(base, GA(file.numbers) + 2u * uint32_t(selection));
      const uint32_t buffer = file.through_word ? vela::Load32(base, GA(file.buffer)) : GA(file.buffer);
      call(addr::ArtCommand_Push, {kOpLoad, number, buffer});
    }
  }
  if (request.marks) call(addr::ArtCommand_Push, {kOpMark, uint16_t(selection), slot});
}

}  // namespace presentation_select_art

PPC_FUNC(FighterArt_QueueSlot3A) {
  using namespace presentation_select_art;
  QueueArt(ctx, base, kQueueSlot3A);
}

PPC_FUNC(FighterArt_QueueSlot3B) {
  using namespace presentation_select_art;
  QueueArt(ctx, base, kQueueSlot3B);
}

PPC_FUNC(FighterArt_QueueSlot0A) {
  using namespace presentation_select_art;
  QueueArt(ctx, base, kQueueSlot0A);
}

PPC_FUNC(FighterArt_QueueSlot0B) {
  using namespace presentation_select_art;
  QueueArt(ctx, base, kQueueSlot0B);
}

PPC_FUNC(FighterArt_QueueSlot4A) {
  using namespace presentation_select_art;
  QueueArt(ctx, base, kQueueSlot4A);
}

PPC_FUNC(FighterArt_QueueSlot4B) {
  using namespace presentation_select_art;
  QueueArt(ctx, base, kQueueSlot4B);
}

PPC_FUNC(FighterArt_QueueSlot1A) {
  using namespace presentation_select_art;
  QueueArt(ctx, base, kQueueSlot1A);
}

PPC_FUNC(FighterArt_QueueSlot1B) {
  using namespace presentation_select_art;
  QueueArt(ctx, base, kQueueSlot1B);
}

PPC_FUNC(FighterArt_QueueSlot5A) {
  using namespace presentation_select_art;
  QueueArt(ctx, base, kQueueSlot5A);
}

PPC_FUNC(FighterArt_QueueSlot5B) {
  using namespace presentation_select_art;
  QueueArt(ctx, base, kQueueSlot5B);
}

PPC_FUNC(FighterArt_QueueSlot2A) {
  using namespace presentation_select_art;
  QueueArt(ctx, base, kQueueSlot2A);
}

PPC_FUNC(FighterArt_QueueSlot2B) {
  using namespace presentation_select_art;
  QueueArt(ctx, base, kQueueSlot2B);
}

}  // namespace guest
