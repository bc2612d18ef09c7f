// The lobby's state machine: in state 0 the dispatcher takes the next request from the queue and runs its
// handler (which usually starts a console call and enters the state of the request's number); in every other
// state one step tests whether the request is done and finishes it.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace lobby_dispatch {

// Highest request number the dispatcher accepts; it also sizes kRequests. A new request needs both
// this number and a row. If the number rises without a row, the new entry is all zeros: handler 0,
// Decline::kRun, Args::kNone, so the dispatcher takes the request and returns without running
// anything.
inline constexpr uint32_t kLastRequest = 36;

// What the dispatcher does with a request while a stop bit is set.
enum class Decline : uint8_t { kRun, kDrop, kIgnore, kClear };
// The argument blocks the dispatcher reads for the handler (blocks a handler reads itself are not listed).
enum class Args : uint8_t { kNone, kTable, kWord, kTwoWords, kIdAndWord, kRecord, kWordAndByte };

// One row of kRequests. The row carries no number of its own: its position in the table is the
// request number, so a row inserted in the middle renumbers all that follow.
struct Request {
  uint32_t handler;  // 0: nothing runs
  // Consulted just while a stop bit is set and the handler is not 0. kDrop skips the request's
  // blobs at once, kIgnore returns and leaves them to the skip at the next dispatch, kClear zeroes
  // the migration byte.
  Decline decline;
  // Must match the blobs the sender puts after the tag, in size and order. QueueJoin, for example,
  // puts tag 4 and then one 4-byte blob, which the kWord of row 4 reads back.
  Args args;
  // Set for rows 15 to 19. With false, the state stays as the handler left it, which is how a
  // started console call keeps its waiting state.
  bool idle_after;   // the dispatcher writes state 0 after the handler
};

// Requests 0 to 36. Request 3 and 36 take r3 = 0; request 15 closes the lobby's connection table.
constexpr Request kRequests[kLastRequest + 1] = {
    {0, Decline::kRun, Args::kNone, false},                                           // 0
    {0, Decline::kRun, Args::kNone, false},                                           // 1
    {addr::Lobby_CmdCreateSession, Decline::kIgnore, Args::kNone, false},                // 2
    {addr::Lobby_SendJoinAnswer, Decline::kDrop, Args::kNone, false},                 // 3
    {addr::Lobby_JoinLocalUser, Decline::kDrop, Args::kWord, false},                  // 4
    {addr::Lobby_JoinRemotePlayer, Decline::kDrop, Args::kIdAndWord, false},          // 5
    {addr::Lobby_StartConnectWait, Decline::kIgnore, Args::kNone, false},             // 6
    {addr::Lobby_StartPeerConnectWait, Decline::kDrop, Args::kNone, false},           // 7
    {addr::Lobby_StartReadyWait, Decline::kIgnore, Args::kNone, false},               // 8
    {addr::Lobby_StartSession, Decline::kIgnore, Args::kNone, false},                 // 9
    {addr::Lobby_StartSessionEnd, Decline::kRun, Args::kNone, false},                 // 10
    {addr::Lobby_StartInviteUi, Decline::kIgnore, Args::kNone, false},                // 11
    {addr::Lobby_StartLeaveLocal, Decline::kRun, Args::kNone, false},                 // 12
    {addr::Lobby_StartRemovePlayer, Decline::kRun, Args::kRecord, false},             // 13
    {addr::Lobby_StartSessionDelete, Decline::kRun, Args::kNone, false},              // 14
    {addr::NetHost_DropAll, Decline::kRun, Args::kTable, true},                          // 15
    {addr::Lobby_DropAllPlayers, Decline::kRun, Args::kNone, true},                   // 16
    {addr::Lobby_ClearSessionFlags, Decline::kRun, Args::kNone, true},                // 17
    {addr::Lobby_QueueSessionTeardown, Decline::kRun, Args::kNone, true},             // 18
    {addr::Lobby_CloseSession, Decline::kRun, Args::kNone, true},                     // 19
    {addr::Lobby_StartStatsRead, Decline::kRun, Args::kNone, false},                  // 20
    {addr::Lobby_StartFriendsEnumeration, Decline::kRun, Args::kNone, false},         // 21
    {addr::Lobby_StartAchievementRead, Decline::kRun, Args::kWord, false},            // 22
    {addr::Lobby_StartAchievementWrite, Decline::kRun, Args::kTwoWords, false},       // 23
    {addr::Lobby_RunSessionSearch, Decline::kDrop, Args::kTwoWords, false},           // 24
    {addr::Lobby_StartSearchQos, Decline::kIgnore, Args::kNone, false},               // 25
    {addr::Lobby_StartQosLookup, Decline::kRun, Args::kNone, false},                  // 26
    {addr::Lobby_StartPeerAnswerWait, Decline::kIgnore, Args::kNone, false},          // 27
    {addr::Lobby_StartArbitration, Decline::kRun, Args::kNone, false},                // 28
    {addr::Lobby_StartPlayerAnnounce, Decline::kIgnore, Args::kNone, false},          // 29
    {addr::Lobby_StartPlayerRecordsWait, Decline::kIgnore, Args::kNone, false},       // 30
    {addr::Lobby_AckPlayerRecords, Decline::kDrop, Args::kNone, false},               // 31
    {addr::Lobby_StartProfileRead, Decline::kDrop, Args::kWord, false},               // 32
    {addr::Lobby_StartGamerPicture, Decline::kDrop, Args::kWordAndByte, false},       // 33
    {addr::Lobby_StartHostMigration, Decline::kClear, Args::kNone, false},            // 34
    {addr::Lobby_StartState35, Decline::kClear, Args::kNone, false},                  // 35
    {addr::Lobby_SendPlayerList, Decline::kClear, Args::kNone, false},                // 36
};

// The states whose step is "when the request's console call is done, finish it".
struct Completion {
  // The step compares state with the lobby's state word and calls finish once Lobby_AsyncDone
  // answers non-zero. A stop bit plays no part here: a call already begun is waited out and
  // finished in the normal way.
  uint32_t state, finish;
};
// States 2, 10 and 14 also wait for the console call but have their own cases in
// Lobby_StepStateMachine, because 2 chooses between two routines and 10 and 14 also finish when
// there is no session handle.
constexpr Completion kCompletions[] = {
    {4, addr::Lobby_OnLocalJoinDone},   {5, addr::Lobby_OnJoinedRemote},
    {9, addr::Lobby_OnSessionStarted},  {12, addr::Lobby_OnLeftLocal},
    {13, addr::Lobby_OnLeftRemote},     {20, addr::Lobby_OnStatsRead},
    {21, addr::Lobby_FinishFriendsEnumeration}, {22, addr::Lobby_FinishAchievementRead},
    {23, addr::Lobby_OnAchievementWritten},     {24, addr::Lobby_OnSearchDone},
    {28, addr::Lobby_OnArbitrationDone},        {32, addr::Lobby_FinishState32},
    {33, addr::Lobby_FinishGamerPicture},       {34, addr::Lobby_OnMigrationDone},
};

// The states that wait for something other than the console call: the routine run while a stop bit is set,
// the test, and the routine that finishes the wait.
struct Wait {
  // abort, test and finish are routine addresses called with no arguments. While the state stays
  // the same and a stop bit is set, abort is called on every step, so it must cope with repeated
  // calls or move the state on.
  uint32_t state, abort, test, finish;
};
// Each row needs three real routines: the step calls them without the check for 0 that kPeerWaits
// gets.
constexpr Wait kWaits[] = {
    {6, addr::Lobby_AbortState6, addr::Lobby_WaitState6Done, addr::Lobby_OnConnectWaitDone},
    {7, addr::Lobby_AbortState7, addr::Lobby_PendingPeersConnected, addr::Lobby_OnPeersConnected},
    {8, addr::Lobby_AbortState8, addr::Lobby_AllPeersConnected, addr::Lobby_OnPeersWaitDone},
    {25, addr::Lobby_AbortState25, addr::Lobby_QosProbesDone, addr::Lobby_OnSearchQosDone},
    {35, addr::Lobby_AbortState35, addr::Lobby_MigrationReady, addr::Lobby_OnMigrationWaitDone},
};

// The states that wait for a word the peers' packets set, with a deadline: the routine run while a stop bit
// is set (0: state 0), the word, the routine that finishes (0: state 0), and whether the deadline is a
// failure (error -2000) or also finishes the wait.
struct PeerWait {
  // word is the address of a lobby word, not of a routine; any non-zero value in it ends the wait.
  uint32_t state, abort, word, finish;
  // With the deadline passed and the word still 0, state 27 calls its finish routine and goes on
  // with the answers it has, while state 29 goes to state 0 and calls Lobby_LeaveOnError with
  // -2000.
  bool deadline_fails;
};
constexpr PeerWait kPeerWaits[] = {
    {27, addr::Lobby_AbortState27, lobby_state::kAllAnswered, addr::Lobby_FinishState27, false},
    {29, addr::Lobby_AbortState29, lobby_state::kAllAcknowledged, addr::Lobby_FinishState29, true},
    {30, addr::Lobby_AbortState30, lobby_state::kPlayerRecordsIn, addr::Lobby_FinishState30, true},
    {31, 0, lobby_state::kRoundStarted, 0, true},
};

// Dispatcher and step both ask here, so they agree on what counts as stopping.
bool Stopping(const uint8_t* base) { return lobby_state::LobbyFlagSet(base, lobby_state::kStopBits); }

}  // namespace lobby_dispatch

// Reached from state 0 of Lobby_StepStateMachine. It takes one tag, looks up its row, declines the
// request or reads its blobs into the frame, and calls the handler, whose return value is not
// looked at.
PPC_FUNC(Lobby_DispatchRequest) {
  using namespace lobby_state;
  using lobby_dispatch::Args, lobby_dispatch::Decline;
  Caller call(ctx, base, addr::Lobby_DispatchRequest);
  // Scratch for the argument blocks. The largest is the 80-byte record, so 96 bytes hold any of
  // them; a bigger block needs a bigger frame.
  StackFrame<0x60> frame(ctx, base, 96);
  const uint32_t queue = GA(kQueue);
  if (call(addr::LobbyMsg_IsEmpty, {queue}) != 0) {
    SetLobbyState(base, 0);
    return;
  }
  // Set once for each request taken and before its handler runs, so the time allowed to a peer
  // wait counts from the dispatch and not from the latest step.
  SetDeadlineAfter(base, kRequestTimeOut);
  // A declined kIgnore request, or one with an unknown number, returns without reading its blobs.
  // They would stand before the next tag, so they are skipped first.
  call(addr::LobbyMsg_SkipBlobs, {queue});
  const uint32_t id = call(addr::LobbyMsg_GetTag, {queue});
  // Guards the table index. The number is unsigned, so one comparison is enough: 36 is the last to
  // pass, 37 puts the lobby in state 0.
  if (id > lobby_dispatch::kLastRequest) {
    SetLobbyState(base, 0);
    return;
  }
  const lobby_dispatch::Request& request = lobby_dispatch::kRequests[id];
  // Requests 0 and 1 end here; the tag is already taken and the state is not written.
  if (request.handler == 0) return;
  // Decided before any blob is read. While stopping, request 24 (kDrop) loses its two words and
  // starts no search, but request 20 (kRun) still goes on to its handler.
  if (request.decline != Decline::kRun && lobby_dispatch::Stopping(base)) {
    if (request.decline == Decline::kDrop) call(addr::LobbyMsg_SkipBlobs, {queue});
    // Lobby_StartMatch answers 5 while this byte is non-zero, so a declined migration request has
    // to clear it or the lobby could go on refusing to start.
    if (request.decline == Decline::kClear) SetLobbyByte(base, kMigrationByte, 0);
    return;
  }
  const uint32_t buffer = frame.Local(0);
  // Reads the next blob to the given offset. The zero fill comes first so that a blob which brings
  // fewer bytes leaves zeros and not old stack contents. Calls must follow the order in which the
  // sender put the blobs.
  const auto word_block = [&](uint32_t offset, uint32_t size) {
    vela::GuestFill(base, buffer + offset, 0, size);
    call(addr::LobbyMsg_GetBlob, {queue, buffer + offset, size});
  };
  switch (request.args) {
    case Args::kNone:
      // The 0 matters to Lobby_SendJoinAnswer and Lobby_SendPlayerList: the step calls the same
      // two routines with 1 while a stop bit is set and 0 otherwise.
      call(request.handler, {0});
      break;
    case Args::kTable:
      call(request.handler, {GA(kConnectionTable)});
      call(addr::NetHost_Close, {GA(kConnectionTable)});
      break;
    case Args::kWord:
      word_block(0, 4);
      call(request.handler, {vela::Load32(base, buffer)});
      break;
    case Args::kTwoWords:
      word_block(0, 4);
      word_block(4, 4);
      call(request.handler, {vela::Load32(base, buffer), vela::Load32(base, buffer + 4)});
      break;
    case Args::kIdAndWord:
      // The 64-bit id comes first and fills bytes 0 to 7, the word bytes 8 to 11.
      word_block(0, 8);
      word_block(8, 4);
      call(request.handler, {vela::Load64(base, buffer), vela::Load32(base, buffer + 8)});
      break;
    case Args::kRecord:
      word_block(0, 80);
      // The handler gets an address inside this frame, which ends with the dispatch, so it must
      // copy whatever it needs later.
      call(request.handler, {buffer});
      break;
    case Args::kWordAndByte:
      word_block(0, 4);
      word_block(4, 1);
      // The second blob is a single byte and is loaded as one. A 32-bit load from the big-endian
      // guest memory would turn 1 into 0x01000000.
      call(request.handler, {vela::Load32(base, buffer), vela::Load8(base, buffer + 4)});
      break;
  }
  if (request.idle_after) SetLobbyState(base, 0);
}

// One step acts on one state: the three tables are searched first and a match returns, then the
// switch takes the rest. The state is read once at the start, so a state written by a routine
// called here is acted on in the next step.
PPC_FUNC(Lobby_StepStateMachine) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_StepStateMachine);
  const uint32_t state = LobbyWord(base, kState);
  const bool stopping = lobby_dispatch::Stopping(base);
  const auto done = [&]() { return call(addr::Lobby_AsyncDone) != 0; };
  // The first word of the session record is the session handle; PlayerList_Reset sets it to -1 for
  // no session.
  const auto has_session = [&]() { return vela::Load32(base, GA(kSession)) != uint32_t(-1); };
  for (const lobby_dispatch::Completion& c : lobby_dispatch::kCompletions) {
    if (c.state != state) continue;
    if (done()) call(c.finish);
    return;
  }
  for (const lobby_dispatch::Wait& w : lobby_dispatch::kWaits) {
    if (w.state != state) continue;
    // Stopping comes before the test, so a wait that is complete in this very step is still
    // aborted.
    if (stopping) {
      call(w.abort);
    } else if (call(w.test) != 0) {
      call(w.finish);
    }
    return;
  }
  for (const lobby_dispatch::PeerWait& w : lobby_dispatch::kPeerWaits) {
    if (w.state != state) continue;
    if (stopping) {
      if (w.abort != 0) {
        call(w.abort);
      } else {
        SetLobbyState(base, 0);
      }
      return;
    }
    // Asked before the word is looked at. If the last answer arrives in the step where the
    // deadline has passed, states 29, 30 and 31 still fail.
    const bool passed = call(addr::Lobby_DeadlinePassed) != 0;
    if (passed && w.deadline_fails) {
      // State 0 goes in before the call, so that a state written by Lobby_LeaveOnError is not
      // overwritten.
      SetLobbyState(base, 0);
      call(addr::Lobby_LeaveOnError, {S(-2000)});
      return;
    }
    // A passed deadline gets this far just for state 27, the row with deadline_fails false.
    if (passed || LobbyWord(base, w.word) != 0) {
      if (w.finish != 0) {
        call(w.finish);
      } else {
        SetLobbyState(base, 0);
      }
    }
    return;
  }
  switch (state) {
    case 0:
      call(addr::Lobby_DispatchRequest);
      break;
    case 2:
      // Even when stopping, the creation call must be done before the abort routine runs, unlike
      // the kWaits states, which abort at once.
      if (done()) call(stopping ? addr::Lobby_AbortState2 : addr::Lobby_OnSessionCreated);
      break;
    case 3:
      call(addr::Lobby_SendJoinAnswer, {stopping ? 1u : 0u});
      if (stopping) SetLobbyState(base, 0);
      break;
    case 10:
      // With a handle of -1 there is no session left to wait for, so the step finishes even if the
      // console call is not reported done. State 14 does the same.
      if (done() || !has_session()) call(addr::Lobby_OnSessionEnded);
      break;
    case 11:
      call(addr::Lobby_FinishState11);
      break;
    case 14:
      if (done() || !has_session()) call(addr::Lobby_FinishState14);
      break;
    case 16:
      // Cases 16 to 19 repeat rows 16 to 19 of kRequests: the same routine, then state 0. Keep the
      // two in step.
      call(addr::Lobby_DropAllPlayers);
      SetLobbyState(base, 0);
      break;
    case 17:
      call(addr::Lobby_ClearSessionFlags);
      SetLobbyState(base, 0);
      break;
    case 18:
      call(addr::Lobby_QueueSessionTeardown);
      SetLobbyState(base, 0);
      break;
    case 19:
      call(addr::Lobby_CloseSession);
      SetLobbyState(base, 0);
      break;
    case 26:
      // This wait has neither a stop check nor a deadline here; it lasts until the probes are
      // done.
      if (call(addr::Lobby_QosProbesDone) != 0) call(addr::Lobby_OnHostDataLookup);
      break;
    case 36:
      // State 36 shares the abort routine of state 35, and it runs before the list routine is told
      // that the lobby is stopping. No state is written here, so leaving 36 is up to the routines
      // called.
      if (stopping) call(addr::Lobby_AbortState35);
      call(addr::Lobby_SendPlayerList, {stopping ? 1u : 0u});
      break;
    default:  // 1, 15 and anything above 36
      SetLobbyState(base, 0);
      break;
  }
}

// Finishes request 2 for hosts and joiners alike: on an error it gives up the attempt, otherwise
// the role in the session record picks the next stage.
PPC_FUNC(Lobby_OnSessionCreated) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_OnSessionCreated);
  // Written before any exit, so each path below leaves the dispatcher free for the next request,
  // and a state set by a later call stands.
  SetLobbyState(base, 0);
  if (LobbyFlagSet(base, kFlagTearDown)) return;
  const uint32_t error = LobbyWord(base, kExtendedError);
  if (error != 0) {
    call(addr::Lobby_CheckSessionLost, {error});
    // QueueJoin and Lobby_CreateSession set this flag when they queue the request. It is cleared
    // before event 21 goes out, so the lobby no longer counts as joining when the failure is
    // reported.
    SetLobbyWord(base, kFlags, LobbyFlags(base) & ~kFlagJoining);
    call(addr::Lobby_PostEvent, {21, 0});
    call(addr::Lobby_LeaveOrClear);
    return;
  }
  call(addr::Lobby_StartVoiceAndFlags, {0});
  // Role 0 leads to Lobby_BeginHosting and any other value to Lobby_BeginClientJoin; both join
  // entry points store 1.
  const bool joining = vela::Load32(base, GA(kSession) + kSessionRole) != 0;
  call(joining ? addr::Lobby_BeginClientJoin : addr::Lobby_BeginHosting);
}

}  // namespace guest
