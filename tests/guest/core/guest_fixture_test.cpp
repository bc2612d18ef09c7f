// The guest fixture's recorded calls: a call taken from a list that is about to go is the call itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <utility>

#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::CallList;
using pugil::testing::GuestTest;
using pugil::testing::StubCall;

constexpr uint32_t kFirst = 0x82300000u;
constexpr uint32_t kSecond = 0x82300010u;

// A list a helper has just returned gives its calls by value; a list that stays gives them by reference.
static_assert(std::is_same_v<decltype(std::declval<CallList>()[0]), StubCall>);
static_assert(std::is_same_v<decltype(std::declval<CallList>().at(0)), StubCall>);
static_assert(std::is_same_v<decltype(std::declval<CallList>().front()), StubCall>);
static_assert(std::is_same_v<decltype(std::declval<CallList>().back()), StubCall>);
static_assert(std::is_same_v<decltype(std::declval<CallList&>()[0]), StubCall&>);
static_assert(std::is_same_v<decltype(std::declval<const CallList&>()[0]), const StubCall&>);

class GuestFixtureTest : public GuestTest {};

TEST_F(GuestFixtureTest, ACallHeldFromAReturnedListOutlivesTheList) {
  Stub(kFirst);
  Stub(kSecond);
  CallWith(kFirst, {0x11, 0x22});
  const auto& first = CallsTo(kFirst)[0];
  const auto& last = CallsTo(kFirst).back();
  const uint64_t& r4 = CallsTo(kFirst).front().r[1];
  // More calls grow the fixture's own record; what the test holds is its own copy.
  for (uint64_t i = 0; i < 64; ++i) CallWith(kSecond, {i});
  EXPECT_EQ(first.target, kFirst);
  EXPECT_EQ(first.r3(), 0x11u);
  EXPECT_EQ(first.r4(), 0x22u);
  EXPECT_EQ(last.r3(), 0x11u);
  EXPECT_EQ(r4, 0x22u);
  ClearCalls();
  EXPECT_EQ(first.r3(), 0x11u) << "and after the record is cleared";
  EXPECT_TRUE(CallsTo(kFirst).empty());
}

TEST_F(GuestFixtureTest, AListKeptByTheTestStillGivesItsCallsByReference) {
  Stub(kFirst);
  CallWith(kFirst, {1});
  CallWith(kFirst, {2});
  CallList calls = CallsTo(kFirst);
  ASSERT_EQ(calls.size(), 2u);
  calls[1].r[0] = 7;
  EXPECT_EQ(calls[1].r3(), 7u) << "an element of a named list is the list's own";
  EXPECT_EQ(CallsTo(kFirst)[1].r3(), 2u) << "the fixture's record is not changed through a copy";
  EXPECT_EQ(Targets(calls), (std::vector<uint32_t>{kFirst, kFirst}));
}

}  // namespace
