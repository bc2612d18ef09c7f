/*
 * Checks what keeps kernel objects alive and what ends a wait on them. An object starts with one
 * reference that belongs to its creator, the table holds one for each handle, and each successful
 * lookup adds one that the caller gives back, by Release for a raw pointer or through object_ref.
 * The tests mostly drop the creator's reference right after AddHandle, so that the handle alone
 * decides, and a probe object's flag shows which release was the last. The wait tests run real
 * threads and poll for the outcome.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/kernel/object_table.h"
#include "runtime/vela/kernel/xevent.h"
#include "runtime/vela/kernel/xfile.h"
#include "runtime/vela/kernel/xnotify_listener.h"
#include "runtime/vela/kernel/xsemaphore.h"
#include "runtime/vela/memory.h"

namespace {

using vela::system::object_ref;
using vela::system::XEvent;
using vela::system::XFile;
using vela::system::XNotifyListener;
using vela::system::XObject;
using vela::system::XSemaphore;
using vela::system::util::ObjectTable;

// A kernel object that tells when it goes away.
class ProbeObject final : public XObject {
 public:
  // Reports itself as a thread, a kind that differs from the events and semaphores looked up
  // below. The flag must outlive the object, since the destructor writes it.
  explicit ProbeObject(bool* destroyed) : XObject(Type::kThread), destroyed_(destroyed) {}

 private:
  // Being private, the destructor rules out a plain delete or a probe on the stack: the object can
  // go only through its references.
  ~ProbeObject() override { *destroyed_ = true; }
  bool* destroyed_;
};

// A timeout counts units of 100 ns and a negative one is relative to now: 10000 times 100 ns is 1
// ms.
constexpr int64_t kShortWait = -10000;  // 1 ms, relative
// Zero only tests the object and does not block. A null timeout pointer, used further down, waits
// without limit.
constexpr int64_t kNoWait = 0;

// Polls until the condition holds or two seconds pass.
template <typename Condition>
bool Eventually(Condition condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!condition() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Asks once more, so that a condition that came true during the last sleep still counts.
  return condition();
}

TEST(ObjectTableTest, HandlesNameTheirObjectsUntilReleased) {
  ObjectTable table;
  // Null gets 0, the value that stands for no handle; looking up or releasing 0 finds nothing.
  EXPECT_EQ(table.AddHandle(nullptr), 0u);
  auto* first = new XEvent(true, false);
  auto* second = new XEvent(false, false);
  const uint32_t a = table.AddHandle(first);
  const uint32_t b = table.AddHandle(second);
  const uint32_t c = table.AddHandle(first);  // one object may have several handles
  const std::set<uint32_t> handles = {a, b, c};
  EXPECT_EQ(handles.size(), 3u);
  for (uint32_t handle : handles) {
    EXPECT_GE(handle, ObjectTable::kFirstHandle);
    EXPECT_LE(handle, ObjectTable::kLastHandle);
    EXPECT_EQ(handle % 4, 0u);
  }

  struct Lookup {
    uint32_t handle;
    XObject* expected;
  };
  // Besides the three live handles, this tries 0, a multiple of four a little past the first
  // handle, and a number that was not given out.
  const Lookup lookups[] = {{a, first}, {b, second}, {c, first}, {0, nullptr}, {a + 12, nullptr}, {0x1000, nullptr}};
  for (const Lookup& lookup : lookups) {
    XObject* found = table.LookupObject(lookup.handle);
    EXPECT_EQ(found, lookup.expected) << std::hex << lookup.handle;
    // A lookup that found something added a reference; left unreturned, it would keep the object
    // alive for good.
    if (found) found->Release();
  }

  EXPECT_TRUE(table.ReleaseHandle(a));
  EXPECT_FALSE(table.ReleaseHandle(a)) << "a closed handle stays closed";
  EXPECT_FALSE(table.ReleaseHandle(0));
  EXPECT_EQ(table.LookupObject(a), nullptr);
  XObject* still = table.LookupObject(c);
  EXPECT_EQ(still, first) << "the object's other handle still names it";
  if (still) still->Release();
  // These are the creator's references. The objects live on through handles c and b until the
  // table goes at the end of the test.
  first->Release();
  second->Release();
}

TEST(ObjectTableTest, ReferencesDecideWhenAnObjectGoesAway) {
  bool released_destroyed = false, lookup_destroyed = false, open_destroyed = false;
  {
    // The inner scope ends the table before the last check, which is about the handle left open.
    ObjectTable table;
    auto* released = new ProbeObject(&released_destroyed);
    const uint32_t released_handle = table.AddHandle(released);
    released->Release();
    EXPECT_FALSE(released_destroyed) << "the handle keeps it";
    EXPECT_TRUE(table.ReleaseHandle(released_handle));
    EXPECT_TRUE(released_destroyed) << "closing the last reference deletes it";

    auto* looked_up = new ProbeObject(&lookup_destroyed);
    const uint32_t looked_up_handle = table.AddHandle(looked_up);
    looked_up->Release();
    // The count runs from 1 at creation to 2 with the handle, 1 after the creator's release and 2
    // with this lookup. Closing the handle leaves 1, and held's release deletes the object.
    XObject* held = table.LookupObject(looked_up_handle);
    ASSERT_EQ(held, looked_up);
    EXPECT_TRUE(table.ReleaseHandle(looked_up_handle));
    EXPECT_FALSE(lookup_destroyed) << "the lookup's reference keeps it past the handle";
    held->Release();
    EXPECT_TRUE(lookup_destroyed);

    auto* open = new ProbeObject(&open_destroyed);
    table.AddHandle(open);
    open->Release();
    EXPECT_FALSE(open_destroyed);
  }
  EXPECT_TRUE(open_destroyed) << "the table releases the handles still open when it goes";
}

TEST(KernelObjectsTest, KernelStateKeepsTheTitlesHandles) {
  vela::memory::Memory memory;
  bool destroyed = false;
  uint32_t handle = 0;
  {
    // The inner scope destroys the kernel state while the memory it points to is still there.
    vela::system::KernelState kernel(&memory);
    auto* probe = new ProbeObject(&destroyed);
    handle = kernel.object_table()->AddHandle(probe);
    probe->Release();
    XObject* found = kernel.object_table()->LookupObject(handle);
    EXPECT_EQ(found, probe);
    if (found) found->Release();
    EXPECT_FALSE(destroyed);
  }
  EXPECT_NE(handle, 0u);
  EXPECT_TRUE(destroyed);
}

TEST(KernelObjectsTest, EventSetResetAndTheWaitsItEnds) {
  struct Case {
    const char* label;
    bool manual_reset, initially_set;
    bool set_after_wait;  // after a wait that found the event set
  };
  const Case cases[] = {
      {"manual, made set", true, true, true},
      {"manual, made clear", true, false, true},
      {"automatic, made set", false, true, false},
      {"automatic, made clear", false, false, false},
  };
  for (const Case& c : cases) {
    auto* event = new XEvent(c.manual_reset, c.initially_set);
    EXPECT_EQ(uint32_t(event->type()), 2u) << c.label;
    EXPECT_EQ(event->manual_reset(), c.manual_reset) << c.label;
    EXPECT_EQ(event->signalled(), c.initially_set) << c.label;
    // An event made clear must time out both without blocking and after a short block. Set then
    // brings it to the same state as the events that were made set.
    if (!c.initially_set) {
      EXPECT_EQ(event->Wait(0, 0, false, &kNoWait), vela::system::kWaitTimeout) << c.label;
      EXPECT_EQ(event->Wait(0, 0, false, &kShortWait), vela::system::kWaitTimeout) << c.label;
      event->Set();
    }
    EXPECT_EQ(event->Wait(0, 0, false, &kShortWait), vela::system::kWaitSuccess) << c.label;
    // A successful wait clears an automatic event and leaves a manual one set, so the next wait
    // times out on the first and succeeds on the second.
    EXPECT_EQ(event->signalled(), c.set_after_wait) << c.label;
    EXPECT_EQ(event->Wait(0, 0, false, &kNoWait),
              c.set_after_wait ? vela::system::kWaitSuccess : vela::system::kWaitTimeout)
        << c.label;
    event->Set();
    // Reset takes back a signal that no wait has used, for both kinds.
    event->Reset();
    EXPECT_FALSE(event->signalled()) << c.label;
    EXPECT_EQ(event->Wait(0, 0, false, &kNoWait), vela::system::kWaitTimeout) << c.label;
    event->Release();
  }
}

TEST(KernelObjectsTest, SetWakesWaitersOnOtherThreads) {
  struct Case {
    const char* label;
    bool manual_reset;
    int woken_by_first_set;
  };
  const Case cases[] = {{"manual: every waiter", true, 2}, {"automatic: one waiter a set", false, 1}};
  for (const Case& c : cases) {
    auto* event = new XEvent(c.manual_reset, false);
    std::atomic<int> started{0}, woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i) {
      waiters.emplace_back([&] {
        // Counts a thread just before its wait, not inside it. That is enough: a set that comes
        // early is kept by the event until a wait finds it.
        ++started;
        if (event->Wait(0, 0, false, nullptr) == vela::system::kWaitSuccess) ++woken;
      });
    }
    ASSERT_TRUE(Eventually([&] { return started == 2; })) << c.label;
    EXPECT_EQ(woken.load(), 0) << c.label;
    event->Set();
    EXPECT_TRUE(Eventually([&] { return woken == c.woken_by_first_set; })) << c.label;
    // Gives a second waiter that was wrongly woken time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(woken.load(), c.woken_by_first_set) << c.label;
    // Frees the waiter that an automatic event still holds, without which the join would hang. For
    // the manual event both waits are over already.
    event->Set();
    for (std::thread& waiter : waiters) waiter.join();
    EXPECT_EQ(woken.load(), 2) << c.label;
    event->Release();
  }
}

TEST(ObjectTableTest, KindedLookupsFindOnlyTheirKindAndHoldAReference) {
  ObjectTable table;
  bool destroyed = false;
  auto* probe = new ProbeObject(&destroyed);  // a thread kind
  const uint32_t probe_handle = table.AddHandle(probe);
  probe->Release();
  auto* event = new XEvent(true, false);
  const uint32_t event_handle = table.AddHandle(event);
  event->Release();

  // The temporary object_ref gives its reference back at the end of the statement, so these checks
  // leave the counts as they were.
  EXPECT_EQ(table.LookupObject<XEvent>(event_handle).get(), event);
  EXPECT_FALSE(table.LookupObject<XEvent>(probe_handle)) << "another kind";
  EXPECT_FALSE(table.LookupObject<XSemaphore>(event_handle)) << "another kind";
  EXPECT_EQ(table.LookupObject<XObject>(probe_handle).get(), probe) << "any kind";
  EXPECT_FALSE(table.LookupObject<XObject>(0));

  object_ref<XObject> general;
  {
    object_ref<XEvent> held = table.LookupObject<XEvent>(event_handle);
    object_ref<XObject> copy = held;  // a second reference
    // Moving hands over copy's reference without adding one. When held goes at the end of the
    // block, general keeps the event alive.
    general = std::move(copy);
  }
  EXPECT_TRUE(table.ReleaseHandle(event_handle));
  EXPECT_FALSE(general->signalled()) << "the held reference keeps the event past its handle";

  table.Clear();
  // The probe can be gone here only if none of the lookups above kept a reference.
  EXPECT_TRUE(destroyed) << "every lookup gave its reference back, and Clear closed the handle";
  EXPECT_FALSE(table.LookupObject(probe_handle));
  auto* next = new XEvent(false, false);
  const uint32_t next_handle = table.AddHandle(next);
  next->Release();
  EXPECT_NE(next_handle, probe_handle) << "handles go on after a clear: a stale one names nothing";
  EXPECT_NE(next_handle, event_handle);
}

TEST(KernelObjectsTest, TheKernelStateHandsOutTheProcesssOneTable) {
  vela::memory::Memory memory;
  bool destroyed = false;
  {
    vela::system::KernelState kernel(&memory);
    EXPECT_EQ(kernel.object_table(), vela::system::object_table());
    auto* probe = new ProbeObject(&destroyed);
    // Added through the process-wide function and looked up through the kernel state, which works
    // only if both reach the same table.
    const uint32_t handle = vela::system::object_table()->AddHandle(probe);
    probe->Release();
    XObject* found = kernel.object_table()->LookupObject(handle);
    EXPECT_EQ(found, probe) << "a handle the system calls gave out is the kernel state's";
    if (found) found->Release();
  }
  EXPECT_TRUE(destroyed) << "the kernel state closes the table's handles when it goes";
}

TEST(KernelObjectsTest, SemaphoreCountsReleasesAndTheWaitsThatTakeThem) {
  // Starts with 2 counts out of at most 3, so two waits succeed at once and the third finds
  // nothing.
  auto* semaphore = new XSemaphore(2, 3);
  EXPECT_EQ(semaphore->type(), XObject::Type::kSemaphore);
  EXPECT_EQ(semaphore->Wait(0, 0, false, &kNoWait), vela::system::kWaitSuccess);
  EXPECT_EQ(semaphore->Wait(0, 0, false, &kNoWait), vela::system::kWaitSuccess);
  EXPECT_EQ(semaphore->Wait(0, 0, false, &kShortWait), vela::system::kWaitTimeout) << "both counts taken";

  struct Release {
    int32_t count;
    bool accepted;
    int32_t previous;  // written only when accepted
  };
  // From a count of 0 with a limit of 3, releasing 0 or -1 is refused and 4 would pass the limit.
  // Then 3 is accepted and reports 0 as the count before it, after which even 1 is too many. A
  // refused release leaves previous at -1.
  const Release releases[] = {{0, false, -1}, {-1, false, -1}, {4, false, -1}, {3, true, 0}, {1, false, -1}};
  for (const Release& r : releases) {
    int32_t previous = -1;
    EXPECT_EQ(semaphore->Release(r.count, &previous), r.accepted) << r.count;
    EXPECT_EQ(previous, r.previous) << r.count;
  }
  // Exactly three waits succeed, so the refused releases added nothing.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(semaphore->Wait(0, 0, false, &kNoWait), vela::system::kWaitSuccess) << i;
  EXPECT_FALSE(semaphore->signalled());

  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      if (semaphore->Wait(0, 0, false, nullptr) == vela::system::kWaitSuccess) ++woken;
    });
  }
  // This may run before the threads wait. The counts stay in the semaphore until taken, so two
  // waits end either way.
  EXPECT_TRUE(semaphore->Release(2, nullptr));
  EXPECT_TRUE(Eventually([&] { return woken == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(woken.load(), 2) << "two counts end two waits";
  EXPECT_TRUE(semaphore->Release(1, nullptr));
  for (std::thread& waiter : waiters) waiter.join();
  EXPECT_EQ(woken.load(), 3);
  // Without arguments this gives back the object's reference; the form with a count, used above,
  // adds to the semaphore.
  semaphore->Release();
}

TEST(KernelObjectsTest, NoWaitEndsOnAFileOrAListener) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[1]);
  // The file takes over the pipe's read end and closes it when it is destroyed, so the test does
  // not close that descriptor itself.
  XObject* kinds[] = {new XFile(fds[0]), new XNotifyListener()};
  for (XObject* object : kinds) {
    // A null timeout would block forever if these kinds could be waited on, so the wait has to
    // fail at once.
    EXPECT_EQ(object->Wait(0, 0, false, nullptr), vela::system::kWaitFailed) << "at once, even without a timeout";
    object->Release();
  }
  EXPECT_EQ(::fcntl(fds[0], F_GETFD), -1) << "the file's last reference closed its descriptor";
}

}  // namespace
