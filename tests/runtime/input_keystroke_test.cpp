// The keystroke records the input system queues from the button changes of each user.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "runtime/vela/input/driver.h"
#include "runtime/vela/input/fake_driver.h"
#include "tests/runtime/input_test_support.h"
#include "runtime/vela/input/input.h"

namespace {

using vela::input::DeviceId;
using vela::input::DeviceKind;
using vela::input::FakeInputDriver;
using vela::input::GamepadReport;
using vela::input::InputSystem;
using vela::input::InputSystemOptions;
namespace button = vela::input::button;
namespace pad_key = vela::input::pad_key;

// The result when there is no record to read, as opposed to 1167 for a user without a device.
constexpr uint32_t kEmpty = 4306;
constexpr uint32_t kAny = 255;
constexpr uint16_t kDown = 0x8001;
constexpr uint16_t kUp = 0x8002;
// A repeat is a key-down with one more flag: 0x8001 | 0x0004 = 0x8005.
constexpr uint16_t kRepeat = 0x8005;

struct Key {
  uint16_t virtual_key;
  uint16_t flags;
  uint8_t user;
  bool operator==(const Key&) const = default;
};
// Lets gtest print a mismatch readably. The user is cast to int because a uint8_t would be printed
// as a character, and std::dec undoes the hex mode first.
std::ostream& operator<<(std::ostream& out, const Key& key) {
  return out << "{0x" << std::hex << key.virtual_key << ", 0x" << key.flags << std::dec << ", user " << int(key.user)
             << "}";
}

using vela::input::testing::Buttons;

class InputKeystrokeTest : public ::testing::Test {
 protected:
  // The clock reads now_ms_ at each call, so a test moves time by assigning it and no test has to
  // wait. The reader is off, which leaves every poll to the test.
  void SetUp() override {
    system_ = vela::input::testing::MakeFakeInputSystem(
        driver_, InputSystemOptions{.start_reader = false, .clock_ms = [this] { return now_ms_; }});
  }

  // Reads every record there is for `user`, checking the parts that are always the same.
  std::vector<Key> Drain(uint32_t user = kAny) {
    std::vector<Key> keys;
    uint8_t record[8];
    for (;;) {
      // The filler makes a byte that the call did not write fail the zero checks below.
      std::memset(record, 0xCD, sizeof(record));
      const uint32_t result = system_->GetKeystroke(user, record);
      if (result != 0) {
        // The loop ends at the first result other than 0 and accepts only an empty queue, so Drain
        // cannot be used for a user without a device, who gets 1167.
        EXPECT_EQ(result, kEmpty);
        return keys;
      }
      EXPECT_EQ(record[2], 0);  // character
      EXPECT_EQ(record[3], 0);
      EXPECT_EQ(record[7], 0);  // HID code
      // The two-byte fields have their high byte first: 0x58, 0x14 becomes 0x5814.
      keys.push_back({uint16_t(record[0] << 8 | record[1]), uint16_t(record[4] << 8 | record[5]), record[6]});
    }
  }
  // The time has to be set before the poll, which judges repeats by it. A plain Poll runs at
  // whatever time was set last, 1000 at the start.
  void PollAt(uint64_t ms) {
    now_ms_ = ms;
    system_->Poll();
  }

  // Filled in by SetUp and not owned here; the tests use it to change the pads that the system
  // reads.
  FakeInputDriver* driver_ = nullptr;
  std::unique_ptr<InputSystem> system_;
  uint64_t now_ms_ = 1000;
};

TEST_F(InputKeystrokeTest, EveryButtonAndTriggerGivesItsKeyDownAndKeyUp) {
  struct Case {
    uint16_t buttons;
    uint8_t left_trigger;
    uint8_t right_trigger;
    uint16_t virtual_key;
  };
  // The triggers are tried at 255 and at 31, the lowest value that counts as pressed.
  const Case cases[] = {
      {button::kA, 0, 0, pad_key::kA},
      {button::kB, 0, 0, pad_key::kB},
      {button::kX, 0, 0, pad_key::kX},
      {button::kY, 0, 0, pad_key::kY},
      {button::kRightShoulder, 0, 0, pad_key::kRightShoulder},
      {button::kLeftShoulder, 0, 0, pad_key::kLeftShoulder},
      {0, 255, 0, pad_key::kLeftTrigger},
      {0, 0, 31, pad_key::kRightTrigger},
      {button::kDpadUp, 0, 0, pad_key::kDpadUp},
      {button::kDpadDown, 0, 0, pad_key::kDpadDown},
      {button::kDpadLeft, 0, 0, pad_key::kDpadLeft},
      {button::kDpadRight, 0, 0, pad_key::kDpadRight},
      {button::kStart, 0, 0, pad_key::kStart},
      {button::kBack, 0, 0, pad_key::kBack},
      {button::kLeftThumb, 0, 0, pad_key::kLeftThumbPress},
      {button::kRightThumb, 0, 0, pad_key::kRightThumbPress},
  };
  driver_->Connect(1);
  system_->Poll();
  EXPECT_TRUE(Drain().empty());  // a pad at rest gives nothing
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.virtual_key);
    GamepadReport report = Buttons(c.buttons);
    report.left_trigger = c.left_trigger;
    report.right_trigger = c.right_trigger;
    report.thumb_lx = 32767;  // sticks give no keys
    driver_->SetReport(1, report);
    system_->Poll();
    system_->Poll();  // still held, before the repeat: nothing more
    EXPECT_EQ(Drain(), (std::vector<Key>{{c.virtual_key, kDown, 0}}));
    // Back to rest, so that the next row begins with no key held and its key-down is the only new
    // record.
    driver_->SetReport(1, GamepadReport{});
    system_->Poll();
    EXPECT_EQ(Drain(), (std::vector<Key>{{c.virtual_key, kUp, 0}}));
  }
}

TEST_F(InputKeystrokeTest, TheRecordIsTheConsolesBigEndianLayout) {
  driver_->Connect(1);
  driver_->Connect(2);
  // The second pad is the one pressed, so that the user byte is 1 and cannot be mistaken for a
  // zeroed field.
  driver_->SetReport(2, Buttons(button::kStart));
  system_->Poll();
  uint8_t record[8];
  std::memset(record, 0xCD, sizeof(record));
  ASSERT_EQ(system_->GetKeystroke(kAny, record), 0u);
  // In order: key 0x5814, character 0, flags 0x8001 for a key-down, user 1, HID code 0.
  const uint8_t expected[8] = {0x58, 0x14, 0x00, 0x00, 0x80, 0x01, 0x01, 0x00};
  EXPECT_EQ(std::memcmp(record, expected, sizeof(record)), 0);

  // With nothing to read the record is left alone.
  std::memset(record, 0xCD, sizeof(record));
  EXPECT_EQ(system_->GetKeystroke(kAny, record), kEmpty);
  for (uint8_t byte : record) EXPECT_EQ(byte, 0xCD);
  // The queue is empty here too, so a null record is refused before the queue is looked at.
  EXPECT_EQ(system_->GetKeystroke(kAny, nullptr), 87u);
}

TEST_F(InputKeystrokeTest, ATriggerIsAKeyAboveThirty) {
  driver_->Connect(1);
  GamepadReport report{};
  report.left_trigger = 30;
  report.right_trigger = 30;
  driver_->SetReport(1, report);
  system_->Poll();
  EXPECT_TRUE(Drain().empty());
  report.right_trigger = 31;
  driver_->SetReport(1, report);
  system_->Poll();
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kRightTrigger, kDown, 0}}));
  // Press and release share one threshold: 31 is down and 30 is up again, with no gap between
  // them. The left trigger rests at 30 the whole time and gives nothing.
  report.right_trigger = 30;
  driver_->SetReport(1, report);
  system_->Poll();
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kRightTrigger, kUp, 0}}));
}

TEST_F(InputKeystrokeTest, EdgesOfOnePollComeReleasesFirst) {
  driver_->Connect(1);
  driver_->SetReport(1, Buttons(button::kA | button::kDpadUp));
  system_->Poll();
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kA, kDown, 0}, {pad_key::kDpadUp, kDown, 0}}));
  // Up stays held: only A and Start change.
  driver_->SetReport(1, Buttons(button::kStart | button::kDpadUp));
  system_->Poll();
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kA, kUp, 0}, {pad_key::kStart, kDown, 0}}));
}

TEST_F(InputKeystrokeTest, AHeldButtonRepeatsAfter400MsThenEvery100Ms) {
  driver_->Connect(1);
  driver_->SetReport(1, Buttons(button::kA));
  PollAt(1000);
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kA, kDown, 0}}));
  PollAt(1399);
  EXPECT_TRUE(Drain().empty());
  // The press at 1000 plus 400 ms makes the first repeat due at 1400, and from there the next at
  // 1500.
  PollAt(1400);
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kA, kRepeat, 0}}));
  PollAt(1499);
  EXPECT_TRUE(Drain().empty());
  PollAt(1500);
  // A second poll at the same time must not queue the repeat again.
  PollAt(1500);
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kA, kRepeat, 0}}));

  // A reader that fell behind gives one repeat, and the next one an interval later.
  PollAt(2050);
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kA, kRepeat, 0}}));
  PollAt(2149);
  EXPECT_TRUE(Drain().empty());
  PollAt(2150);
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kA, kRepeat, 0}}));

  // A second button held meanwhile keeps a delay of its own.
  driver_->SetReport(1, Buttons(button::kA | button::kB));
  PollAt(2200);
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kB, kDown, 0}}));
  // A has been due since 2250, 100 ms after its last repeat, and B since just now, 400 ms after
  // its press at 2200.
  PollAt(2600);
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kA, kRepeat, 0}, {pad_key::kB, kRepeat, 0}}));

  // Released, nothing repeats; pressed again, the delay starts over.
  driver_->SetReport(1, Buttons(0));
  PollAt(2610);
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kA, kUp, 0}, {pad_key::kB, kUp, 0}}));
  PollAt(5000);
  EXPECT_TRUE(Drain().empty());
  driver_->SetReport(1, Buttons(button::kA));
  PollAt(5010);
  // One millisecond before the repeat is due, 5010 + 400 = 5410, so the drain finds the press
  // alone.
  PollAt(5409);
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kA, kDown, 0}}));
  PollAt(5410);
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kA, kRepeat, 0}}));
}

TEST_F(InputKeystrokeTest, AUserReadsOnlyItsOwnKeysAndAUserWithoutADeviceGets1167) {
  // With no device at all, "any user" finds the queue empty, a user 1167.
  EXPECT_EQ(system_->GetKeystroke(kAny, nullptr), 87u);
  uint8_t record[8];
  EXPECT_EQ(system_->GetKeystroke(kAny, record), kEmpty);
  // Only 255 means any user; 4 and 254 lie outside the four users and are answered like an empty
  // slot.
  for (uint32_t user : {0u, 1u, 2u, 3u, 4u, 254u}) EXPECT_EQ(system_->GetKeystroke(user, record), vela::input::kErrorDeviceNotConnected);

  driver_->Connect(1);
  driver_->Connect(2);
  driver_->SetReport(1, Buttons(button::kA));
  system_->Poll();
  // One poll per change fixes the order in the queue: A down for user 0, B down for user 1, then A
  // up and X down for user 0.
  driver_->SetReport(2, Buttons(button::kB));
  system_->Poll();
  driver_->SetReport(1, Buttons(button::kX));
  system_->Poll();

  EXPECT_EQ(system_->GetKeystroke(2, record), vela::input::kErrorDeviceNotConnected);
  // User 1's record lies between those of user 0, so taking it out must leave the others in their
  // order.
  EXPECT_EQ(Drain(1), (std::vector<Key>{{pad_key::kB, kDown, 1}}));
  EXPECT_EQ(Drain(0), (std::vector<Key>{{pad_key::kA, kDown, 0}, {pad_key::kA, kUp, 0}, {pad_key::kX, kDown, 0}}));
  // User 1 still has a device, so having read everything gives the empty result and not 1167.
  EXPECT_EQ(system_->GetKeystroke(1, record), kEmpty);

  // Any user reads them in the order they came.
  driver_->SetReport(2, Buttons(0));
  system_->Poll();
  driver_->SetReport(1, Buttons(0));
  system_->Poll();
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kB, kUp, 1}, {pad_key::kX, kUp, 0}}));
}

TEST_F(InputKeystrokeTest, WhileTheGameMayNotHaveTheInputOnlyTheReleasesOfWhatWasHeldCome) {
  bool active = true;
  // The callback captures the variable by reference, so changing active takes effect at the next
  // poll.
  system_->SetActiveCallback([&] { return active; });
  driver_->Connect(1);
  driver_->SetReport(1, Buttons(button::kA | button::kB));
  PollAt(1000);
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kA, kDown, 0}, {pad_key::kB, kDown, 0}}));

  active = false;
  // The pad still holds A and B; the releases are made up so that the game is not left with keys
  // that seem stuck.
  PollAt(1010);
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kA, kUp, 0}, {pad_key::kB, kUp, 0}}));
  // Nothing more: neither repeats nor what the pad does meanwhile.
  PollAt(1500);
  driver_->SetReport(1, Buttons(button::kX));
  PollAt(1510);
  PollAt(2500);
  EXPECT_TRUE(Drain().empty());

  // Back to the game, what is held now is pressed.
  active = true;
  // X has been down since before 1510, but the game was not told, so it comes as a first key-down
  // rather than a repeat.
  PollAt(2510);
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kX, kDown, 0}}));
}

TEST_F(InputKeystrokeTest, TheQueueKeepsTheNewest64) {
  // Neighbouring entries differ, so after the first poll each step releases one button and presses
  // another, which gives two records.
  const uint16_t buttons[] = {button::kA, button::kB, button::kX, button::kY};
  const uint16_t keys[] = {pad_key::kA, pad_key::kB, pad_key::kX, pad_key::kY};
  driver_->Connect(1);
  std::vector<Key> all;
  for (int i = 0; i < 40; ++i) {
    driver_->SetReport(1, Buttons(buttons[i % 4]));
    system_->Poll();
    if (i > 0) all.push_back({keys[(i - 1) % 4], kUp, 0});
    all.push_back({keys[i % 4], kDown, 0});
  }
  // The first poll gives 1 record and the other 39 give 2 each: 1 + 78 = 79. The oldest 15 must
  // then be missing from the queue of 64. The clock stands still meanwhile, so no repeats mix in.
  ASSERT_EQ(all.size(), 79u);
  const std::vector<Key> newest(all.end() - 64, all.end());
  EXPECT_EQ(Drain(), newest);
}

TEST_F(InputKeystrokeTest, TheKeyboardControllerGivesKeysInItsSlotAndALostDeviceLetsGo) {
  constexpr DeviceId kKeyboard = 7;
  driver_->Connect(kKeyboard, DeviceKind::kKeyboard);
  driver_->SetReport(kKeyboard, Buttons(button::kA));
  system_->Poll();
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kA, kDown, 0}}));

  // A gamepad takes slot 0: the keyboard's A leaves slot 0 and comes with it to slot 1.
  driver_->Connect(1);
  // A is held the whole time. To a reader it is still a release for one user followed by a press
  // for another, since records belong to the slot and not to the device.
  system_->Poll();
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kA, kUp, 0}, {pad_key::kA, kDown, 1}}));

  // A pad that goes while a button is held lets go of it; the user has no device any more.
  driver_->SetReport(1, Buttons(button::kY));
  system_->Poll();
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kY, kDown, 0}}));
  driver_->Disconnect(1);
  driver_->Disconnect(kKeyboard);
  system_->Poll();
  uint8_t record[8];
  // The release of Y for user 0 is still queued, but a user without a device gets 1167 before the
  // queue is searched. Reading for any user, as below, is what still delivers it.
  EXPECT_EQ(system_->GetKeystroke(0, record), vela::input::kErrorDeviceNotConnected);
  EXPECT_EQ(Drain(), (std::vector<Key>{{pad_key::kY, kUp, 0}, {pad_key::kA, kUp, 1}}));
}

TEST_F(InputKeystrokeTest, ShutdownEmptiesTheQueue) {
  driver_->Connect(1);
  driver_->SetReport(1, Buttons(button::kStart));
  system_->Poll();
  // The key-down of Start has not been read yet, so the empty result below shows that the shutdown
  // dropped it.
  system_->Shutdown();
  uint8_t record[8];
  EXPECT_EQ(system_->GetKeystroke(kAny, record), kEmpty);
  EXPECT_EQ(system_->GetKeystroke(0, record), vela::input::kErrorDeviceNotConnected);
}

}  // namespace
