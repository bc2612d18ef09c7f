// Fighter file F13: the input of its five commands, named by the kind their move starts (6, 8, 0, 2, 4). A
// last direction takes the button in its own frame before it opens the button window. Written as records
// of the recogniser and registered one per line below.
#include "guest/fighters/commands/recogniser.h"

namespace guest::f13_commands {

namespace cmd = fighters::commands;
using cmd::Match;

// The window loaders: window byte, table of base windows, the window of the alternative rules, the extra.
inline constexpr cmd::Window kWindow8{.self = addr::F13_Kind8CmdLoadWindow, .timer = 0xAA, .table = 0x83A30AAC,
                                      .rule_set = 0, .extra = 0, .simple = 0, .reads_simple = false};
// Kind 6's loader is the only one of the five with an extra, 8. Its steps at states 0, 2, 4 and 6
// all move on through kAdvance6, which loads through this record, so changing the 8 changes all
// four waits between directions.
inline constexpr cmd::Window kWindow6{.self = addr::F13_Kind6CmdLoadWindow, .timer = 0xA7, .table = 0x83A30ACC,
                                      .rule_set = 0, .extra = 8, .simple = 0, .reads_simple = false};
// The only loader here with a window of its own for the alternative rules, 15; the other four
// leave that field at 0.
inline constexpr cmd::Window kWindow0{.self = addr::F13_Kind0CmdLoadWindow, .timer = 0x93, .table = 0x83A30AEC,
                                      .rule_set = 15, .extra = 0, .simple = 0, .reads_simple = false};
// Byte +0x97 serves two waits in turn: this loader fills it after the first and second directions,
// then kKind2Step4 opens the button window in it. Kinds 0, 4 and 6 share their window byte the
// same way; kind 8 keeps two.
inline constexpr cmd::Window kWindow2{.self = addr::F13_Kind2CmdLoadWindow, .timer = 0x97, .table = 0x83A30B0C,
                                      .rule_set = 0, .extra = 0, .simple = 0, .reads_simple = false};
// The five base tables start 0x20 bytes apart, from 0x83A30AAC (kind 8) to 0x83A30B2C (kind 4). In
// the first four, an index past 32 bytes would read the next table's windows.
inline constexpr cmd::Window kWindow4{.self = addr::F13_Kind4CmdLoadWindow, .timer = 0xA3, .table = 0x83A30B2C,
                                      .rule_set = 0, .extra = 0, .simple = 0, .reads_simple = false};

// Kind 8's steps at states 2 and 4 name this routine and give 0 as their loader, because the new
// window comes from the .load here. The state byte must stay the one kRun8 dispatches on, +0xA9.
inline constexpr cmd::Advance kAdvance8{.self = addr::F13_Kind8CmdAdvance, .state = 0xA9,
                                        .load = addr::F13_Kind8CmdLoadWindow};
inline constexpr cmd::Advance kAdvance6{.self = addr::F13_Kind6CmdAdvance, .state = 0xA6,
                                        .load = addr::F13_Kind6CmdLoadWindow};

// Direction steps: state, window (0: a first step), reset (0: the state cleared here, kind 8's), the code,
// the code under the alternative rules, the advances, the loader or the advance routine, and what a frame
// without the code does; a last direction has, instead of the advances, its group, completion and button
// window.
using cmd::Code;
// What a frame without the wanted code does: the directions of kinds 6 and 8 all use Sinks, while
// the last directions of kinds 0, 2 and 4 use Waits. The earlier steps of those three pass nothing
// and take the default of Direction.
inline constexpr cmd::Miss kWaits = cmd::Miss::Waits, kSinks = cmd::Miss::Sinks;
// The empty match marks a step without a separate code for the alternative rules, so its normal
// code holds under both rule sets.
inline constexpr Match kSame{0, 0};

// Kind 6 is the longest input: 4, 6, 2, 4, 6 at states 0, 2, 4, 6 and 8, then a kick, which may
// still come at state 10. This first step has neither window nor reset, since no try is running
// yet that could time out.
inline constexpr cmd::StickStep kKind6Step0 = cmd::Direction(addr::F13_Kind6CmdStep0, 0xA6, 0, 0, Code(4), kSame, 2, 2,
                                                             0, addr::F13_Kind6CmdAdvance, kSinks);
// From here on byte +0xA7 limits the wait. When it runs out, CurObj_ClearByteA6 puts the state
// back to 0, and the input has to begin again at kKind6Step0.
inline constexpr cmd::StickStep kKind6Step2 =
    cmd::Direction(addr::F13_Kind6CmdStep2, 0xA6, 0xA7, addr::CurObj_ClearByteA6, Code(6), kSame, 2, 2, 0,
                   addr::F13_Kind6CmdAdvance, kSinks);
// With this direction kind 6 has taken 4, 6, 2, which is also the whole direction sequence of kind
// 2, so both detectors can be part-way through the same stick motion.
inline constexpr cmd::StickStep kKind6Step4 =
    cmd::Direction(addr::F13_Kind6CmdStep4, 0xA6, 0xA7, addr::CurObj_ClearByteA6, Code(2), kSame, 2, 2, 0,
                   addr::F13_Kind6CmdAdvance, kSinks);
// The code 4 is wanted a second time, and only the state byte tells this step from kKind6Step0.
// The 2, 4, 6 that ends here with kKind6Step8 is also kind 0's sequence.
inline constexpr cmd::StickStep kKind6Step6 =
    cmd::Direction(addr::F13_Kind6CmdStep6, 0xA6, 0xA7, addr::CurObj_ClearByteA6, Code(4), kSame, 2, 2, 0,
                   addr::F13_Kind6CmdAdvance, kSinks);
// The kick can arrive in this step or later in kKind6Step10, so both must name the same group and
// the same completion; changing one alone would make the result depend on the frame of the press.
inline constexpr cmd::StickStep kKind6Step8 =
    cmd::DirectionLast(addr::F13_Kind6CmdStep8, 0xA6, 0xA7, addr::CurObj_ClearByteA6, Code(6), kSame, kSinks,
                       cmd::kKicks, addr::F13_Kind6CmdComplete);

// The advances differ by rule set. Normally the state goes from 0 to 2, and kKind8Step2 then wants
// the 4. Under the alternative rules this step itself takes the 4, so it goes from 0 to 4,
// straight to the 6 of kKind8Step4.
inline constexpr cmd::StickStep kKind8Step0 =
    cmd::Direction(addr::F13_Kind8CmdStep0, 0xA9, 0, 0, Match{0x0001, 0}, Code(4), 2, 4, addr::F13_Kind8CmdLoadWindow,
                   addr::F13_Kind8CmdAdvance, kSinks);
// Reached only under the normal rules, as the alternative first step jumps over state 2. The 0
// after the window byte means that there is no reset routine: the step clears +0xA9 itself.
inline constexpr cmd::StickStep kKind8Step2 = cmd::Direction(addr::F13_Kind8CmdStep2, 0xA9, 0xAA, 0, Code(4), kSame, 2,
                                                             2, 0, addr::F13_Kind8CmdAdvance, kSinks);
inline constexpr cmd::StickStep kKind8Step4 = cmd::Direction(addr::F13_Kind8CmdStep4, 0xA9, 0xAA, 0, Code(6), kSame, 2,
                                                             2, 0, addr::F13_Kind8CmdAdvance, kSinks);
// Two window bytes meet here: +0xAA limits the wait for this direction, and +0xAB is the button
// window it opens. kKind8Step8 counts +0xAB and kComplete8 compares it, so the three records must
// keep the same offset.
inline constexpr cmd::StickStep kKind8Step6 =
    cmd::DirectionLast(addr::F13_Kind8CmdStep6, 0xA9, 0xAA, 0, Code(10), Code(2), kSinks, cmd::kPunches,
                       addr::F13_Kind8CmdComplete, 0xAB);

// Kind 0 takes 2, 4, 6 and a kick at states 0, 2, 4 and 6. Its steps name the loader directly,
// with 0 for the advance routine, so the step's own advance of 2 moves the state.
inline constexpr cmd::StickStep kKind0Step0 = cmd::Direction(addr::F13_Kind0CmdStep0, 0x92, 0, 0, Code(2), kSame, 2, 2,
                                                             addr::F13_Kind0CmdLoadWindow, 0);
inline constexpr cmd::StickStep kKind0Step2 =
    cmd::Direction(addr::F13_Kind0CmdStep2, 0x92, 0x93, addr::CurObj_ClearByte92, Code(4), kSame, 2, 2,
                   addr::F13_Kind0CmdLoadWindow, 0);
// The same byte +0x93 that limited the wait for the 6 now becomes the button window, which is why
// kKind0Step6 and kComplete0 also read +0x93.
inline constexpr cmd::StickStep kKind0Step4 =
    cmd::DirectionLast(addr::F13_Kind0CmdStep4, 0x92, 0x93, addr::CurObj_ClearByte92, Code(6), kSame, kWaits,
                       cmd::kKicks, addr::F13_Kind0CmdComplete);

// Kind 2 takes 4, 6, 2 and a kick. Under the alternative rules kind 8 asks for the same three
// directions, and only the button group, kicks here and punches there, tells the two apart.
inline constexpr cmd::StickStep kKind2Step0 = cmd::Direction(addr::F13_Kind2CmdStep0, 0x96, 0, 0, Code(4), kSame, 2, 2,
                                                             addr::F13_Kind2CmdLoadWindow, 0);
inline constexpr cmd::StickStep kKind2Step2 =
    cmd::Direction(addr::F13_Kind2CmdStep2, 0x96, 0x97, addr::CurObj_ClearByte96, Code(6), kSame, 2, 2,
                   addr::F13_Kind2CmdLoadWindow, 0);
inline constexpr cmd::StickStep kKind2Step4 =
    cmd::DirectionLast(addr::F13_Kind2CmdStep4, 0x96, 0x97, addr::CurObj_ClearByte96, Code(2), kSame, kWaits,
                       cmd::kKicks, addr::F13_Kind2CmdComplete);

// Kind 4 changes its first and last codes with the rule set: 1, 5, 2 normally and 4, 5, 1 under
// the alternative rules, with a punch in both. Both advances are 2, so no state is skipped, unlike
// kind 8.
inline constexpr cmd::StickStep kKind4Step0 = cmd::Direction(addr::F13_Kind4CmdStep0, 0xA2, 0, 0, Code(1), Code(4), 2,
                                                             2, addr::F13_Kind4CmdLoadWindow, 0);
// The middle code 5 is common to both rule sets, so kSame is enough here although the steps on
// either side have two codes.
inline constexpr cmd::StickStep kKind4Step2 =
    cmd::Direction(addr::F13_Kind4CmdStep2, 0xA2, 0xA3, addr::CurObj_ClearByteA2, Code(5), kSame, 2, 2,
                   addr::F13_Kind4CmdLoadWindow, 0);
// Code 1 ends the input under the alternative rules but starts it under the normal ones, so the
// two codes of this step must not be exchanged.
inline constexpr cmd::StickStep kKind4Step4 =
    cmd::DirectionLast(addr::F13_Kind4CmdStep4, 0xA2, 0xA3, addr::CurObj_ClearByteA2, Code(2), Code(1), kWaits,
                       cmd::kPunches, addr::F13_Kind4CmdComplete);

// The button steps: window, reset, group, completion (kind 8 clears its state here).
inline constexpr cmd::ButtonWindow kKind6Step10{.self = addr::F13_Kind6CmdStep10, .timer = 0xA7,
                                                .clear = addr::CurObj_ClearByteA6, .counter = 0, .buttons = cmd::kKicks,
                                                .decide = addr::F13_Kind6CmdComplete};
// With no reset routine to call, this record has to name the state byte +0xA9 itself so that a
// window that runs out can end the try. The other button steps leave .state out because their
// .clear does that work.
inline constexpr cmd::ButtonWindow kKind8Step8{.self = addr::F13_Kind8CmdStep8, .timer = 0xAB, .clear = 0, .counter = 0,
                                               .buttons = cmd::kPunches, .decide = addr::F13_Kind8CmdComplete,
                                               .state = 0xA9};
inline constexpr cmd::ButtonWindow kKind0Step6{.self = addr::F13_Kind0CmdStep6, .timer = 0x93,
                                               .clear = addr::CurObj_ClearByte92, .counter = 0, .buttons = cmd::kKicks,
                                               .decide = addr::F13_Kind0CmdComplete};
inline constexpr cmd::ButtonWindow kKind2Step6{.self = addr::F13_Kind2CmdStep6, .timer = 0x97,
                                               .clear = addr::CurObj_ClearByte96, .counter = 0, .buttons = cmd::kKicks,
                                               .decide = addr::F13_Kind2CmdComplete};
// Punches, as in kKind4Step4; the lightest button in kComplete4, 0x0010, belongs to that group.
// Changing the group means changing all three records.
inline constexpr cmd::ButtonWindow kKind4Step6{.self = addr::F13_Kind4CmdStep6, .timer = 0xA3,
                                               .clear = addr::CurObj_ClearByteA2, .counter = 0,
                                               .buttons = cmd::kPunches, .decide = addr::F13_Kind4CmdComplete};

// The detectors: state byte, table, its states; kinds 6 and 8 do not run while the version byte is set.
inline constexpr cmd::Detector kRun8{.self = addr::F13_Kind8CmdRun, .state = 0xA9, .table = 0x83A30E0C, .room = 5,
                                     .gate = cmd::Gate::Byte};
// Six entries for the even states 0 to 10: the state is twice the entry's index, so state 10 picks
// entry 5, kKind6Step10. Another step needs both a longer table and a larger room.
inline constexpr cmd::Detector kRun6{.self = addr::F13_Kind6CmdRun, .state = 0xA6, .table = 0x83A30E20, .room = 6,
                                     .gate = cmd::Gate::Byte};
// The tables lie end to end with four bytes per entry: four entries from 0x83A30E38 end at
// 0x83A30E48, where kind 2's begins. A room that is too large would therefore reach into the next
// kind's steps.
inline constexpr cmd::Detector kRun0{.self = addr::F13_Kind0CmdRun, .state = 0x92, .table = 0x83A30E38, .room = 4};
inline constexpr cmd::Detector kRun2{.self = addr::F13_Kind2CmdRun, .state = 0x96, .table = 0x83A30E48, .room = 4};
inline constexpr cmd::Detector kRun4{.self = addr::F13_Kind4CmdRun, .state = 0xA2, .table = 0x83A30E58, .room = 4};

// Kind 6 stands first, and its input 4, 6, 2, 4, 6 with a kick contains kind 0's 2, 4, 6 with a
// kick. One press can thus satisfy both detectors, and the order here decides which of them sees
// it first.
inline constexpr cmd::CheckList kChecks{.self = addr::F13_CheckList,
                                        .detectors = {addr::F13_Kind6CmdRun, addr::F13_Kind8CmdRun,
                                                      addr::F13_Kind0CmdRun, addr::F13_Kind2CmdRun,
                                                      addr::F13_Kind4CmdRun}};

// The completions: kind, the window compared with the strength's limit, the strength bytes, the lightest
// button of the group, the limit table; kind 6 has no limit and no strength byte of its own, and kind 8's
// entry writes the kind itself.
inline constexpr uint32_t kKind = 0x90;
// The strength goes to +0xAD only, with no committed byte, and .move_byte is 0 because kEnter8
// writes the kind. The timer is the button window +0xAB, not the direction window +0xAA.
inline constexpr cmd::Decision kComplete8{.self = addr::F13_Kind8CmdComplete, .move = 8, .timer = 0xAB,
                                          .candidate = 0xAD, .committed = 0, .strength = cmd::Strength::Lightest,
                                          .lightest = 0x0010, .thresholds = 0x83A30C28, .fixed_threshold = 0,
                                          .rule_set_threshold = 0, .simple_guard = false, .own_object = false,
                                          .no_shot_flags = 0, .rule_check = addr::Player_VersionRuleCheckEntry,
                                          .start = addr::F13_EnterKind8, .air = 0, .clears = {}, .move_byte = 0,
                                          .reads_simple = false};
// No limit table and no strength bytes, so any kick within the window counts alike. It is also the
// one completion here that asks VezovRosterValueHook instead of the version rule check.
inline constexpr cmd::Decision kComplete6{.self = addr::F13_Kind6CmdComplete, .move = 6, .timer = 0xA7, .candidate = 0,
                                          .committed = 0, .strength = cmd::Strength::Lightest, .lightest = 0x0100,
                                          .thresholds = 0, .fixed_threshold = 0, .rule_set_threshold = 0,
                                          .simple_guard = false, .own_object = false, .no_shot_flags = 0,
                                          .rule_check = addr::VezovRosterValueHook, .start = addr::F13_EnterKind6,
                                          .air = 0, .clears = {}, .move_byte = kKind, .reads_simple = false};
// The strength is held first in +0x94 and then in +0x95. The second byte is also the one that
// kPending0 and kPending6 name, so moving it affects three records.
inline constexpr cmd::Decision kComplete0{.self = addr::F13_Kind0CmdComplete, .move = 0, .timer = 0x93,
                                          .candidate = 0x94, .committed = 0x95, .strength = cmd::Strength::Lightest,
                                          .lightest = 0x0100, .thresholds = 0x83A30C30, .fixed_threshold = 0,
                                          .rule_set_threshold = 0, .simple_guard = false, .own_object = false,
                                          .no_shot_flags = 0, .rule_check = addr::Player_VersionRuleCheckEntry,
                                          .start = addr::F13_EnterKind0, .air = 0, .clears = {}, .move_byte = kKind,
                                          .reads_simple = false};
// The committed strength in +0x99 is used again by the entry: kEnter2 names that byte in its meter
// gain, so the offset must stay equal in both records and in kPending2.
inline constexpr cmd::Decision kComplete2{.self = addr::F13_Kind2CmdComplete, .move = 2, .timer = 0x97,
                                          .candidate = 0x98, .committed = 0x99, .strength = cmd::Strength::Lightest,
                                          .lightest = 0x0100, .thresholds = 0x83A30C38, .fixed_threshold = 0,
                                          .rule_set_threshold = 0, .simple_guard = false, .own_object = false,
                                          .no_shot_flags = 0, .rule_check = addr::Player_VersionRuleCheckEntry,
                                          .start = addr::F13_EnterKind2, .air = 0, .clears = {}, .move_byte = kKind,
                                          .reads_simple = false};
// The two strength bytes lie the other way round from kinds 0 and 2: the candidate is the higher
// offset, +0xA5, and the committed one the lower, +0xA4. Copying the pattern of another kind would
// exchange them.
inline constexpr cmd::Decision kComplete4{.self = addr::F13_Kind4CmdComplete, .move = 4, .timer = 0xA3,
                                          .candidate = 0xA5, .committed = 0xA4, .strength = cmd::Strength::Lightest,
                                          .lightest = 0x0010, .thresholds = 0x83A30C40, .fixed_threshold = 0,
                                          .rule_set_threshold = 0, .simple_guard = false, .own_object = false,
                                          .no_shot_flags = 0, .rule_check = addr::Player_VersionRuleCheckEntry,
                                          .start = addr::F13_EnterKind4, .air = 0, .clears = {}, .move_byte = kKind,
                                          .reads_simple = false};

// The entries: the detector they end, the meter, and their own writes.
inline constexpr uint32_t kContact = 0xA0;
// The one entry that writes the kind itself, so the 8 here must agree with .move in kComplete8. It
// also names both strength bytes, +0xAD as the candidate and +0xAC as the committed one, since the
// completion has no committed byte.
inline constexpr cmd::Starter kEnter8{.self = addr::F13_EnterKind8, .tracker = 0xA9, .meter = {},
                                      .move = {.byte = kKind, .value = 8}, .committed = 0xAC, .candidate = 0xAD};
// The meter is empty, so this entry has no gain of its own. Like kinds 0 and 4 it clears +0xA0;
// the records of kinds 2 and 8 do not name that byte.
inline constexpr cmd::Starter kEnter6{.self = addr::F13_EnterKind6, .tracker = 0xA6, .meter = {},
                                      .order = cmd::Order::BumpThenMeter, .clears = {kContact, 0}};
inline constexpr cmd::Starter kEnter0{.self = addr::F13_EnterKind0, .tracker = 0x92, .meter = {.fixed = 6},
                                      .order = cmd::Order::BumpThenMeter, .clears = {kContact, 0}};
// The gain is not fixed alone: besides the 7, .plus names +0x99, the byte with the committed
// strength. That byte must hold the new strength before this entry runs, both from kComplete2 and
// from kPending2.
inline constexpr cmd::Starter kEnter2{.self = addr::F13_EnterKind2, .tracker = 0x96,
                                      .meter = {.fixed = 7, .plus = 0x99}};
inline constexpr cmd::Starter kEnter4{.self = addr::F13_EnterKind4, .tracker = 0xA2, .meter = {.fixed = 4},
                                      .order = cmd::Order::BumpThenMeter, .clears = {kContact, 0}};

// The pending start and the pending starters of each kind.
inline constexpr cmd::PendingStart kPending{.self = addr::F13_PendingSpecialStart, .meter_move = 6,
                                            .meter_check = addr::VezovRosterValueHook,
                                            .rule_check = addr::Player_VersionRuleCheckEntry, .table = 0x83A30D18,
                                            .room = 5, .move_byte = kKind, .meter_check_needs_version_zero = true};
// The latched strength goes to +0xAD, the candidate byte, and not to +0xAC, because kEnter8 takes
// its candidate from there. A pending start thus enters with the same byte filled as a direct
// completion.
inline constexpr cmd::Resume kPending8{.self = addr::F13_PendingStartKind8, .committed = 0xAD,
                                       .start = addr::F13_EnterKind8};
// Kind 6 has no strength byte, and the record names kind 0's, +0x95. A change to how kind 0 uses
// that byte therefore concerns this start too.
inline constexpr cmd::Resume kPending6{.self = addr::F13_PendingStartKind6, .committed = 0x95,
                                       .start = addr::F13_EnterKind6};
inline constexpr cmd::Resume kPending0{.self = addr::F13_PendingStartKind0, .committed = 0x95,
                                       .start = addr::F13_EnterKind0};
// The strength must be in +0x99 before the entry is called, since kEnter2 names that byte for its
// meter gain.
inline constexpr cmd::Resume kPending2{.self = addr::F13_PendingStartKind2, .committed = 0x99,
                                       .start = addr::F13_EnterKind2};
// The byte is +0xA4, the committed strength of kComplete4, although it is the lower of the pair.
inline constexpr cmd::Resume kPending4{.self = addr::F13_PendingStartKind4, .committed = 0xA4,
                                       .start = addr::F13_EnterKind4};

}  // namespace guest::f13_commands

namespace guest {

// Each record is registered under the name that its .self holds, here F13_Kind8CmdLoadWindow. The
// records refer to one another by these addresses, in .load, .clear, .decide and .start, so a
// renamed routine has to change in its .self, in this list and in every record that names it.
PUGIL_COMMAND(F13_Kind8CmdLoadWindow, f13_commands::kWindow8)
// The resets of kinds 6, 0, 2 and 4 (file F16 uses the last three too).
PUGIL_FIGHTER_LEAF(CurObj_ClearByteA6, fighters::commands::ClearByte<0xA6>)
PUGIL_COMMAND(F13_Kind6CmdLoadWindow, f13_commands::kWindow6)
PUGIL_FIGHTER_LEAF(CurObj_ClearByte92, fighters::commands::ClearByte<0x92>)
PUGIL_COMMAND(F13_Kind0CmdLoadWindow, f13_commands::kWindow0)
PUGIL_FIGHTER_LEAF(CurObj_ClearByte96, fighters::commands::ClearByte<0x96>)
PUGIL_COMMAND(F13_Kind2CmdLoadWindow, f13_commands::kWindow2)
PUGIL_FIGHTER_LEAF(CurObj_ClearByteA2, fighters::commands::ClearByte<0xA2>)
PUGIL_COMMAND(F13_Kind4CmdLoadWindow, f13_commands::kWindow4)
PUGIL_COMMAND(F13_Kind8CmdAdvance, f13_commands::kAdvance8)
PUGIL_COMMAND(F13_Kind8CmdStep2, f13_commands::kKind8Step2)
PUGIL_COMMAND(F13_Kind8CmdStep4, f13_commands::kKind8Step4)
PUGIL_COMMAND(F13_Kind6CmdAdvance, f13_commands::kAdvance6)
PUGIL_COMMAND(F13_Kind6CmdStep2, f13_commands::kKind6Step2)
PUGIL_COMMAND(F13_Kind6CmdStep4, f13_commands::kKind6Step4)
PUGIL_COMMAND(F13_Kind6CmdStep6, f13_commands::kKind6Step6)
PUGIL_COMMAND(F13_Kind0CmdStep0, f13_commands::kKind0Step0)
PUGIL_COMMAND(F13_Kind0CmdStep2, f13_commands::kKind0Step2)
PUGIL_COMMAND(F13_Kind2CmdStep0, f13_commands::kKind2Step0)
PUGIL_COMMAND(F13_Kind2CmdStep2, f13_commands::kKind2Step2)
PUGIL_COMMAND(F13_Kind4CmdStep0, f13_commands::kKind4Step0)
PUGIL_COMMAND(F13_Kind4CmdStep2, f13_commands::kKind4Step2)
PUGIL_COMMAND(F13_Kind8CmdStep0, f13_commands::kKind8Step0)
PUGIL_COMMAND(F13_Kind8CmdStep6, f13_commands::kKind8Step6)
PUGIL_COMMAND(F13_Kind8CmdStep8, f13_commands::kKind8Step8)
PUGIL_COMMAND(F13_Kind6CmdStep0, f13_commands::kKind6Step0)
PUGIL_COMMAND(F13_Kind6CmdStep8, f13_commands::kKind6Step8)
PUGIL_COMMAND(F13_Kind6CmdStep10, f13_commands::kKind6Step10)
PUGIL_COMMAND(F13_Kind0CmdStep4, f13_commands::kKind0Step4)
PUGIL_COMMAND(F13_Kind0CmdStep6, f13_commands::kKind0Step6)
PUGIL_COMMAND(F13_Kind2CmdStep4, f13_commands::kKind2Step4)
PUGIL_COMMAND(F13_Kind2CmdStep6, f13_commands::kKind2Step6)
PUGIL_COMMAND(F13_Kind4CmdStep4, f13_commands::kKind4Step4)
PUGIL_COMMAND(F13_Kind4CmdStep6, f13_commands::kKind4Step6)
PUGIL_COMMAND(F13_Kind8CmdRun, f13_commands::kRun8)
PUGIL_COMMAND(F13_Kind6CmdRun, f13_commands::kRun6)
PUGIL_COMMAND(F13_Kind0CmdRun, f13_commands::kRun0)
PUGIL_COMMAND(F13_Kind2CmdRun, f13_commands::kRun2)
PUGIL_COMMAND(F13_Kind4CmdRun, f13_commands::kRun4)
PUGIL_COMMAND(F13_CheckList, f13_commands::kChecks)
PUGIL_COMMAND(F13_EnterKind8, f13_commands::kEnter8)
PUGIL_COMMAND(F13_EnterKind6, f13_commands::kEnter6)
PUGIL_COMMAND(F13_EnterKind0, f13_commands::kEnter0)
PUGIL_COMMAND(F13_EnterKind2, f13_commands::kEnter2)
PUGIL_COMMAND(F13_EnterKind4, f13_commands::kEnter4)
PUGIL_COMMAND(F13_Kind8CmdComplete, f13_commands::kComplete8)
PUGIL_COMMAND(F13_PendingStartKind8, f13_commands::kPending8)
PUGIL_COMMAND(F13_Kind6CmdComplete, f13_commands::kComplete6)
PUGIL_COMMAND(F13_PendingStartKind6, f13_commands::kPending6)
PUGIL_COMMAND(F13_Kind0CmdComplete, f13_commands::kComplete0)
PUGIL_COMMAND(F13_PendingStartKind0, f13_commands::kPending0)
PUGIL_COMMAND(F13_Kind2CmdComplete, f13_commands::kComplete2)
PUGIL_COMMAND(F13_PendingStartKind2, f13_commands::kPending2)
PUGIL_COMMAND(F13_Kind4CmdComplete, f13_commands::kComplete4)
PUGIL_COMMAND(F13_PendingStartKind4, f13_commands::kPending4)
PUGIL_COMMAND(F13_PendingSpecialStart, f13_commands::kPending)

}  // namespace guest
