// The Title Update's completion of a leaderboard read: the release engine with a 29-byte event record whose
// last byte tells the view around the user that the read ended with "no more items".
#include "guest/network/lobby/live_stats.h"
#include "guest/tu023/lobby/routines.h"

namespace guest {

namespace tu023 {

namespace {

constexpr live_stats::ReadCompletion kCompletion{29, true};

}  // namespace

// It stands where image B's calls to the release routine arrive, so it calls from there.
PPC_FUNC(Lobby_CompleteBatch) {
  Caller call(ctx, base, addr::Lobby_OnStatsRead);
  live_stats::CompleteRead(call, ctx, base, kCompletion);
}

}  // namespace tu023

}  // namespace guest
