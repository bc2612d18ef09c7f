// The records of the model side of the resource tree as its readers and players see them: animation clips
// and their players, shaders with their slots, the material parameter block, meshes' device buffers, extra
// geometry and models. The routines of this folder whose guest addresses are not known are helpers called
// directly; the material block's create and read operations are placed where the kind tables name them.
#pragma once

#include <cstdint>

#include "guest/assets/resources/resource_tree.h"
#include "guest/core/call.h"
#include "runtime/vela/ppc/context.h"

namespace guest::models {

// Constants of the game's data.
inline constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u, kRounding = 0x82000AD8u;
inline constexpr uint32_t kTimelineScale = 0x8200E1DCu;
inline constexpr uint32_t kRowW = 0x8200DAF0u;    // (0, 0, 0, 1): the reset position
inline constexpr uint32_t kOnes = 0x8200DB00u;    // the white vector
inline constexpr uint32_t kRotationScale = 0x8201EB60u;
inline constexpr uint32_t kLaneSelect = 0x8200DBB0u;
inline constexpr uint32_t kScalarS0 = 0x82000C3Cu;

// Globals of the tree and of drawing: the tree's globals and the stream writers are the resource tree's own.
using resources::kCurrentGroup;
using resources::kFloatWriter;
using resources::kResourceAllocator;
using resources::kStreamWriters;
inline constexpr uint32_t kCurrentShader = 0x83E5F408u;

// The shader kind tables: five routine addresses each, indexed by the kind byte.
inline constexpr uint32_t kKindCreate = 0x8201E260u, kKindRead = 0x8201E274u, kKindDestroy = 0x8201E288u;
inline constexpr uint32_t kKindFinish = 0x8201E2C4u, kKindBind = 0x8201E2D8u, kKindUnbind = 0x8201E2ECu;
inline constexpr uint32_t kKinds = 5;

// AnimClip (type 65).
namespace clip {
inline constexpr uint32_t kType = 65;
inline constexpr uint32_t kNode = 4, kOwner = 12, kCount = 16, kFormat = 20, kChannels = 24, kKeySize = 28;
inline constexpr uint32_t kDuration = 32, kTracks = 36, kKeys = 40, kHeader = 44, kChannelTable = 48, kName = 52;
inline constexpr uint32_t kListInGroup = 28;
}  // namespace clip

// PlayerEntry: an entry of a group's fifth list.
namespace entry {
inline constexpr uint32_t kNode = 4, kOwner = 12, kPlayer = 20, kListInGroup = 52;
}  // namespace entry

// AnimPlayer (type 80).
namespace player {
inline constexpr uint32_t kType = 80;
inline constexpr uint32_t kKind = 4, kOutputs = 8, kCapacity = 12, kActive = 16, kClip = 20, kEntrySize = 24;
inline constexpr uint32_t kWrapped = 28, kHold = 32, kTime = 36, kCursors = 40;
}  // namespace player

// Shader (type 83).
namespace shader {
inline constexpr uint32_t kType = 83;
inline constexpr uint32_t kCount = 4, kPayload = 8, kKind = 12, kPass = 13, kFlag = 14, kNode = 16, kOwner = 24;
inline constexpr uint32_t kTextures = 28, kMatrices = 60, kAnimations = 92, kParamPlayer = 124, kName = 128;
inline constexpr uint32_t kSlots = 8, kListInGroup = 16, kSize = 132;
}  // namespace shader

// Texture resources: the count a shader slot holds.
using resources::kTextureCount;

// Mesh.
namespace mesh {
inline constexpr uint32_t kVertexCount = 4, kFlags = 12, kStride = 32, kTableSize = 36, kGeometrySize = 40;
inline constexpr uint32_t kVertexBuffer = 48, kIndexBuffer = 52, kIndexCount = 56, kBatches = 64;
inline constexpr uint32_t kKeepsGeometry = 4;
}  // namespace mesh

// Model (type 77).
namespace model {
inline constexpr uint32_t kType = 77;
inline constexpr uint32_t kNode = 4, kCount = 16, kSource = 20, kWord5 = 24, kWord6 = 28, kV0 = 32;
inline constexpr uint32_t kScale = 96, kWord4 = 100, kNamePointer = 104, kWord3 = 108, kMeshA = 112;
inline constexpr uint32_t kMeshB = 116, kExtra = 120, kParts = 124, kPartTable = 128, kBaseSize = 137;
}  // namespace model

// A record of the game's files from its first word (its size in bytes) on: everything a reader takes from it
// must lie inside it, so a record that claims more than it holds is refused rather than read past.
struct Record {
  uint32_t start = 0, end = 0;

  // The record at the stream cursor.
  static Record At(const uint8_t* base, uint32_t start);
  bool Holds(uint32_t address, uint64_t length) const {
    return address >= start && address <= end && length <= uint64_t(end - address);
  }
  // The address of the NUL that ends the string at `address` inside the record, or 0 when there is none.
  uint32_t StringEnd(const uint8_t* base, uint32_t address) const;
};

inline uint32_t AlignUp(uint32_t v, uint32_t a) { return (v + a - 1) & ~(a - 1); }

// A named record at the stream cursor, its name `header` bytes in: the cursor moves to the name, and the
// name's NUL is looked for inside the record (0 when the record does not hold the header or the NUL).
struct NamedRecord {
  Record record;
  uint32_t name = 0, name_end = 0;
};
NamedRecord OpenRecord(uint8_t* base, uint32_t cursor_word, uint32_t header);

// The resource allocator's two entries: alloc (size, alignment, tag, label) and free (block). Every block of
// this folder is 16-byte aligned.
inline uint32_t Allocate(Caller& call, uint8_t* base, uint32_t size, uint32_t tag, uint32_t label) {
  return resources::AllocateBlock(base, call, size, resources::kRecordAlignment, tag, label);
}
inline void Free(Caller& call, uint8_t* base, uint32_t block) { resources::FreeBlock(base, call, block); }
// Copies a NUL-terminated string (with its NUL) inside guest memory; returns its length.
uint32_t CopyName(uint8_t* base, uint32_t to, uint32_t from);

// Animation clips: a new clip read from the cursor (count 1), or 0 for a duplicate in `group` or a record
// that does not hold what it claims; the cursor then stands at the record's end.
uint32_t AnimClip_Read(Caller& call, uint8_t* base, uint32_t group, uint32_t cursor_word);

// Animation players.
void AnimPlayer_ResetOutputs(uint8_t* base, uint32_t player);
void AnimPlayer_Evaluate(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t player);
// The clip's timeline position of the player's time, 0 to 65535.
int32_t TimelinePosition(const uint8_t* base, uint32_t player);

// Shaders.
uint32_t Shader_Create(Caller& call, uint8_t* base, uint32_t name, uint32_t kind);
void Shader_Bind(Caller& call, uint8_t* base, uint32_t shader, uint32_t argument);

// The material parameter block.
inline constexpr uint32_t kMaterialBlockSize = 112;
uint32_t MaterialBlock_CreateDefault(Caller& call, uint8_t* base, uint32_t owner);
uint32_t MaterialBlock_Read(Caller& call, uint8_t* base, uint32_t owner, uint32_t cursor_word);
// The create (shader) and read (shader, cursor address) operations as the kind tables reach them.
vela::PPCFunc* MaterialBlockCreateRoutine();
vela::PPCFunc* MaterialBlockReadRoutine();

// Extra geometry (type 79): the record at the cursor, read only when it lies before `end`; 0 otherwise.
uint32_t ExtraGeometry_Read(Caller& call, uint8_t* base, uint32_t cursor_word, uint32_t label, uint32_t end);

}  // namespace guest::models
