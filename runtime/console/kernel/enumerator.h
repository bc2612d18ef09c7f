// An enumeration the system hands out a batch of fixed-size records at a time through XEnumerate: the
// contents on a storage device, the title's achievements, the friends list, a leaderboard read. Each kind of
// enumerator says how its next batch is written; the one enumerate call finishes it as every XAM call is
// finished (xam_overlapped.h).
#pragma once

#include <cstdint>

#include "runtime/vela/kernel/xobject.h"

namespace guest::console {

class Enumerator : public vela::system::XObject {
 public:
  static constexpr Type kType = Type::kEnumerator;

  // The answer of one enumerate call: its result, the extended error an overlapped record gets, and the
  // number of records written.
  struct Batch {
    uint32_t result = 0;
    uint32_t extended_error = 0;
    uint32_t count = 0;
  };

  // Writes the next records that fit in `size` bytes at `buffer`.
  virtual Batch Next(uint8_t* base, uint32_t buffer, uint32_t size) = 0;

 protected:
  Enumerator() : XObject(kType) {}
  ~Enumerator() override = default;

 private:
  bool Waitable() const override { return false; }
};

}  // namespace guest::console
