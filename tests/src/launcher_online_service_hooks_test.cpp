// The launcher's Online page badge, friend code and bug-report switch read from a running online service.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/launcher/online_seams.h"
#include "tests/src/online/service_fixture.h"

namespace {

using pugil::online::testing::ServiceHarness;

TEST(LauncherOnlineServiceHooks, ReadTheServicesStateCopies) {
  ServiceHarness harness;
  // The harness owns the service; the hooks share it without owning it.
  std::shared_ptr<pugil::online::OnlineService> service(&harness.service(), [](pugil::online::OnlineService*) {});
  pugil::online::SetOnlineServiceHooks(pugil::online::HooksFor(service));
  const pugil::online::OnlineServiceHooks hooks = pugil::online::GetOnlineServiceHooks();

  // Online play off: nothing is known and no link was opened by reading.
  EXPECT_FALSE(hooks.has_incoming_friend_requests());
  EXPECT_EQ(hooks.own_friend_code(), "");
  EXPECT_EQ(hooks.takes_bug_reports(), std::nullopt);
  EXPECT_EQ(harness.links(), 0u);

  harness.SignIn(0, pugil::online::testing::kCaps);
  EXPECT_FALSE(hooks.own_friend_code().empty());
  EXPECT_EQ(hooks.own_friend_code(), harness.service().TakeSnapshot().friend_code);
  EXPECT_EQ(hooks.takes_bug_reports(), std::optional<bool>(false));
  harness.link().Reply("friends.requests", "ok", R"(,"incoming":[{"player":"ASKS-2222","name":"Ed"}],"outgoing":[])");
  harness.Pump(0);
  EXPECT_TRUE(hooks.has_incoming_friend_requests());

  ServiceHarness reports;
  reports.SignIn(0, R"(,"capabilities":{"protocol_version":3,"bug_reports":true})");
  std::shared_ptr<pugil::online::OnlineService> other(&reports.service(), [](pugil::online::OnlineService*) {});
  EXPECT_EQ(pugil::online::HooksFor(other).takes_bug_reports(), std::optional<bool>(true));
  EXPECT_EQ(pugil::online::HooksFor(nullptr).own_friend_code, nullptr);
  pugil::online::SetOnlineServiceHooks({});
}

}  // namespace
