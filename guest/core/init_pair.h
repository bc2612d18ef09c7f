// The one shape of the game's start-up initialiser pairs (`InitPair`): a table filler stores the address of
// every labelled item of a target area in its `InitPointerTable`, and a builder assembles each item whose
// bytes depend on those addresses in its `StagingRecord`, once under its `InitGuardWord` bit, and copies
// every item into place on each run. A family of builders is this engine plus a table of members.
#pragma once

#include <cstdint>
#include <span>

#include "guest/core/call.h"

namespace guest {

// One field of a staging record, written in ascending address order when the record is composed.
struct InitField {
  enum Kind : uint8_t {
    kOffset,        // 16 bits: label minus base label, low 16 bits
    kAddressWord,   // 32 bits: the label's pointer-table word, one store
    kAddressBytes,  // 32 bits: the same as four single bytes, most significant first (inside byte streams)
    kConstant8,
    kConstant16,
  };
  Kind kind;
  uint8_t table;     // pointer table of the labels (a data-image unit has a record and a blob table)
  uint16_t offset;   // in the staging record
  uint16_t label;    // label named (kOffset, kAddress*), or the constant's value
  uint16_t base;     // label the offset is measured from
};

// One item of a target area.
struct InitItem {
  enum Kind : uint8_t {
    kFixed,     // constant bytes copied from the executable's read-only data at `source`
    kComputed,  // composed in the staging record at `source` under guard bit `guard`, then copied
    kEmpty,     // all zero: no step writes it
  };
  Kind kind;
  uint32_t address;  // where the item lies in the target area
  uint32_t source;
  uint32_t length;   // bytes copied into the item
  uint16_t guard;    // computed items numbered from 0: guard word guard / 32, mask 1 << (guard % 32)
  std::span<const InitField> fields;
};

// What the engine needs of one builder: its own address (the calls' return addresses), the memory copy
// routine it calls, its pointer tables and its guard words (image A addresses; image B moves through `GA`).
struct InitPair {
  uint32_t builder;
  uint32_t memory_copy;
  std::span<const uint32_t> tables;
  std::span<const uint32_t> guard_words;
};

// Stores each label's address, in label order, into a pointer table.
void InitPair_FillTable(uint8_t* base, uint32_t table, std::span<const uint32_t> labels);

// Handles the items in target-area order: composes every computed item whose guard bit is clear (the guard
// word is stored before any byte of the item), then copies it; copies every fixed item. Items of fewer than
// six bytes are copied a byte at a time, longer ones with one call of the memory copy routine.
void InitPair_BuildItems(Caller& call, uint8_t* base, const InitPair& pair, std::span<const InitItem> items);

}  // namespace guest
