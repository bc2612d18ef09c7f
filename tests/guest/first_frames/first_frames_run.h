// The game's start-up and first frames on synthetic guest memory, for one image: the program's tables
// installed as the program installs them, stand-ins for what the start-up would read from the game's
// executable and files, the C runtime's start-up (its initialiser table, then the game's main with an
// argument vector), and a frame budget that ends the frame loop through the application's own quit request.
//
// Stand-ins the run writes (the game's executable is not on this machine; nothing of it is used):
// - the C runtime's initialiser table (255 words at 0x83A20010, in image B where its data rules put it): the
//   running image's routines of the game's dynamic initialiser area 0x83A15008..0x83A1B378 in address order
//   (the exit functions after them are registered by the initialisers, never listed), each as an address of
//   the running image, with the unused slots 0 as the C runtime leaves them;
// - the argument vector: one argument, "game:\default.xex", the executable the runtime launched;
// - the game's threads: the C runtime's thread creation is answered with a handle that is never started, as
//   this run has one guest thread (recorded in `threads`).
// In the Title Update image the run can go on past main (`AfterMain::kStartUp`): main, the application's run
// and the game's init (GameMain -> ApplicationRun -> GameInit, with the engine's init and frame) have no image B
// place, so the C runtime's call of main misses at once. The run then calls the game's start-up routine at its
// image B place itself, from the C runtime's return address, as the one step of that chain image B can place:
// the start-up and every builder its master initialiser reaches run in image B, as far as they go. What the
// chain would have done before the start-up is not stood in for. In particular the engine's memory system is
// not brought up first: the release run brings it up inside that chain (the application's run sets up the
// engine's memory, unless an allocation's set-up on first use did so sooner), and in image B neither the
// memory system's set-up nor the first-use set-up has a routine there. Image B's allocation (placed) calls
// the first-use set-up, which misses, and every allocation meets the heaps as the initialisers left them. Laying the heaps out by hand would be a
// start-up of the harness's own, which no image runs.
// The frame budget is counted at the game tick, which every loop that keeps the display going runs once per
// frame (the application's frame loop through the engine frame, and the loops inside the start-up that never
// come back to it, such as the disc-read error's); the run ends before the tick past the budget.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "guest/core/image.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/context.h"

namespace first_frames {

struct Miss {
  uint32_t target = 0;          // the address called, in the running image (0: no routine there)
  uint32_t return_address = 0;  // what the caller left in lr: the calling routine's own address + 4
  uint32_t image_a_target = 0;  // in image B, the image A address that has no routine there (else 0)
  bool operator==(const Miss&) const = default;
};

// A thread the game asked the C runtime for: its start routine and the argument handed to it.
struct Thread {
  uint32_t start = 0;
  uint32_t argument = 0;
  bool operator==(const Thread&) const = default;
};

// Where a run stopped.
enum class Stop {
  kMainReturned,     // the game's main came back
  kFrameBudget,      // the game tick was about to run once more than the frame budget
  kCallBudget,       // the run made more calls than its budget
  kStartUpReturned,  // image B, after main: the game's start-up routine came back
};

// What the run does once main has come back.
enum class AfterMain {
  kEnd,      // the run ends
  kStartUp,  // in the Title Update image: the game's start-up routine at its image B place (see above)
};

struct RunResult {
  std::vector<Miss> misses;           // each distinct miss once, in the order first met
  std::vector<uint64_t> miss_counts;  // how often each was met
  std::vector<Thread> threads;        // the threads the game asked for
  int frames = 0;                     // game ticks run
  uint32_t tick_return = 0;           // the return address the first game tick was called with
  int engine_frames = 0;              // engine frames of the application's frame loop
  Stop stop = Stop::kMainReturned;
  uint32_t stop_target = 0;       // with kCallBudget: the routine the call that spent it went to
  uint32_t main_result = 0;       // r3 when main returned
  uint64_t calls = 0;             // calls counted through the run's table
  uint32_t uncounted = 0;         // routines of the table past the run's counting routines (run uncounted)
};

class FirstFramesRun {
 public:
  static constexpr uint32_t kStackTop = 0x6FF00000u;
  static constexpr uint32_t kReturn = 0x82000100u;  // the C runtime's return address for its calls

  FirstFramesRun(vela::memory::Memory& memory, guest::Image image);
  ~FirstFramesRun();
  FirstFramesRun(const FirstFramesRun&) = delete;
  FirstFramesRun& operator=(const FirstFramesRun&) = delete;

  // Tables and stand-ins, then the C runtime's start-up: the initialiser table, then main, until the game
  // tick would run for the `frames` + 1st time (the application's frame loop, should main reach it, asks to
  // quit after as many engine frames). `call_budget` bounds the calls of the whole run. `after_main` is
  // followed in the Title Update image only; the release image's main reaches the start-up itself.
  RunResult Run(int frames, uint64_t call_budget, AfterMain after_main = AfterMain::kEnd);

  // Puts the image's own routines back in the lookup in place of the run's counting ones (and the run's
  // stand-ins of thread creation and of the two frame routines stay), for a measurement on the memory the
  // run left.
  void Uncount();

  vela::PPCContext& ctx() { return ctx_; }
  uint8_t* base() const { return base_; }

 private:
  void InstallProgramTables();
  void LayOutStandIns();
  void CallFromRuntime(uint32_t target);

  vela::memory::Memory& memory_;
  uint8_t* base_;
  guest::Image image_;
  guest::Image saved_image_;
  vela::PPCContext ctx_{};
};


}  // namespace first_frames
