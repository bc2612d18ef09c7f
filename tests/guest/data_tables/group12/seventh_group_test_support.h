// What the seventh group's tests share: the group's routines installed in the running image, the services
// stubbed, a routine run as itself behind a recording stub, and the 16 zero bytes of `AnimFrame` frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/image.h"
#include "guest/data_tables/group12/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace seventh_test {

using pugil::testing::DescribeChanges;
using data_tables_test::ExpectedCopy;
using data_tables_test::FrameRow;
using pugil::testing::ImageScope;
using data_tables_test::SetRow;
using data_tables_test::InImage;
namespace addr = guest::addr;

class SeventhGroupTest : public data_tables_test::StartupTablesTest {
 protected:
  // Installs the group's routines where the running image keeps them and stubs the services.
  void Prepare() {
    ClearCalls();
    for (const vela::FunctionTableEntry* e = guest::routine_lists::data_tables_group12; e->host_routine; ++e) {
      Install(In(uint32_t(e->guest_address)), e->host_routine);
    }
    StartupTablesTest::Prepare(addr::DataInitHookPoint, addr::DebugOutputSink, addr::Console_memcpy);
  }
  // A routine of the group run as itself, its call recorded.
  void Record(uint32_t routine, vela::PPCFunc* fn) {
    Stub(In(routine), [fn](vela::PPCContext& c, uint8_t* m) { fn(c, m); });
  }
  // A callee stubbed with `fn` in its place (a builder reduced to its filler).
  void Replace(uint32_t routine, vela::PPCFunc* fn) { Record(routine, fn); }

  // Every `AnimFrame` of a sequence holds zeros at +8 to +23.
  void ExpectZeroTails(uint32_t item, uint32_t frames) {
    for (uint32_t f = 0; f < frames; ++f) {
      EXPECT_EQ(Bytes(In(item) + 24 * f + 8, 16), std::vector<uint8_t>(16, 0)) << std::hex << item << " " << f;
    }
  }
  // Three big-endian words from `at` (running image).
  std::vector<uint32_t> Longs3(uint32_t at) const { return {U32(at), U32(at + 4), U32(at + 8)}; }
  // The targets of the calls from `first` on, in the running image.
  std::vector<uint32_t> Targets(size_t first, size_t count) const {
    std::vector<uint32_t> t;
    for (size_t i = first; i < first + count && i < Calls().size(); ++i) t.push_back(Calls()[i].target);
    return t;
  }
};

}  // namespace seventh_test
