// The block allocator inside one engine heap record: boundary-tagged chunks in one fixed region, fast bins for
// small releases, an unsorted list, exact and logarithmic bins with a bit map, and the top chunk. The region is
// taken whole on the first request for memory and never grows or shrinks.
#include "guest/engine/heaps/heap_allocator.h"

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/engine/heaps/routines.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace engine_heap {

namespace {

// One heap record in guest memory and the chunk operations on it.
class Heap {
 public:
  // All state lives in the guest record and the region, so a Heap object can be made afresh for
  // each call and thrown away afterwards.
  Heap(uint8_t* base, uint32_t record) : base_(base), h_(record) {}

  uint32_t Alloc(uint32_t bytes);
  void Free(uint32_t block);
  uint32_t Realloc(uint32_t block, uint32_t bytes);
  uint32_t AllocAligned(uint32_t alignment, uint32_t bytes);
  void Heap_Consolidate();
  void Heap_InitState();
  uint32_t Heap_SysAlloc(uint32_t nb);
  uint32_t Heap_MoreCore(int32_t increment);
  void SetUp(uint32_t region, uint32_t size);

 private:
  uint32_t W(uint32_t offset) const { return vela::Load32(base_, h_ + offset); }
  void SetW(uint32_t offset, uint32_t value) { vela::Store32(base_, h_ + offset, value); }
  uint32_t At(uint32_t address) const { return vela::Load32(base_, address); }
  void Put(uint32_t address, uint32_t value) { vela::Store32(base_, address, value); }

  // A chunk's word 0 holds the size of the chunk before it, valid only while that one is free, and
  // word 4 holds its own size with flags in the two low bits. The caller's block begins at p + 8,
  // where a free chunk keeps its list links instead.
  uint32_t Head(uint32_t p) const { return At(p + 4); }
  void SetHead(uint32_t p, uint32_t head) { Put(p + 4, head); }
  uint32_t Size(uint32_t p) const { return Head(p) & ~3u; }
  void SetFoot(uint32_t p, uint32_t size) { Put(p + size, size); }
  uint32_t Fd(uint32_t p) const { return At(p + 8); }
  uint32_t Bk(uint32_t p) const { return At(p + 12); }
  void SetFd(uint32_t p, uint32_t v) { Put(p + 8, v); }
  void SetBk(uint32_t p, uint32_t v) { Put(p + 12, v); }
  // Whether a chunk is in use is recorded in the head of the chunk after it, so `offset` must be
  // the chunk's own size.
  bool InUseAt(uint32_t p, uint32_t offset) const { return (Head(p + offset) & kPrevInUse) != 0; }
  void SetInUseAt(uint32_t p, uint32_t offset) { SetHead(p + offset, Head(p + offset) | kPrevInUse); }
  // A new size with the chunk's own flag bits kept.
  void SetHeadSize(uint32_t p, uint32_t size) { SetHead(p, (Head(p) & 3u) | size); }

  // A bin header is addressed as if it were a chunk: Fd and Bk of the result fall on the bin's two
  // words at record offsets 56 + 8 * index and 60 + 8 * index. List code therefore needs no
  // special case for the ends, and an empty bin points to itself.
  uint32_t BinAt(uint32_t index) const { return h_ + 48 + 8 * index; }
  uint32_t Unsorted() const { return BinAt(1); }
  // One list per 8 bytes of size, starting at 16: size 16 gives list 0, size 80 gives list 8.
  uint32_t FastBin(uint32_t size) const { return h_ + kFastBins + 4 * ((size >> 3) - 2); }
  uint32_t Top() const { return W(kTop); }

  // Works only for chunks in a doubly linked bin or the unsorted list. Fast lists set Fd alone, so
  // Bk of a fast chunk is not a link.
  void Unlink(uint32_t p) {
    const uint32_t fd = Fd(p), bk = Bk(p);
    SetBk(fd, bk);
    SetFd(bk, fd);
  }
  void MarkBin(uint32_t index) {
    // Index 40 sets bit 8 of map word 1. Unlinking a chunk does not clear the bit; Alloc clears it
    // when it finds the bin empty.
    const uint32_t word = kBinMap + 4 * (index >> 5);
    SetW(word, W(word) | (1u << (index & 31)));
  }
  // Makes `remainder` the only member of the unsorted list.
  void OnlyUnsorted(uint32_t remainder) {
    // Whatever else the list held would be lost, so callers come here only when it is empty or
    // when its one member is the chunk being split.
    const uint32_t list = Unsorted();
    SetFd(list, remainder);
    SetBk(list, remainder);
    SetFd(remainder, list);
    SetBk(remainder, list);
  }
  // Puts `p` of `size` at the forward end of the unsorted list as a free chunk.
  void PushUnsorted(uint32_t p, uint32_t size) {
    // Alloc reads this list from the back, so chunks are looked at in the order they were
    // released. kPrevInUse can be set outright because the caller has already merged any free
    // chunk in front of `p`.
    const uint32_t list = Unsorted(), first = Fd(list);
    SetBk(p, list);
    SetFd(p, first);
    SetFd(list, p);
    SetBk(first, p);
    SetHead(p, size | kPrevInUse);
    SetFoot(p, size);
  }
  // Hands out `victim` whole or splits off nb bytes, the rest becoming the unsorted list's only member.
  uint32_t TakeOrSplit(uint32_t victim, uint32_t nb, bool last_remainder) {
    const uint32_t size = Size(victim), rest = size - nb;
    Unlink(victim);
    // A rest too small to be a chunk stays with the block, which is then larger than asked for. In
    // the split case the chunk after the remainder needs no change: its head already says that a
    // free chunk precedes it, and only the size in its first word is renewed by SetFoot.
    if (rest < kMinChunk) {
      SetInUseAt(victim, size);
      return victim + 8;
    }
    const uint32_t remainder = victim + nb;
    OnlyUnsorted(remainder);
    if (last_remainder) SetW(kLastRemainder, remainder);
    SetHead(victim, nb | kPrevInUse);
    SetHead(remainder, rest | kPrevInUse);
    SetFoot(remainder, rest);
    return victim + 8;
  }
  // Files a chunk taken off the unsorted list into its bin.
  void FileChunk(uint32_t victim, uint32_t size) {
    uint32_t index, bck, fwd;
    if (size < kSmallLimit) {
      // A small bin index is the size divided by 8, so 64 goes to bin 8. Chunks enter at the front
      // and Alloc takes them from the back.
      index = size >> 3;
      bck = BinAt(index);
      fwd = Fd(bck);
    } else {
      index = Heap_LargeBinIndex(size);
      bck = BinAt(index);
      fwd = Fd(bck);
      if (fwd != bck) {
        // Large bins are kept in falling size order from the front, so the back holds the
        // smallest. A chunk no larger than that one goes straight to the back; otherwise the walk
        // must stop, at the latest, at that smaller last member. Alloc's search for the best fit
        // depends on this order.
        if (size <= Size(Bk(bck))) {
          fwd = bck;
          bck = Bk(bck);
        } else {
          while (Size(fwd) > size) fwd = Fd(fwd);
          bck = Bk(fwd);
        }
      }
    }
    MarkBin(index);
    SetBk(victim, bck);
    SetFd(victim, fwd);
    SetBk(fwd, victim);
    SetFd(bck, victim);
  }
  // Takes nb bytes off the front of top when top keeps at least a minimum chunk.
  bool SplitTop(uint32_t nb, uint32_t& block) {
    const uint32_t top = Top(), size = Size(top);
    // The sum is made in 64 bits so that a huge nb cannot wrap and pass the test. Top must keep a
    // minimum chunk because other code reads a valid head at Top().
    if (uint64_t{size} < uint64_t{nb} + kMinChunk) return false;
    const uint32_t remainder = top + nb;
    SetW(kTop, remainder);
    SetHead(top, nb | kPrevInUse);
    SetHead(remainder, (size - nb) | kPrevInUse);
    block = top + 8;
    return true;
  }
  // Merges chunk p of `size` (after backward coalescing) with what follows it: the next free chunk, or top.
  // Returns the size of the merged chunk.
  uint32_t Release(uint32_t p, uint32_t size) {
    const uint32_t next = p + size;
    if (next != Top()) {
      const uint32_t next_size = Size(next);
      const bool next_in_use = InUseAt(next, next_size);
      // Writing the bare size clears kPrevInUse in the following chunk, which records that `p` is
      // now free. Whether that following chunk is itself free has to be read from the head one
      // chunk further on.
      SetHead(next, next_size);
      if (!next_in_use) {
        Unlink(next);
        size += next_size;
      }
      PushUnsorted(p, size);
    } else {
      // Top is in no list and has no foot, so joining it only takes a new head and a new top
      // address.
      size += Size(Top());
      SetHead(p, size | kPrevInUse);
      SetW(kTop, p);
    }
    return size;
  }

  uint8_t* base_;
  uint32_t h_;
};

void Heap::Heap_InitState() {
  // Bin 0 is not used as a list, so the loop starts at 1, the unsorted list.
  for (uint32_t i = 1; i < 96; ++i) {
    SetFd(BinAt(i), BinAt(i));
    SetBk(BinAt(i), BinAt(i));
  }
  SetW(kTopPad, 0);
  SetW(kMapCountLimit, 0);
  SetW(kMapThreshold, 0x40000u);
  SetW(kTrimThreshold, 0x40000u);
  SetW(kBreakProperties, W(kBreakProperties) & ~1u);
  // This word holds both the largest fast size and the two state flags; the flags survive here. A
  // value of 0 means that the record has not been initialised yet.
  SetW(kMaxFast, 0x50u | (W(kMaxFast) & 3u));
  // Until memory is taken, top points to the unsorted list's header. Its size word then falls on
  // bin 0's place, which the loop leaves untouched and SetUp has zeroed, so SplitTop fails and the
  // request goes on to Heap_SysAlloc.
  SetW(kTop, Unsorted());
  SetW(kPageSize, 4096);
}

// Empties the fast lists, merging their chunks with free neighbours into the unsorted list or top.
// On a record that has never been used it initialises the bins instead.
void Heap::Heap_Consolidate() {
  const uint32_t max_fast = W(kMaxFast);
  if (max_fast == 0) {
    Heap_InitState();
    return;
  }
  SetW(kMaxFast, max_fast & ~kFastChunks);
  // With 0x50 and both flags set, 0x53 >> 3 is 10, so the last list is 8, the one for 80-byte
  // chunks.
  const int32_t last_bin = int32_t(max_fast >> 3) - 2;
  // A block released twice links a fast list back onto itself; the region cannot hold more distinct chunks
  // than this, so the walk ends there instead of running for ever.
  const uint32_t most_chunks = W(kRegionLength) / kMinChunk + 1;
  for (int32_t i = 0; i <= last_bin && i < 11; ++i) {
    uint32_t p = W(kFastBins + 4 * i);
    if (p == 0) continue;
    SetW(kFastBins + 4 * i, 0);
    for (uint32_t walked = 0; p != 0 && walked < most_chunks; ++walked) {
      // The link must be read first, because Release may overwrite it when it puts the chunk on
      // the unsorted list.
      const uint32_t next_in_list = Fd(p);
      uint32_t size = Size(p);
      // The chunk before is free, so its size stands in this chunk's first word and leads back to
      // its start. It leaves its list before the merged chunk is filed.
      if ((Head(p) & kPrevInUse) == 0) {
        const uint32_t prev_size = At(p);
        size += prev_size;
        p -= prev_size;
        Unlink(p);
      }
      Release(p, size);
      p = next_in_list;
    }
  }
}

// Acts as the heap's source of memory: the first call marks the whole region as taken. After that
// a zero increment reports the region's end and every other increment fails.
uint32_t Heap::Heap_MoreCore(int32_t increment) {
  const uint32_t current = W(kCurrentBreak);
  if (current != 0) return increment == 0 ? current : kBreakFailed;
  const uint32_t start = W(kRegionStart);
  const uint32_t end = start + W(kRegionLength);
  SetW(kCurrentBreak, end);
  // The start is rounded up to a page and moved back 8 bytes, so that the first block, 8 bytes
  // into its chunk, lies on the page boundary. A start of 0x10010 gives 0x10FF8. The size of the
  // increment is not compared with the region; Heap_SysAlloc's last SplitTop decides whether the
  // request fits.
  if (increment > 0) return ((start + 4095u) & ~4095u) - 8;
  if (increment == 0) return end;
  return kBreakFailed;
}

uint32_t Heap::Heap_SysAlloc(uint32_t nb) {
  // Fast chunks may merge into something large enough, so they are tried before more memory is
  // asked for. Consolidating clears the flag, which keeps this from recurring without end.
  if ((W(kMaxFast) & kFastChunks) != 0) {
    Heap_Consolidate();
    return Alloc(nb - 15);
  }
  const uint32_t old_top = Top();
  uint32_t old_size = Size(old_top);
  const uint32_t old_end = old_top + old_size;
  const uint32_t page = W(kPageSize);
  bool contiguous = (W(kBreakProperties) & 1u) != 0;
  uint32_t request = nb + W(kTopPad) + kMinChunk;
  if (contiguous) request -= old_size;
  // Rounds up to whole pages, so 0x1234 becomes 0x2000. Results of zero or above the signed range
  // are refused, since Heap_MoreCore takes a signed count.
  request = (request + page - 1) & ~(page - 1);
  if (request == 0 || int32_t(request) < 0) return 0;
  const uint32_t brk = Heap_MoreCore(int32_t(request));
  if (brk == kBreakFailed) return 0;
  SetW(kBreakBytes, W(kBreakBytes) + request);
  if (brk == old_end) {
    SetHead(old_top, (request + old_size) | kPrevInUse);
  } else {
    if (contiguous && old_size != 0 && brk < old_end) {
      SetW(kBreakProperties, W(kBreakProperties) & ~1u);
      contiguous = false;
    }
    uint32_t aligned = brk, correction = 0, second;
    if (contiguous) {
      if (old_size != 0) SetW(kBreakBytes, W(kBreakBytes) + (brk - old_end));
      const uint32_t misalign = (brk + 8) & 15u;
      if (misalign != 0) {
        correction = 16 - misalign;
        aligned = brk + correction;
      }
      correction += old_size;
      const uint32_t end = brk + request + correction;
      correction += ((end + page - 1) & ~(page - 1)) - end;
      second = Heap_MoreCore(int32_t(correction));
      if (second == kBreakFailed) {
        correction = 0;
        second = Heap_MoreCore(0);
      } else if (second < brk) {
        second = brk + request;
        correction = 0;
        SetW(kBreakProperties, W(kBreakProperties) & ~1u);
      }
    } else {
      // The zero call returns the region's end, so top spans all of the region and not just
      // `request` bytes. The byte count, already raised by `request`, is corrected to the same
      // extent.
      second = Heap_MoreCore(0);
      SetW(kBreakBytes, W(kBreakBytes) + (second - brk - request));
    }
    if (second != kBreakFailed) {
      SetW(kTop, aligned);
      SetHead(aligned, (second - aligned + correction) | kPrevInUse);
      SetW(kBreakBytes, W(kBreakBytes) + correction);
      if (old_size != 0) {
        old_size = (old_size - 12) & ~15u;
        SetHead(old_top, old_size | kPrevInUse);
        Put(old_top + old_size + 4, 5);
        Put(old_top + old_size + 8, 5);
        if (old_size >= kMinChunk) {
          const uint32_t trim = W(kTrimThreshold);
          SetW(kTrimThreshold, 0xFFFFFFFFu);
          Free(old_top + 8);
          SetW(kTrimThreshold, trim);
        }
      }
    }
  }
  if (W(kBreakBytes) > W(kBreakBytesPeak)) SetW(kBreakBytesPeak, W(kBreakBytes));
  const uint32_t total = W(kBreakBytes) + W(kMappedBytes);
  if (total > W(kTotalBytesPeak)) SetW(kTotalBytesPeak, total);
  uint32_t block = 0;
  // The region may still be too small for nb, in which case the request fails but top keeps the
  // memory for later ones.
  return SplitTop(nb, block) ? block : 0;
}

// Searches from cheapest to dearest: the fast list, the exact small bin, the unsorted list, the
// request's own large bin, larger bins through the bit map, then top. Returns 0 when the region
// cannot serve the request.
uint32_t Heap::Alloc(uint32_t bytes) {
  // Counts of 0xFFFFFFDD and 0xFFFFFFDE would give a chunk size whose top test leaves the 32-bit range.
  if (bytes >= kRefusedRequest - 2) return 0;
  const uint32_t nb = RequestToChunk(bytes);
  uint32_t index = 0;
  uint32_t block = 0;
  // Nothing has been released yet, so all lists are empty and only top can serve. The first
  // request also initialises the record here.
  if ((W(kMaxFast) & kAnyChunks) == 0) {
    if (W(kMaxFast) == 0) Heap_Consolidate();
    return SplitTop(nb, block) ? block : Heap_SysAlloc(nb);
  }
  // The flag bits in this word do no harm: chunk sizes have their two low bits clear, so comparing
  // with 0x53 gives the same answer as with 0x50.
  if (nb <= W(kMaxFast)) {
    const uint32_t bin = FastBin(nb);
    const uint32_t victim = At(bin);
    if (victim != 0) {
      // No head needs changing, because a chunk in a fast list still counts as in use to its
      // neighbours.
      Put(bin, Fd(victim));
      return victim + 8;
    }
  }
  if (nb < kSmallLimit) {
    index = nb >> 3;
    const uint32_t bin = BinAt(index);
    const uint32_t victim = Bk(bin);
    if (victim != bin) {
      const uint32_t bck = Bk(victim);
      SetInUseAt(victim, nb);
      SetBk(bin, bck);
      SetFd(bck, bin);
      return victim + 8;
    }
  } else {
    index = Heap_LargeBinIndex(nb);
    // Merging the fast chunks first lets small released neighbours join into a chunk that a large
    // request can use.
    if ((W(kMaxFast) & kFastChunks) != 0) Heap_Consolidate();
  }

  const uint32_t unsorted = Unsorted();
  // Each chunk on the list is either returned or filed in its bin. If the loop runs to its end the
  // list is empty, which TakeOrSplit needs before it makes a remainder the only member.
  for (uint32_t victim; (victim = Bk(unsorted)) != unsorted;) {
    const uint32_t bck = Bk(victim);
    const uint32_t size = Size(victim);
    // A run of small requests is cut from the same last remainder, so the blocks lie next to each
    // other. This holds only while that remainder is the sole unsorted chunk.
    if (nb < kSmallLimit && bck == unsorted && victim == W(kLastRemainder) &&
        uint64_t{size} > uint64_t{nb} + kMinChunk) {
      const uint32_t remainder = victim + nb;
      OnlyUnsorted(remainder);
      SetW(kLastRemainder, remainder);
      SetHead(victim, nb | kPrevInUse);
      SetHead(remainder, (size - nb) | kPrevInUse);
      SetFoot(remainder, size - nb);
      return victim + 8;
    }
    SetBk(unsorted, bck);
    SetFd(bck, unsorted);
    if (size == nb) {
      SetInUseAt(victim, size);
      return victim + 8;
    }
    FileChunk(victim, size);
  }

  if (nb >= kSmallLimit) {
    const uint32_t bin = BinAt(index);
    // The walk goes from the smallest member upwards, so the first chunk that is large enough is
    // also the tightest fit.
    for (uint32_t victim = Bk(bin); victim != bin; victim = Bk(victim)) {
      if (Size(victim) >= nb) return TakeOrSplit(victim, nb, false);
    }
  }

  // The request's own bin has been dealt with. For a small request of 64 bytes that is bin 8, so
  // the search starts at bin 9, where every chunk is larger.
  ++index;
  uint32_t bin = BinAt(index);
  uint32_t word = index >> 5;
  uint32_t map = W(kBinMap + 4 * word);
  uint32_t bit = 1u << (index & 31);
  for (;;) {
    // If `bit` exceeds `map`, no bin at or above this one is marked in the word; `bit` is 0 once
    // it has been shifted out past bit 31. After the three words, which cover 96 bins, only top is
    // left.
    if (bit > map || bit == 0) {
      do {
        if (++word >= 3) return SplitTop(nb, block) ? block : Heap_SysAlloc(nb);
      } while ((map = W(kBinMap + 4 * word)) == 0);
      bin = BinAt(word << 5);
      bit = 1;
    }
    while ((bit & map) == 0) {
      bin += 8;
      bit <<= 1;
    }
    const uint32_t victim = Bk(bin);
    if (victim == bin) {
      // The mark was out of date, as the bin has been emptied since. It is cleared so that later
      // searches skip the bin.
      map &= ~bit;
      SetW(kBinMap + 4 * word, map);
      bin += 8;
      bit <<= 1;
      continue;
    }
    return TakeOrSplit(victim, nb, nb < kSmallLimit);
  }
}

void Heap::Free(uint32_t block) {
  if (block == 0) return;
  uint32_t p = block - 8;
  const uint32_t head = Head(p);
  uint32_t size = head & ~3u;
  const uint32_t freed = GA(kHeapFreedBytes);
  vela::Store64(base_, freed, vela::Load64(base_, freed) + size);
  const uint32_t max_fast = W(kMaxFast);
  if (size <= max_fast) {
    // The chunk goes on a fast list unmerged, and the next chunk's kPrevInUse stays set, so
    // neighbours leave it alone until Heap_Consolidate runs.
    SetW(kMaxFast, max_fast | kAnyChunks | kFastChunks);
    const uint32_t bin = FastBin(size);
    SetFd(p, At(bin));
    Put(bin, p);
    return;
  }
  if ((head & kMapped) != 0) return;
  SetW(kMaxFast, max_fast | kAnyChunks);
  if ((head & kPrevInUse) == 0) {
    const uint32_t prev_size = At(p);
    p -= prev_size;
    size += prev_size;
    Unlink(p);
  }
  size = Release(p, size);
  // A large merged chunk is the signal to merge the waiting fast chunks as well.
  if (size >= kConsolidateSize && (W(kMaxFast) & kFastChunks) != 0) Heap_Consolidate();
}

// Tries to resize in place, growing into top or a free following chunk, before it moves the data.
// On failure it returns 0 and the old block stays valid. A count of 0 is not treated as a release.
uint32_t Heap::Realloc(uint32_t block, uint32_t bytes) {
  if (block == 0) return Alloc(bytes);
  if (bytes >= kRefusedRequest - 2) return 0;
  const uint32_t nb = RequestToChunk(bytes);
  const uint32_t old = block - 8;
  if ((Head(old) & kMapped) != 0) return 0;
  const uint32_t old_size = Size(old);
  uint32_t chunk = old, new_size = old_size;
  if (old_size < nb) {
    const uint32_t next = old + old_size;
    if (next == Top()) {
      const uint64_t both = uint64_t{old_size} + Size(next);
      if (both >= uint64_t{nb} + kMinChunk) {
        SetHeadSize(old, nb);
        SetW(kTop, old + nb);
        SetHead(old + nb, (uint32_t(both) - nb) | kPrevInUse);
        return block;
      }
    } else if (!InUseAt(next, Size(next)) && uint64_t{old_size} + Size(next) >= nb) {
      new_size = old_size + Size(next);
      Unlink(next);
    }
    if (new_size < nb) {
      const uint32_t fresh = Alloc(nb - 15);
      if (fresh == 0) return 0;
      // The new chunk may turn out to lie directly behind the old one. The two are then joined and
      // the data stays where it is.
      if (fresh - 8 == next) {
        new_size = Size(next) + old_size;
      } else {
        // A block's usable bytes run from p + 8 to 4 bytes into the next chunk, whose first word
        // is free for use while this chunk is allocated. That makes the chunk size less 4.
        vela::GuestCopy(base_, fresh, block, old_size - 4);
        Free(block);
        return fresh;
      }
    }
  }
  const uint32_t rest = new_size - nb;
  if (rest < kMinChunk) {
    SetHeadSize(chunk, new_size);
    SetInUseAt(chunk, new_size);
  } else {
    const uint32_t remainder = chunk + nb;
    SetHeadSize(chunk, nb);
    SetHead(remainder, rest | kPrevInUse);
    // The surplus is dressed up as an allocated chunk first, so that Free can take it the usual
    // way and merge it with what follows.
    SetInUseAt(remainder, rest);
    Free(remainder + 8);
  }
  return block;
}

uint32_t Heap::AllocAligned(uint32_t alignment, uint32_t bytes) {
  if (alignment <= 16) return Alloc(bytes);
  if ((alignment & (alignment - 1)) != 0) {
    // The next power of two; none above 2^31 exists in 32 bits, and such a request cannot be served.
    if (alignment > 0x80000000u) return 0;
    // Alignments up to 16 have already returned, so 32 is the smallest candidate; 48 becomes 64.
    uint32_t a = 32;
    while (a < alignment) a <<= 1;
    alignment = a;
  }
  if (bytes >= kRefusedRequest) return 0;
  // The request is enlarged by the alignment and a minimum chunk, which leaves room to move the
  // block forward and still release the piece in front as a chunk of its own.
  const uint32_t nb = RequestToChunk(bytes);
  // A padded count past the 32-bit range would wrap to a small block.
  const uint64_t padded = uint64_t{nb} + alignment + kMinChunk;
  if (padded >= kRefusedRequest) return 0;
  const uint32_t m = Alloc(uint32_t(padded));
  if (m == 0) return 0;
  uint32_t p = m - 8;
  if ((m % alignment) != 0) {
    // With alignment 64 and m = 0x1010, p is 0x1008 and `aligned` is 0x1038, a lead of 0x30 bytes.
    // A lead too short to be a chunk is lengthened by one more alignment step.
    uint32_t aligned = ((m + alignment - 1) & (0u - alignment)) - 8;
    if (aligned - p < kMinChunk) aligned += alignment;
    const uint32_t lead = aligned - p;
    const uint32_t new_size = Size(p) - lead;
    if ((Head(p) & kMapped) != 0) {
      Put(aligned, At(p) + lead);
      SetHead(aligned, new_size | kMapped);
      return aligned + 8;
    }
    // The aligned chunk gets its own head before the lead is released. kPrevInUse is right at this
    // point, as the lead still counts as allocated; Free clears it if it really merges or files
    // the lead.
    SetHead(aligned, new_size | kPrevInUse);
    SetInUseAt(aligned, new_size);
    SetHeadSize(p, lead);
    Free(p + 8);
    p = aligned;
  }
  if ((Head(p) & kMapped) == 0) {
    const uint32_t size = Size(p);
    // What lies beyond nb at the tail goes back to the heap in the same way.
    if (uint64_t{size} > uint64_t{nb} + kMinChunk) {
      const uint32_t remainder = p + nb;
      SetHead(remainder, (size - nb) | kPrevInUse);
      SetHeadSize(p, nb);
      Free(remainder + 8);
    }
  }
  return p + 8;
}

void Heap::SetUp(uint32_t region, uint32_t size) {
  // Zeroing leaves kMaxFast at 0, which makes the first Alloc initialise the bins, and the current
  // break at 0, which lets Heap_MoreCore hand out the region once more.
  vela::GuestFill(base_, h_, 0, kRecordSize);
  SetW(kMarker, kMarkerInit);
  SetW(kRegionStart, region + 16);
  SetW(kRegionLength, size - 16);
  SetW(kRegionEnd, region + size);
  SetW(kRegionEndCopy, region + size);
  // This first request initialises the bins and takes the region at once; the release then sets
  // kAnyChunks, so later requests go through the full search.
  Free(Alloc(1));
}

}  // namespace

}  // namespace engine_heap

namespace eh = engine_heap;

// EngineHeap_ClearUnlessInit(heap): the static constructor's body; returns the heap.
PPC_FUNC(EngineHeap_ClearUnlessInit) {
  const uint32_t heap = ctx.r3.u32;
  // A heap that was set up before its constructor runs keeps its contents.
  if (vela::Load32(base, heap + eh::kMarker) != eh::kMarkerInit) vela::GuestFill(base, heap, 0, eh::kRecordSize);
  ctx.r3.u64 = heap;
}

// EngineHeap_Destroy(heap): clears the record and marks it destroyed; the region's memory is left as it is.
PPC_FUNC(EngineHeap_Destroy) {
  const uint32_t heap = ctx.r3.u32;
  vela::GuestFill(base, heap, 0, eh::kRecordSize);
  // The marker no longer equals kMarkerInit, so EngineHeap_Init will accept the record again.
  vela::Store32(base, heap + eh::kMarker, eh::kMarkerDestroyed);
  ctx.r3.u64 = 1;
}

PPC_FUNC(Heap_Free) { eh::Heap(base, ctx.r3.u32).Free(ctx.r4.u32); }

PPC_FUNC(Heap_Alloc) { ctx.r3.u64 = eh::Heap(base, ctx.r3.u32).Alloc(ctx.r4.u32); }

PPC_FUNC(Heap_Realloc) { ctx.r3.u64 = eh::Heap(base, ctx.r3.u32).Realloc(ctx.r4.u32, ctx.r5.u32); }

PPC_FUNC(Heap_AllocAligned) { ctx.r3.u64 = eh::Heap(base, ctx.r3.u32).AllocAligned(ctx.r4.u32, ctx.r5.u32); }

// EngineHeap_Init(heap, region, size): sets the heap up over the region unless it already is; 1 or 0.
PPC_FUNC(EngineHeap_Init) {
  const uint32_t heap = ctx.r3.u32;
  // A live heap is left as it is and the new region is ignored.
  if (vela::Load32(base, heap + eh::kMarker) == eh::kMarkerInit) {
    ctx.r3.u64 = 0;
    return;
  }
  eh::Heap(base, heap).SetUp(ctx.r4.u32, ctx.r5.u32);
  ctx.r3.u64 = 1;
}

// EngineHeap_Reinit(heap, region, size): rebuilds the heap over the region, dropping every block in it.
PPC_FUNC(EngineHeap_Reinit) {
  // There is no marker test here, so block addresses from before the call must not be used or
  // released afterwards.
  eh::Heap(base, ctx.r3.u32).SetUp(ctx.r4.u32, ctx.r5.u32);
  ctx.r3.u64 = 1;
}

}  // namespace guest
