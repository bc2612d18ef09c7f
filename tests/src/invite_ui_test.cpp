// The Online Match invite prompt and the invite picker on a headless window, against a made-up service.
#include "src/invite_ui.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/vela/ui/imgui_shim.h"
#include "src/player_match_hook/invite_delivery.h"
#include "tests/src/overlay_test_support.h"

namespace invite_ui_test {

namespace {

namespace shim = vela::ui::imgui_shim;
using pugil::online::InviteEntry;
using pugil::online::OnlinePlayerRecord;
using pugil::online::SessionRecord;

// The session id is the invite id behind "S-", so a test can tell which invite a delivered record
// came from: "I3" gives "S-I3".
InviteEntry Invite(const std::string& id, const std::string& host) {
  InviteEntry entry;
  entry.id = id;
  entry.session.session = "S-" + id;
  entry.session.name = host;
  return entry;
}

OnlinePlayerRecord Friend(const std::string& id, bool online, pugil::online::PresenceState state, bool compatible) {
  OnlinePlayerRecord record;
  record.player = id;
  record.name = "Friend " + id;
  record.online = online;
  record.state = state;
  record.compatible = compatible;
  return record;
}

// What the dialogs asked of the service.
struct Service {
  std::vector<InviteEntry> pending;
  std::vector<OnlinePlayerRecord> friends;
  std::vector<std::string> accepted, declined, sent;
  std::vector<std::pair<std::string, int32_t>> delivered;
  // When false, accepting still records the id but yields no session, as if the inviter had
  // cancelled.
  bool invite_still_there = true;
};

// Joins the dialogs to the fake service and to a clock that the test moves by hand. The service
// calls and the posting callback capture this fixture, so the destructor has to take them out of
// the global hooks before the object goes.
class InviteUiTest : public ::testing::Test, protected pugil::testing::HostFixtureBase {
 protected:
  InviteUiTest() {
    // Dialog timing reads now_, so time passes only through Frame and no test waits on the real
    // clock.
    drawer_->SetClock([this] { return now_; });
    pugil::InviteServiceCalls calls;
    calls.pending_invites = [this] { return service_.pending; };
    calls.accept_invite = [this](const std::string& id) -> std::optional<SessionRecord> {
      service_.accepted.push_back(id);
      if (!service_.invite_still_there) return std::nullopt;
      return Invite(id, "host").session;
    };
    calls.decline_invite = [this](const std::string& id) { service_.declined.push_back(id); };
    calls.friends = [this] { return service_.friends; };
    calls.send_invite = [this](const std::string& player) {
      service_.sent.push_back(player);
      return true;
    };
    calls.deliver_accepted = [this](const SessionRecord& record, int32_t device) {
      service_.delivered.emplace_back(record.session, device);
    };
    pugil::SetInviteServiceCalls(std::move(calls));
    // Posted closures are only queued here; Frame runs them once the drawing is finished.
    pugil::CreateInviteUi(drawer_.get(), [this](std::function<void()> closure) { posted_.push_back(std::move(closure)); });
  }
  ~InviteUiTest() override {
    // The drawer goes first, while the service calls it may still use are installed. The globals
    // are cleared afterwards, so the next test starts with no hook into this fixture and no dialog
    // marked as open.
    drawer_.reset();
    pugil::SetInviteServiceCalls({});
    pugil::SetInviteUiOpener({});
    pugil::ActiveModalDialog.store(nullptr);
  }
  void Frame(double seconds = 0.1) {
    now_ += seconds;
    drawer_->Frame();
    std::vector<std::function<void()>> run;
    // Swapping first means a closure may post another one without changing the vector being
    // walked; the new one waits for the next frame.
    run.swap(posted_);
    for (auto& closure : run) closure();
  }
  void Frames(int count, double seconds = 0.1) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }
  // Key down and key up each get a frame of their own, so the dialog sees both edges. One press
  // moves the clock by 0.2 seconds.
  void Press(shim::Key key) {
    shim::AddKeyEvent(drawer_->GetIO(), key, true);
    Frame();
    shim::AddKeyEvent(drawer_->GetIO(), key, false);
    Frame();
  }
  bool ModalOpen() const { return pugil::ActiveModalDialog.load() != nullptr; }
  // Lets the open dialog close (its keys released) and the watcher poll again.
  void SettleClosed() {
    // Gives up silently after 20 frames, two seconds of test time, so a test that needs the dialog
    // closed must check ModalOpen itself.
    for (int i = 0; i < 20 && ModalOpen(); ++i) Frame();
  }

  Service service_;
  double now_ = 0.0;
  std::vector<std::function<void()>> posted_;
  std::unique_ptr<vela::ui::ImGuiDrawer> drawer_ = MakeDrawer();
};

TEST_F(InviteUiTest, TwoInvitesArePromptedOneAfterTheOtherInTheServicesOrder) {
  service_.pending = {Invite("I1", "Ana"), Invite("I2", "Bea")};
  Frame();
  ASSERT_TRUE(ModalOpen());
  EXPECT_TRUE(pugil::InviteSeen("I1"));
  EXPECT_FALSE(pugil::InviteSeen("I2"));
  Press(shim::Key_GamepadFaceRight);  // later
  SettleClosed();
  EXPECT_TRUE(service_.declined.empty());
  EXPECT_TRUE(service_.accepted.empty());
  // Six frames let the watcher come round again and raise the second invite, since only one prompt
  // is open at a time.
  Frames(6);
  EXPECT_TRUE(pugil::InviteSeen("I2"));
  EXPECT_TRUE(ModalOpen());
  Press(shim::Key_GamepadFaceRight);
  SettleClosed();
  // The service still lists both invites here, so the prompt stays away only because both have
  // been seen.
  Frames(10);
  EXPECT_FALSE(ModalOpen()) << "an invite left for later is not prompted again";
}

TEST_F(InviteUiTest, AcceptingWithTheControllerDeliversTheSessionAsAControllersChoice) {
  service_.pending = {Invite("I3", "Ana")};
  Frames(2);
  ASSERT_TRUE(ModalOpen());
  Press(shim::Key_GamepadDpadUp);  // the first move puts navigation on the first button
  Press(shim::Key_GamepadFaceDown);
  SettleClosed();
  ASSERT_EQ(service_.accepted, std::vector<std::string>{"I3"});
  ASSERT_EQ(service_.delivered.size(), 1u);
  // The delivered record is the one the accept call returned, not the one in the pending list.
  EXPECT_EQ(service_.delivered[0].first, "S-I3");
  EXPECT_EQ(service_.delivered[0].second, pugil::kInviteDeviceController);
}

TEST_F(InviteUiTest, AnInviteCancelledMeanwhileClosesThePromptAndDeliversNothing) {
  service_.pending = {Invite("I4", "Ana")};
  service_.invite_still_there = false;
  Frames(2);
  Press(shim::Key_GamepadDpadUp);
  Press(shim::Key_GamepadFaceDown);
  SettleClosed();
  EXPECT_EQ(service_.accepted, std::vector<std::string>{"I4"});
  EXPECT_TRUE(service_.delivered.empty());
  EXPECT_FALSE(ModalOpen());
}

// The prompt takes the focus when it appears, not on every frame: a window focused after it keeps the focus.
TEST_F(InviteUiTest, ThePromptTakesTheFocusOnlyWhenItAppears) {
  struct Elsewhere final : vela::ui::ImGuiDialog {
    using ImGuiDialog::ImGuiDialog;
    void OnDraw(ImGuiIO&) override {
      // The focus request must come before Begin, and only on the first draw; repeating it would
      // hide a prompt that takes the focus back.
      if (frames++ == 0) ImGui::SetNextWindowFocus();
      ImGui::Begin("elsewhere");
      focused = ImGui::IsWindowFocused();
      ImGui::End();
    }
    int frames = 0;
    bool focused = false;
  };
  service_.pending = {Invite("I6", "Ana")};
  Frames(2);
  ASSERT_TRUE(ModalOpen());
  auto* elsewhere = new Elsewhere(drawer_.get());
  // focused is rewritten on each draw, so the check below sees the last of three frames, after the
  // prompt has had its chances to grab the focus.
  Frames(3);
  EXPECT_TRUE(elsewhere->focused);
}

TEST_F(InviteUiTest, AnInviteWaitsWhileAnotherModalDialogIsOpen) {
  struct Other final : pugil::ModalDialog {
    using ModalDialog::ModalDialog;
    void DrawContent(ImGuiIO&) override {}
  };
  // This dialog is opened before the invite arrives, so it already holds the single modal slot.
  auto* other = new Other(drawer_.get());
  service_.pending = {Invite("I5", "Ana")};
  Frames(3);
  // The waiting invite must not be marked as seen either, or it would never be prompted once the
  // slot is free.
  EXPECT_FALSE(pugil::InviteSeen("I5"));
  other->RequestClose();
  SettleClosed();
  Frames(6);
  EXPECT_TRUE(pugil::InviteSeen("I5"));
  EXPECT_TRUE(ModalOpen());
}

TEST_F(InviteUiTest, ThePickerSendsTheInviteToTheFirstFriendWhoCanJoin) {
  using State = pugil::online::PresenceState;
  // P1 is compatible but in the wrong state, and P2 is online but not compatible. Only P3 meets
  // both conditions, and it comes last so that simply picking the first row would fail.
  service_.friends = {Friend("P1", true, State::InGame, true), Friend("P2", true, State::Online, false),
                      Friend("P3", true, State::PlayerMatch, true)};
  pugil::OpenInvitePicker();
  ASSERT_TRUE(ModalOpen());
  Frames(2);
  Press(shim::Key_GamepadDpadUp);
  Press(shim::Key_GamepadFaceDown);
  SettleClosed();
  EXPECT_EQ(service_.sent, std::vector<std::string>{"P3"}) << "only the friend in an Online Match can be invited";
}

TEST_F(InviteUiTest, ThePickerWithNoFriendsClosesWithBAndAnOpenerDuringAnotherDialogIsDropped) {
  pugil::OpenInvitePicker();
  ASSERT_TRUE(ModalOpen());
  pugil::ModalDialog* picker = pugil::ActiveModalDialog.load();
  Frame();
  pugil::OpenInvitePicker();
  // Comparing pointers shows that the first picker is still the active one and was not replaced by
  // a new dialog.
  EXPECT_EQ(pugil::ActiveModalDialog.load(), picker) << "no second dialog";
  Press(shim::Key_GamepadFaceRight);
  SettleClosed();
  EXPECT_FALSE(ModalOpen());
  EXPECT_TRUE(service_.sent.empty());
}

}  // namespace

}  // namespace invite_ui_test
