// The game's message boxes as in-game dialogs: the guest call answered pending, the request queued for the UI
// thread, the player's choice written back and the overlapped record completed; the calls left to the system.
#include "src/message_box_hook.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/ppc/posted_word.h"
#include "runtime/vela/ui/imgui_shim.h"
#include "runtime/vela/ui/keys.h"
#include "tests/src/overlay_test_support.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace message_box_hook_test {

namespace {

namespace shim = vela::ui::imgui_shim;
using pugil::MessageBoxRequest;
using pugil::MessageBoxResult;

// Each address has 0x1000 bytes to itself, so nothing laid at one reaches the next: the longest
// data here, 1030 units at kString, takes 2060 bytes.
constexpr uint32_t kTitle = 0x40010000u, kText = 0x40011000u, kButtons = 0x40012000u, kLabels = 0x40013000u;
constexpr uint32_t kResultRecord = 0x40014000u, kOverlapped = 0x40015000u, kString = 0x40016000u;
// Placed in lr by Lay, and expected back in the log as caller=82455610.
constexpr uint32_t kCaller = 0x82455610u;

int g_replaced = 0;
// Stands for the system's own function. Its 87 in r3 differs from the 997 of a pending call, so r3
// alone tells which way a call went.
void Replaced(vela::PPCContext& ctx, uint8_t*) {
  ++g_replaced;
  ctx.r3.u64 = 87;
}

class MessageBoxHookTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    g_replaced = 0;
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
  }
  // The handler goes first. The global kernel pointer is cleared only after the reset, so it is
  // still set while the queued completions finish.
  void TearDown() override {
    pugil::SetMessageBoxHandler(nullptr);
    kernel_.reset();  // waits for the completions still queued
    vela::system::SetKernelState(nullptr);
    GuestTest::TearDown();
  }
  // A call with `count` buttons labelled "B0", "B1" ...; the overlapped record's address at r1+84.
  void Lay(uint32_t count, uint32_t focused, uint32_t result = kResultRecord, uint32_t overlapped = kOverlapped) {
    PutWideString(kTitle, u"Storage Device");
    PutWideString(kText, u"Choose one.");
    // Four labels are laid whatever `count` says, so a call with four buttons has four readable
    // labels and can only be refused for its count.
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t label = kLabels + 0x40 * i;
      const char16_t text[3] = {u'B', char16_t(u'0' + i), 0};
      PutWideString(label, text);
      PutU32(kButtons + 4 * i, label);
    }
    PutU32(kOverlapped, 0);
    // A pattern no button index could produce, so a test can tell an untouched record from one
    // that was written.
    PutU32(kResultRecord, 0xAAAAAAAAu);
    // r3 to r10 carry the first eight arguments and the ninth is read from the stack. A test that
    // needs another value must change it after Lay, which sets them all.
    ctx().r3.u64 = 0;
    ctx().r4.u64 = kTitle;
    ctx().r5.u64 = kText;
    ctx().r6.u64 = count;
    ctx().r7.u64 = kButtons;
    ctx().r8.u64 = focused;
    ctx().r9.u64 = 0;
    ctx().r10.u64 = result;
    ctx().lr = kCaller;
    PutU32(ctx().r1.u32 + 84, overlapped);
  }
  // The outcome of the code check is passed in, so no prologue words have to be laid in guest
  // memory for these tests.
  void Show(bool code_passed = true) {
    pugil::ShowMessageBox(ctx(), base(), pugil::Base013MessageBox, code_passed, &Replaced);
  }
  // Polls until the status is no longer 997, which means the hook must have stored 997 before Show
  // returned: Lay leaves 0 there, and that would be taken for a finished call. After five seconds
  // it returns 997, so a lost completion fails the expectation instead of hanging the test.
  uint32_t AwaitStatus() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (vela::LoadAcquire32(base(), kOverlapped) == 997 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return vela::LoadAcquire32(base(), kOverlapped);
  }

  std::unique_ptr<vela::system::KernelState> kernel_;
  pugil::testing::LogLines log_;
};

TEST_F(MessageBoxHookTest, ChoosingTheSecondOfThreeButtonsWritesItsIndexAndCompletesWithZero) {
  MessageBoxRequest seen;
  pugil::SetMessageBoxHandler([&seen](MessageBoxRequest request, pugil::MessageBoxReply reply) {
    seen = request;
    // The reply is made from within the handler itself, without waiting for a UI thread. The guest
    // call must still return 997 and deliver the outcome through the overlapped record. Status 0
    // with button 1 means the second button, as indices start at 0.
    reply(MessageBoxResult{0, 1u});
  });
  Lay(3, 2);
  Show();
  EXPECT_EQ(ctx().r3.u32, 997u);
  EXPECT_EQ(g_replaced, 0);
  EXPECT_EQ(AwaitStatus(), 0u);
  // Read only after AwaitStatus, since the completion may write the record after Show has
  // returned.
  EXPECT_EQ(U32(kResultRecord), 1u);
  EXPECT_EQ(seen.title, "Storage Device");
  EXPECT_EQ(seen.text, "Choose one.");
  EXPECT_EQ(seen.buttons, (std::vector<std::string>{"B0", "B1", "B2"}));
  EXPECT_EQ(seen.focused, 2);
}

TEST_F(MessageBoxHookTest, ACancelCompletesWith1223AndLeavesTheResultRecord) {
  // A default MessageBoxResult is a cancel: status 1223 and no button, which the log shows as -1.
  pugil::SetMessageBoxHandler([](MessageBoxRequest, pugil::MessageBoxReply reply) { reply(MessageBoxResult{}); });
  Lay(1, 0);
  Show();
  EXPECT_EQ(AwaitStatus(), 1223u);
  EXPECT_EQ(U32(kResultRecord), 0xAAAAAAAAu);
  kernel_.reset();  // the completion has finished
  EXPECT_TRUE(log_.Has("message box closed status=1223 button=-1"));
}

TEST_F(MessageBoxHookTest, AFocusedIndexPastTheButtonsAndNullLabelsAreMended) {
  MessageBoxRequest seen;
  pugil::SetMessageBoxHandler([&seen](MessageBoxRequest request, pugil::MessageBoxReply reply) {
    seen = request;
    reply(MessageBoxResult{});
  });
  // Focus 5 with three buttons falls back to 0, not to the last valid index 2. The null label and
  // the null title become empty strings. The second button keeps its place, so B2 is still index 2
  // and the guest gets the index it expects.
  Lay(3, 5);
  PutU32(kButtons + 4, 0);
  ctx().r4.u64 = 0;
  Show();
  AwaitStatus();
  EXPECT_TRUE(log_.Has("message box shown title=\"\" buttons=3 focused=0 caller=82455610"));
  EXPECT_EQ(seen.focused, 0);
  EXPECT_EQ(seen.title, "");
  EXPECT_EQ(seen.buttons, (std::vector<std::string>{"B0", "", "B2"}));
}

TEST_F(MessageBoxHookTest, CallsTheDialogCannotTakeGoToTheSystem) {
  // Each row departs from an acceptable call in one point only, so a failure names its cause.
  // Other tests show one and three buttons accepted; here 0 and 4 are the counts just outside.
  struct Case {
    const char* why;
    uint32_t count;
    uint32_t result;
    uint32_t overlapped;
    bool code;
    bool handler;
  };
  const Case cases[] = {
      {"no button", 0, kResultRecord, kOverlapped, true, true},
      {"four buttons", 4, kResultRecord, kOverlapped, true, true},
      {"no result record", 2, 0, kOverlapped, true, true},
      {"no overlapped record", 2, kResultRecord, 0, true, true},
      {"unexpected code", 2, kResultRecord, kOverlapped, false, true},
      {"no dialog yet", 2, kResultRecord, kOverlapped, true, false},
  };
  int handled = 0;
  for (const Case& c : cases) {
    // Cleared for each row, or the last one would inherit the handler of the row before it.
    pugil::SetMessageBoxHandler(nullptr);
    if (c.handler) {
      pugil::SetMessageBoxHandler([&handled](MessageBoxRequest, pugil::MessageBoxReply reply) {
        ++handled;
        reply(MessageBoxResult{});
      });
    }
    g_replaced = 0;
    Lay(c.count, 0, c.result, c.overlapped);
    Show(c.code);
    EXPECT_EQ(g_replaced, 1) << c.why;
    EXPECT_EQ(ctx().r3.u32, 87u) << c.why;
  }
  // The refusal comes before the handler is called and before the "shown" line is logged, so
  // neither may leave a trace in any of the six rows.
  EXPECT_EQ(handled, 0);
  EXPECT_FALSE(log_.Has("message box shown"));
}

TEST_F(MessageBoxHookTest, TheCodeCheckComparesTheFivePrologueWords) {
  const pugil::MessageBoxImage& image = pugil::TitleUpdate023MessageBox;
  // Without expected words there is nothing to compare, and the check passes.
  EXPECT_TRUE(pugil::MessageBoxCodePasses(base(), image)) << "no words known";
  const pugil::MessageBoxPrologue words = {0x7D8802A6u, 0x9181FFF8u, 0x9421FFA0u, 0x816100F4u, 0x91610054u};
  PutWords(image.address, {words[0], words[1], words[2], words[3], words[4]});
  pugil::SetMessageBoxExpectedCode(image, words);
  EXPECT_TRUE(pugil::MessageBoxCodePasses(base(), image));
  // Changes only the fifth word, at offset 4 * 4 = 16, to prove that the comparison reaches the
  // end of the prologue.
  PutU32(image.address + 16, 0x60000000u);
  EXPECT_FALSE(pugil::MessageBoxCodePasses(base(), image));
  // The expected words are held outside the fixture, so they are taken back here; otherwise a
  // later check of this image would still compare against them.
  pugil::SetMessageBoxExpectedCode(image, std::nullopt);
}

class GuestWideTest : public pugil::testing::GuestTest {
 protected:
  // Adds no terminator: the units must bring their own 0, unless the test is about the length
  // limit.
  std::string Convert(const std::vector<uint16_t>& units) {
    for (size_t i = 0; i < units.size(); ++i) PutU16(kString + 2 * uint32_t(i), units[i]);
    return pugil::GuestWideToUtf8(base(), kString);
  }
};

TEST_F(GuestWideTest, UnitsBecomeUtf8WithUnpairedSurrogatesReplaced) {
  struct Case {
    std::vector<uint16_t> units;
    std::string utf8;
  };
  // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, four bytes in UTF-8. A high
  // surrogate followed by 'x' becomes one U+FFFD and the 'x' is kept. In the expected literal,
  // "\xBDx" works because x is no hex digit; a letter from a to f there would be read as part of
  // the escape.
  const Case cases[] = {
      {{'O', 'K', 0}, "OK"},
      {{0xE9, 0x20AC, 0}, "\xC3\xA9\xE2\x82\xAC"},
      {{0xD83D, 0xDE00, 0}, "\xF0\x9F\x98\x80"},
      {{0xDBFF, 0xDFFF, 0}, "\xF4\x8F\xBF\xBF"},  // the last high surrogate: U+10FFFF
      {{0xD83D, 'x', 0}, "\xEF\xBF\xBDx"},
      {{0xDE00, 0}, "\xEF\xBF\xBD"},
      {{0}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.units), c.utf8);
  EXPECT_EQ(pugil::GuestWideToUtf8(base(), 0), "");
}

TEST_F(GuestWideTest, TheStringEndsAfter1024UnitsAndAPairIsJoinedOnlyInside) {
  // No unit is 0, so only the limit can end the string. With the pair at 1022 and 1023, both
  // halves are among the 1024 units read: 1022 single bytes plus 4.
  std::vector<uint16_t> units(1030, 'a');
  units[1022] = 0xD83D;
  units[1023] = 0xDE00;
  std::string joined = Convert(units);
  EXPECT_EQ(joined.size(), 1022u + 4u);
  EXPECT_EQ(joined.substr(1022), "\xF0\x9F\x98\x80");
  units[1022] = 'a';
  // Now the high surrogate is the last unit read, with no partner inside the limit. It becomes the
  // three bytes of U+FFFD after 1023 single bytes, 1026 in all.
  units[1023] = 0xD83D;
  std::string cut = Convert(units);
  EXPECT_EQ(cut.size(), 1023u + 3u) << "no terminator: 1024 units at most";
  EXPECT_EQ(cut.substr(1023), "\xEF\xBF\xBD");
}

// The UI side: the queue, the watcher, the opener and the dialog, on a headless window.
class MessageBoxUiTest : public ::testing::Test, protected pugil::testing::HostFixtureBase {
 protected:
  // drawer_ already exists here, made by its member initializer. Time moves only through Frame,
  // and posted closures are collected instead of run, so a test controls when a dialog opens.
  MessageBoxUiTest() {
    drawer_->SetClock([this] { return now_; });
    pugil::InstallEscapeKey(&window_);
    pugil::CreateMessageBoxUi(drawer_.get(), [this](std::function<void()> closure) {
      posted_.push_back(std::move(closure));
    });
  }
  ~MessageBoxUiTest() override {
    pugil::RemoveEscapeKey();
    // Reset while answers_ is still alive, because the drawer's end can still call replies that
    // write there.
    drawer_.reset();
    pugil::SetMessageBoxHandler(nullptr);
    pugil::ActiveModalDialog.store(nullptr);
  }
  // One UI frame, then what it posted (as the deferred calls run after the frame).
  void Frame(double seconds = 0.1) {
    now_ += seconds;
    drawer_->Frame();
    std::vector<std::function<void()>> run;
    // Swapped out before running, so a closure that posts another one adds it to the next frame's
    // list and not to the vector being walked.
    run.swap(posted_);
    for (auto& closure : run) closure();
  }
  // Queues a box directly, without a guest call. Answers are collected in a vector so that a box
  // answered twice would show as two entries.
  void Ask(std::vector<std::string> buttons, int32_t focused, std::vector<MessageBoxResult>* answers) {
    MessageBoxRequest request;
    request.title = "Title";
    request.text = "Text";
    request.buttons = std::move(buttons);
    request.focused = focused;
    pugil::QueueMessageBox(std::move(request), [answers](MessageBoxResult result) { answers->push_back(result); });
  }
  // Takes two frames, one with the key down and one with it up, so that the UI sees both changes.
  void Press(shim::Key key) {
    shim::AddKeyEvent(drawer_->GetIO(), key, true);
    Frame();
    shim::AddKeyEvent(drawer_->GetIO(), key, false);
    Frame();
  }

  double now_ = 0.0;
  std::vector<std::function<void()>> posted_;
  // The replies of the boxes; they outlive the drawer, which answers the boxes still open when it goes.
  std::vector<MessageBoxResult> answers_[2];
  std::unique_ptr<vela::ui::ImGuiDrawer> drawer_ = MakeDrawer();
};


TEST_F(MessageBoxUiTest, QueuedBoxesOpenOneAtATimeInArrivalOrder) {
  std::vector<MessageBoxResult>& first = answers_[0];
  std::vector<MessageBoxResult>& second = answers_[1];
  Ask({"Yes", "No"}, 0, &first);
  Ask({"OK"}, 0, &second);
  EXPECT_EQ(pugil::ActiveModalDialog.load(), nullptr);
  Frame();  // the watcher posts the opener; it runs after the frame
  pugil::ModalDialog* open = pugil::ActiveModalDialog.load();
  ASSERT_NE(open, nullptr);
  Frame();
  EXPECT_EQ(pugil::ActiveModalDialog.load(), open) << "the second box waits";
  Press(shim::Key_GamepadFaceRight);  // B: cancel
  // Closing may take several frames. The loop is bounded, so a box that is never answered fails
  // the next assertion instead of looping forever.
  for (int i = 0; i < 4 && first.empty(); ++i) Frame();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].status, 1223u);
  EXPECT_FALSE(first[0].button);
  EXPECT_TRUE(second.empty());
  for (int i = 0; i < 3 && pugil::ActiveModalDialog.load() == nullptr; ++i) Frame();
  EXPECT_NE(pugil::ActiveModalDialog.load(), nullptr) << "then the second opens";
}

TEST_F(MessageBoxUiTest, AKeyHeldAsTheBoxOpensDoesNotChooseAPressAfterwardsDoes) {
  std::vector<MessageBoxResult>& answers = answers_[0];
  shim::AddKeyEvent(drawer_->GetIO(), shim::Key_GamepadFaceDown, true);
  Frame();
  Ask({"Yes", "No", "Later"}, 1, &answers);
  // The first frame ends with the box being opened; the next two draw it with the key still down.
  Frame();
  Frame();
  Frame();
  EXPECT_TRUE(answers.empty()) << "held from before the box opened";
  shim::AddKeyEvent(drawer_->GetIO(), shim::Key_GamepadFaceDown, false);
  Frame();
  Press(shim::Key_GamepadFaceDown);
  for (int i = 0; i < 4 && answers.empty(); ++i) Frame();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, 0u);
  EXPECT_EQ(answers[0].button, std::optional<uint32_t>(1u)) << "the focused button";
}

TEST_F(MessageBoxUiTest, ABoxWaitsWhileAnotherModalDialogIsOpen) {
  struct Other final : pugil::ModalDialog {
    using ModalDialog::ModalDialog;
    void DrawContent(ImGuiIO&) override {}
  };
  // Not deleted by the test: the UI destroys a dialog once it has closed.
  auto* other = new Other(drawer_.get());
  std::vector<MessageBoxResult>& answers = answers_[0];
  Ask({"OK"}, 0, &answers);
  Frame();
  Frame();
  EXPECT_EQ(pugil::ActiveModalDialog.load(), other);
  other->RequestClose();
  // Two waits, since the old dialog must first leave ActiveModalDialog before the queued box can
  // be opened by a later frame.
  for (int i = 0; i < 4 && pugil::ActiveModalDialog.load() == other; ++i) Frame();
  for (int i = 0; i < 3 && pugil::ActiveModalDialog.load() == nullptr; ++i) Frame();
  EXPECT_NE(pugil::ActiveModalDialog.load(), nullptr);
  EXPECT_NE(pugil::ActiveModalDialog.load(), other);
}

TEST_F(MessageBoxUiTest, ClosingTheWindowAnswersEveryBoxCancelled) {
  std::vector<MessageBoxResult>& shown = answers_[0];
  std::vector<MessageBoxResult>& queued = answers_[1];
  Ask({"OK"}, 0, &shown);
  Ask({"OK"}, 0, &queued);
  // Opens only the first box, so the drawer goes with one box on screen and one still in the
  // queue. Both must get exactly one reply.
  Frame();
  ASSERT_NE(pugil::ActiveModalDialog.load(), nullptr);
  drawer_.reset();
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(shown[0].status, 1223u);
  EXPECT_EQ(queued[0].status, 1223u);
}

}  // namespace

}  // namespace message_box_hook_test
