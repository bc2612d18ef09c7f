// The option storage: each user's 100-byte stored option record is saved, loaded and given a storage
// device through the content layer's workers, which report a status to the completion routines here. The
// completions run on the worker's thread.
//
// The stored record comes back from the user's storage: only word +0 (the record version) decides whether
// it is used; its other words are copied as they are.
#include <cstdint>
#include <string_view>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/audio/audio.h"
#include "guest/game/natives/natives.h"
#include "guest/game/options/options.h"
#include "guest/game/options/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_option_storage_detail {

namespace o = game_options;

// A user's storage record: 3,140 bytes.
constexpr uint32_t kRecordUser = 0, kRecordFlag = 4, kRecordSize = 8, kRecordData = 12, kRecordText = 16,
                   kRecordArea = 24, kRecordAreaBytes = 3080, kRecordWord3104 = 3104, kRecordWord3108 = 3108,
                   kRecordTail = 3112, kRecordTailBytes = 28;
// Text fills +16 to +21 and the area starts at +24, so bytes +22 and +23 belong to neither, and no
// routine here writes them.
constexpr uint32_t kRecordTextBytes = 6;
constexpr uint32_t kRecordTextFormat = 0x8200B668u;
// Counts the terminator, so 84 characters at most are kept: 170 bytes from the name's offset in
// the storage object.
constexpr uint32_t kDisplayNameCharacters = 85;


// Statuses of the storage workers.
constexpr int32_t kNothingStored = -6, kNothingUsable = -7, kDeviceFull = -8;

// What a load applies for the first user.
constexpr uint32_t FirstUserLevels = 0x83A38618u;
// The order is that of the words at FirstUserLevels: +32, +36, +44 and +48 of the record land at
// +0, +4, +8 and +12. The music set at +40 lies between them and is left out.
constexpr uint32_t kLevelFields[] = {o::kLevel32, o::kMusicVolume, o::kLevel44, o::kLevel48};
constexpr uint32_t WideDisplayOption = game_natives::kDisplayModeFlag;
constexpr uint32_t OptionFlagByte = 0x83A2127Du, MusicSetChanged = 0x83C275D8u;

// The storage prompt's records.
constexpr uint32_t PromptCallResult = 0x83C338FCu, PromptAnswer = 0x83C33900u, PromptOverlapped = 0x83C33908u,
                   PromptButtonTexts = 0x83C33924u;
// The size covers the whole overlapped structure, and +12 is its event handle, which the prompt
// closes once it is done.
constexpr uint32_t kOverlappedBytes = 28, kOverlappedEvent = 12;
constexpr uint32_t kSystemBusy = 5, kCancelled = 1223, kPending = 997, kIncomplete = 996;
constexpr uint32_t kBusyWaitMs = 100, kPromptButtons = 2, kPromptFocus = 1, kPromptStyle = 3;
constexpr uint32_t kSelectDevice = 1;

// The string-table keys of the display name and of the prompt's texts, and what the prompt shows for a key
// the string table does not hold.
constexpr std::string_view kDisplayNameKey = "STORAGE_OPTIONS_NAME";
struct PromptText {
  std::string_view key;
  std::u16string_view fallback;
};
// The position matters: the prompt takes entry 0 as title, 1 as message, and 2 and 3 as the button
// labels. Answer 0 therefore means the label of entry 2.
constexpr PromptText kPromptTexts[] = {
    {"STORAGE_DEVICE_TITLE", u"Storage Device"},
    {"STORAGE_DEVICE_FULL", u"The options could not be saved on this storage device. Choose another device?"},
    {"STORAGE_DEVICE_CHOOSE", u"Choose Device"},
    {"STORAGE_DEVICE_CONTINUE", u"Continue Without Saving"},
};
// Nothing checks these sizes when a text is written, so a longer text needs a larger one. The
// longest key takes 24 bytes with its terminator. The longest fallback has 77 characters, so 78
// units or 156 bytes of the 160.
constexpr uint32_t kKeyBytes = 32, kFallbackBytes = 160;

uint32_t StorageRecordOf(uint32_t user) { return GA(o::StorageRecords) + game_natives::kSaveRecordBytes * user; }
// Read as signed, so that a storage object without a user gives -1, which the completions test
// before they use it as an index.
int32_t StorageUser(const uint8_t* base) { return guest_values::SignedWord(base, o::OptionStorage + o::kStorageUser); }

// A byte text placed in a frame's locals, for the routines that take its address.
uint32_t PutText(uint8_t* base, uint32_t at, std::string_view text) {
  // A string view carries no terminator, so the zero byte is stored separately; the buffer needs
  // one byte more than the text.
  vela::GuestWrite(base, at, text.data(), uint32_t(text.size()));
  vela::Store8(base, at + uint32_t(text.size()), 0);
  return at;
}
uint32_t PutWideText(uint8_t* base, uint32_t at, std::u16string_view text) {
  for (uint32_t i = 0; i < text.size(); ++i) vela::Store16(base, at + 2 * i, uint16_t(text[i]));
  vela::Store16(base, at + 2 * uint32_t(text.size()), 0);
  return at;
}

// The string index of a key, -1 when the string table does not hold it.
uint32_t FindKey(Caller& call, uint32_t key) { return call(addr::StringTable_FindId, {call(addr::HashName, {key})}); }

}  // namespace game_option_storage_detail

// Empties what a record holds but leaves its first four fields (user, flag, size and data address)
// alone, so a cleared record can still be handed to Options_Save, which reads only the user and
// the data address.
PPC_FUNC(StorageRecord_Clear) {
  namespace d = game_option_storage_detail;
  const uint32_t record = ctx.r3.u32;
  vela::GuestFill(base, record + d::kRecordText, 0, d::kRecordTextBytes);
  vela::GuestFill(base, record + d::kRecordArea, 0, d::kRecordAreaBytes);
  vela::Store32(base, record + d::kRecordWord3104, 0);
  vela::Store32(base, record + d::kRecordWord3108, 0);
  vela::GuestFill(base, record + d::kRecordTail, 0, d::kRecordTailBytes);
}

// The C runtime's bounded formatter into six bytes: at most five characters and the terminator. The
// arguments after the format go to the caller's parameter area, which is the argument list.
PPC_FUNC(FormatBounded6) {
  const KeepReturnAddress keep(ctx);
  const uint32_t destination = ctx.r3.u32, sp = ctx.r1.u32;
  // The registers must be spilled before r5 and r6 are reused below. r5, the first value to
  // format, goes to sp+0x20 and r10 to sp+0x48, eight bytes apart.
  for (int r = 5; r <= 10; ++r) vela::Store64(base, sp + 0x10 + 8u * uint32_t(r - 3), ctx.gpr(r).u64);
  ctx.r5.u64 = ctx.r4.u32;
  // Points at the slot of r5, sp+0x20, where the list of values begins; the destination and the
  // format are not part of it.
  ctx.r6.u64 = sp + 0x10 + 8u * 2u;
  ctx.r4.u64 = game_option_storage_detail::kRecordTextBytes - 1;
  CallA(ctx, base, addr::Console_vsnprintf, addr::FormatBounded6);
  // Written whatever the formatter did, because a text that fills all five characters may come
  // back without a terminator.
  vela::Store8(base, destination + game_option_storage_detail::kRecordTextBytes - 1, 0);
}

// Copies a zero-terminated UTF-16 text into the storage object and cuts it if it is too long. The
// caller keeps ownership of its text and may free it afterwards.
PPC_FUNC(OptionStorage_SetDisplayName) {
  namespace d = game_option_storage_detail;
  const uint32_t name = ctx.r3.u32 + game_options::kStorageDisplayName, text = ctx.r4.u32;
  uint32_t i = 0;
  for (; i + 1 < d::kDisplayNameCharacters; ++i) {
    const uint16_t c = vela::Load16(base, text + 2 * i);
    if (c == 0) break;
    vela::Store16(base, name + 2 * i, c);
  }
  // The loop stops with i at 84 at the latest, so the terminator still fits in the last of the 85
  // places.
  vela::Store16(base, name + 2 * i, 0);
}

// Fills in the header and formats the user's number into the short text. The area, the word at
// +3104 and the tail keep what they held; StorageRecord_Clear empties those, but it would also
// wipe the text written here, so it has to come first.
PPC_FUNC(StorageRecord_Init) {
  namespace d = game_option_storage_detail;
  Caller call(ctx, base, addr::StorageRecord_Init);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32, user = ctx.r4.u32, size = ctx.r5.u32, data = ctx.r6.u32;
  vela::Store32(base, record + d::kRecordUser, user);
  vela::Store8(base, record + d::kRecordFlag, 0);
  vela::Store32(base, record + d::kRecordSize, size);
  vela::Store32(base, record + d::kRecordData, data);
  vela::Store32(base, record + d::kRecordWord3108, 0);
  call(addr::FormatBounded6, {record + d::kRecordText, GA(d::kRecordTextFormat), user});
}

// Starts a save of one user's record and returns what the worker's start returns, or -1 if the
// storage object is busy. The outcome of the save itself arrives later in Options_OnSaved.
PPC_FUNC(Options_Save) {
  namespace d = game_option_storage_detail;
  namespace o = game_options;
  Caller call(ctx, base, addr::Options_Save);
  StackFrame<0x60> frame(ctx, base, d::kKeyBytes);
  const uint32_t record = ctx.r3.u32, content = ctx.r4.u32;
  const uint32_t storage = GA(o::OptionStorage);

  const uint32_t key = d::PutText(base, frame.Local(0), d::kDisplayNameKey);
  const uint32_t wide = call(addr::Text_ToWide, {call(addr::StringTable_GetText, {d::FindKey(call, key)})});
  call(addr::OptionStorage_SetDisplayName, {storage, wide});
  // The storage object has its own copy of the name by now, so the converted text can go before
  // the busy test, and neither way out leaks it.
  call(addr::Mem_Free, {wide});

  if (call(addr::OptionStorage_IsBusy, {storage}) == 1) {
    ctx.r3.u64 = 0xFFFFFFFFu;
    return;
  }
  // Has to precede the start: the completions get only a status and find out whose save it was
  // from the user kept in the storage object.
  call(addr::OptionStorage_SetUser, {storage, vela::Load32(base, record + d::kRecordUser)});
  // The bytes saved are those at the record's data address, and their count is the fixed option
  // record size, not the size word at +8.
  ctx.r3.u64 = call(addr::ContentThread_StartSave,
                    {storage, content, vela::Load32(base, record + d::kRecordData), o::kOptionRecordBytes});
}

// Takes the result of a load in three ways: usable data is applied, an absent or outdated record
// is replaced by defaults, and any other status asks for the load again. The user's live record
// changes only in the first two.
PPC_FUNC(Options_OnLoaded) {
  namespace d = game_option_storage_detail;
  namespace o = game_options;
  Caller call(ctx, base, addr::Options_OnLoaded);
  StackFrame<0x60> frame(ctx, base);
  const int32_t status = ctx.r3.s32;
  const int32_t user = d::StorageUser(base);
  // Without a user, or with one who has signed out meanwhile, there is nobody to apply the options
  // to, and no retry is made either.
  if (user == -1 || call(addr::Console_XamUserGetSigninState, {uint32_t(user)}) == 0) return;
  const uint32_t stored = o::StoredRecord(uint32_t(user));

  if (status != 0 && status != d::kNothingStored && status != d::kNothingUsable) {
    call(addr::ContentThread_Start, {GA(o::OptionStorage), GA(o::kContentName), stored, o::kOptionRecordBytes});
    return;
  }
  // The version word is looked at only after a successful load; with -6 or -7 the defaults are
  // taken whatever the memory holds. The version is stamped after the reset so that the stored
  // copy counts as valid from then on.
  if (status != 0 || vela::Load32(base, stored) != o::kRecordVersion) {
    call(addr::UserOptions_ResetAll, {uint32_t(user)});
    vela::Store32(base, stored, o::kRecordVersion);
  }

  // Sound and display settings exist once for the whole game, so only the first user's load may
  // change them; another user's load just fills that user's records.
  if (user == guest_values::SignedWord(base, o::FirstUserIndex)) {
    // The music at the stored volume: with the second music set scaled for the track that plays.
    float volume = vela::LoadFloat(base, stored + o::kMusicVolume);
    const int32_t track = guest_values::SignedWord(base, game_audio::CurrentMusicId);
    // The byte still holds the set in force before this load; the stored choice replaces it
    // further down.
    if (guest_values::Byte(base, o::MusicSetByte) != 0) {
      const uint32_t factor = track == 72 ? o::kBank72Factor : track == 52 ? o::kBank52Factor : o::kMusicFactor;
      volume *= o::ConstantF(base, factor);
    }
    // Without a track (-1) the volume goes to the record at that index, the one before the first, as the
    // console does.
    call(addr::SoundVoice_SetVolume, {game_audio::MusicRecordAt(uint32_t(track))}, {double(volume), double(volume)});
    guest_values::SetWord(base, d::WideDisplayOption, vela::Load32(base, stored + o::kWord88));
    vela::Store8(base, GA(d::OptionFlagByte), vela::Load32(base, stored + o::kWord92) != 0 ? 1 : 0);
    const uint32_t music_set = vela::Load32(base, stored + o::kMusicSet);
    // The comparison must come before the byte is overwritten. With 0 in force and 1 stored, the
    // changed flag becomes 1, the byte becomes 1, and the common bank is loaded.
    vela::Store8(base, GA(d::MusicSetChanged), music_set != guest_values::Byte(base, o::MusicSetByte) ? 1 : 0);
    vela::Store8(base, GA(o::MusicSetByte), music_set != 0 ? 1 : 0);
    if (guest_values::Byte(base, d::MusicSetChanged) != 0) {
      call(addr::SoundBank_LoadCommon);
      // The flag stays up during the bank load and is lowered only when that returns.
      vela::Store8(base, GA(d::MusicSetChanged), 0);
    }
  }

  // Comes after the reset and the version stamp, so the live record gets a valid version in either
  // case.
  vela::GuestCopy(base, o::LiveRecord(uint32_t(user)), stored, o::kOptionRecordBytes);
  // The four level words follow the first user's stored record, whichever user's load has just
  // finished. They are copied as raw words, without conversion.
  const uint32_t first = o::StoredRecord(guest_values::Word(base, o::FirstUserIndex));
  for (uint32_t i = 0; i < 4; ++i)
    vela::Store32(base, GA(d::FirstUserLevels) + 4 * i, vela::Load32(base, first + d::kLevelFields[i]));
}

// Decides what follows a save: 0 and -7 end it, -8 asks the player for another device, and any
// other status starts the same save again, provided the user is still signed in.
PPC_FUNC(Options_OnSaved) {
  namespace d = game_option_storage_detail;
  Caller call(ctx, base, addr::Options_OnSaved);
  StackFrame<0x60> frame(ctx, base);
  const int32_t status = ctx.r3.s32;
  if (status == 0 || status == d::kNothingUsable) return;
  const int32_t user = d::StorageUser(base);
  if (user == -1 || call(addr::Console_XamUserGetSigninState, {uint32_t(user)}) == 0) return;
  if (status == d::kDeviceFull)
    call(addr::Options_ShowDevicePrompt);
  else
    call(addr::Options_Save, {d::StorageRecordOf(uint32_t(user)), GA(game_options::kContentName)});
}

PPC_FUNC(Options_OnDeviceSelected) {
  namespace d = game_option_storage_detail;
  namespace o = game_options;
  Caller call(ctx, base, addr::Options_OnDeviceSelected);
  StackFrame<0x60> frame(ctx, base);
  // The busy question is asked only after a successful selection; in any other case no save is
  // started.
  if (ctx.r3.s32 == 0 && call(addr::OptionStorage_IsBusy, {GA(o::OptionStorage)}) == 0) {
    const int32_t user = d::StorageUser(base);
    if (user != -1) call(addr::Options_Save, {d::StorageRecordOf(uint32_t(user)), GA(o::kContentName)});
  }
  // Done on every path, so this routine handles just the one selection that the prompt set it up
  // for.
  guest_values::SetWord(base, o::DeviceDoneCallback, GA(addr::Options_OnDeviceDefault));
}

// Asks the player whether to choose another device and starts the device selection if so. It
// blocks the calling thread until the prompt is closed, which also keeps the texts in its frame
// alive while they are shown.
PPC_FUNC(Options_ShowDevicePrompt) {
  namespace d = game_option_storage_detail;
  namespace o = game_options;
  constexpr uint32_t kTexts = std::size(d::kPromptTexts);
  constexpr uint32_t kTextBytes = d::kKeyBytes + d::kFallbackBytes;
  Caller call(ctx, base, addr::Options_ShowDevicePrompt);
  StackFrame<0x60> frame(ctx, base, kTexts * kTextBytes);

  // Title, message and the two button labels, each the string table's text in UTF-16 or the fixed text.
  uint32_t texts[kTexts] = {};
  // Marks the texts that Text_ToWide returned and that must be freed. Fallback texts lie in this
  // frame and must never reach Mem_Free.
  bool converted[kTexts] = {};
  for (uint32_t i = 0; i < kTexts; ++i) {
    // Each text has 192 bytes of the frame to itself: the key in the first 32 and the fallback
    // behind it.
    const uint32_t local = frame.Local(i * kTextBytes);
    const uint32_t id = d::FindKey(call, d::PutText(base, local, d::kPromptTexts[i].key));
    converted[i] = id != 0xFFFFFFFFu;
    texts[i] = converted[i] ? call(addr::Text_ToWide, {call(addr::StringTable_GetText, {id})})
                            : d::PutWideText(base, local + d::kKeyBytes, d::kPromptTexts[i].fallback);
  }
  const auto free_texts = [&] {
    for (uint32_t i = 0; i < kTexts; ++i)
      if (converted[i]) call(addr::Mem_Free, {texts[i]});
  };

  const uint32_t overlapped = GA(d::PromptOverlapped), buttons = GA(d::PromptButtonTexts);
  const uint32_t answer = GA(d::PromptAnswer);
  vela::GuestFill(base, overlapped, 0, d::kOverlappedBytes);
  vela::Store32(base, buttons, texts[2]);
  vela::Store32(base, buttons + 4, texts[3]);
  const uint32_t user = guest_values::Word(base, o::OptionStorage + o::kStorageUser);
  uint32_t result = 0;
  for (;;) {
    // The eight register arguments are used up, so the overlapped structure goes on the stack as
    // the ninth; it is placed again for each try.
    frame.Arg<0>(overlapped);
    result = call(addr::ShowMessageBox, {user, texts[0], texts[1], d::kPromptButtons, buttons, d::kPromptFocus,
                                         d::kPromptStyle, answer});
    guest_values::SetWord(base, d::PromptCallResult, result);
    // A busy system is tried again every 100 ms without limit; any other result leaves the loop.
    if (result != d::kSystemBusy) break;
    call(addr::Console_Sleep, {d::kBusyWaitMs, 0});
  }
  if (result == d::kCancelled) {
    free_texts();
    call(addr::Console_CloseHandle, {vela::Load32(base, overlapped + d::kOverlappedEvent)});
    return;
  }
  uint32_t completion = 0;
  do {
    // The texts and the overlapped structure stay in use until the prompt completes, so nothing is
    // released while the result is still pending or incomplete.
    completion = call(addr::Console_XGetOverlappedResult, {overlapped, 0, 1});
  } while (completion == d::kPending || completion == d::kIncomplete);
  call(addr::Console_CloseHandle, {vela::Load32(base, overlapped + d::kOverlappedEvent)});
  // The answer counts only if the prompt completed without error; 0 is the first button, the one
  // that chooses a device.
  if (completion == 0 && vela::Load32(base, answer) == 0) {
    // Set before the operation starts, so that even a quick completion finds the routine that
    // saves again.
    guest_values::SetWord(base, o::DeviceDoneCallback, GA(addr::Options_OnDeviceSelected));
    call(addr::Storage_StartOperation, {GA(o::OptionStorage), d::kSelectDevice});
  }
  free_texts();
}

}  // namespace guest
