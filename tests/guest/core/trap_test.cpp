/*
 * Raises guest traps by code and compares the log text each one produces. The fixture hooks a
 * string-backed sink into the logging, so a test sets the registers, calls ppc_trap and then takes
 * the text written since the last look. Service traps read an address from r3 and a length from
 * r4, while the other codes tested give a fixed warning or nothing.
 */
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>

#include <sstream>

#include "generated/base/pugil_hd_port_pch.h"
#include "runtime/vela/logging.h"
#include "tests/support/guest_fixture.h"

namespace {

class TrapTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    sink_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_);
    sink_->set_formatter(vela::MakeLogFormatter("%l|%*%v"));
    vela::AddSink(sink_);
    // The service trap lines come at debug level, so the logger has to let them through.
    vela::Logger("cpu").set_level(spdlog::level::trace);
  }
  void TearDown() override {
    // The sink writes into out_, a member of this fixture, so it must be unhooked before the
    // fixture is destroyed.
    vela::RemoveSink(sink_);
    GuestTest::TearDown();
  }
  // Empties the stream as it reads, so each expectation sees only the lines logged since the
  // previous call.
  std::string Take() {
    std::string s = out_.str();
    out_.str("");
    return s;
  }
  std::ostringstream out_;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

TEST_F(TrapTest, CodesGiveTheirLines) {
  const std::string p = "generated/base/pugil_hd_port_pch ppc_trap: ";
  struct Case {
    uint16_t code;
    std::string line;
  };
  const Case cases[] = {
      {0, "warning|" + p + "tw/td trap hit (type 0)\n"},
      {22, "warning|" + p + "tw/td trap hit (type 22)\n"},
      {25, ""},
      {21, "warning|" + p + "Unknown trap type 21\n"},
      {27, "warning|" + p + "Unknown trap type 27\n"},
  };
  for (const auto& c : cases) {
    ppc_trap(ctx(), base(), c.code);
    EXPECT_EQ(Take(), c.line) << c.code;
  }
}

TEST_F(TrapTest, ServiceTrapPrintsExactlyTheCountedText) {
  PutString(0x82001000u, "hello world");
  ctx().r3.u64 = 0x82001000u;
  // 0x10005 masked to 16 bits is 5, which cuts "hello world" to "hello".
  ctx().r4.u64 = 0x10005;  // only the low 16 bits count
  auto snap = Snapshot();
  ppc_trap(ctx(), base(), 20);
  EXPECT_EQ(Take(), "debug|generated/base/pugil_hd_port_pch ppc_trap: (service trap) hello\n");
  // A zero length still logs the line, with nothing after the prefix.
  ctx().r4.u64 = 0;
  ppc_trap(ctx(), base(), 26);
  EXPECT_EQ(Take(), "debug|generated/base/pugil_hd_port_pch ppc_trap: (service trap) \n");
  PutString(0xE0000010u, "high");
  ctx().r3.u64 = 0xE0000010u;
  ctx().r4.u64 = 4;
  ppc_trap(ctx(), base(), 20);
  EXPECT_EQ(Take(), "debug|generated/base/pugil_hd_port_pch ppc_trap: (service trap) high\n");
  // The snapshot predates the second PutString, so that text's five bytes are left out of the
  // comparison.
  EXPECT_EQ(snap.ChangesOutside({{0xE0000010u, 5}}).size(), 0u) << "the handler writes nothing";
}

TEST_F(TrapTest, SuppressedLevelsFormatNothing) {
  // Both the warning of code 0 and the debug line of code 20 rank below err. SetUp puts the level
  // back to trace for the next test.
  vela::Logger("cpu").set_level(spdlog::level::err);
  ppc_trap(ctx(), base(), 0);
  ppc_trap(ctx(), base(), 20);
  EXPECT_EQ(Take(), "");
}

}  // namespace
