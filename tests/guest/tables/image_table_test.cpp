// The table of the routines both images hold, checked against what the program does with the two images'
// function tables installed as the runtime installs them: what each table holds, where a call by image A
// address goes in image B, and that a routine without an image B routine misses there and is logged.
#include <gtest/gtest.h>

#include <spdlog/sinks/base_sink.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/image_table.h"
#include "guest/core/tables.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/ppc/call.h"
#include "tests/support/guest_fixture.h"

namespace image_table_test {

using guest::Image;
using guest::ImageBSource;
using guest::ImageTableRow;

std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

// A row as a fault names it: the routine, its line, and what the line says image B's address is.
std::string Named(const ImageTableRow& r) {
  std::string out = std::string(r.name) + " (" + r.where;
  if (*r.line_b) out += std::string(", the line says ") + r.line_b;
  if (r.source == ImageBSource::Rule) out += ", a code rule gives " + Hex(r.b);
  return out + ")";
}

// The faults one check found, shown together so that one run names every routine concerned.
class Faults {
 public:
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  bool empty() const { return lines_.empty(); }
  std::string Text() const {
    std::string out = std::to_string(lines_.size()) + " routine(s):";
    for (size_t i = 0; i < lines_.size() && i < kShown; ++i) out += "\n  " + lines_[i];
    if (lines_.size() > kShown) out += "\n  ... and " + std::to_string(lines_.size() - kShown) + " more";
    return out;
  }

 private:
  static constexpr size_t kShown = 100;
  std::vector<std::string> lines_;
};

std::vector<const ImageTableRow*> Rows() {
  std::vector<const ImageTableRow*> rows;
  for (const ImageTableRow* r = guest::kImageTable; r->name; ++r) rows.push_back(r);
  return rows;
}

// What an image's table holds at the routine's place in that image: a hook or the Title Update's own routine
// where one stands in its place, else the routine itself.
vela::PPCFunc* HeldFor(const ImageTableRow& r, Image image) {
  vela::PPCFunc* in_place = image == Image::Base013 ? r.at_a : r.at_b;
  return in_place ? in_place : r.routine;
}

// Stands for whatever an image keeps at an address while a call is made: it notes that it was reached and the
// return address the call left.
int g_probe_hits = 0;
uint64_t g_probe_lr = 0;
void Probe(vela::PPCContext& ctx, uint8_t*) {
  ++g_probe_hits;
  g_probe_lr = ctx.lr;
}

// Keeps the last line logged.
class LastLineSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::string last;
  uint64_t lines = 0;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    last.assign(msg.payload.data(), msg.payload.size());
    ++lines;
  }
  void flush_() override {}
};

class ImageTableTest : public pugil::testing::GuestTest {
 protected:
  // The chosen image's function table in the lookup, as the runtime's set-up installs it.
  void InstallImage(Image image) {
    vela::ClearFunctionTable(base());
    const vela::PPCImageInfo& info = image == Image::Base013 ? guest::kBase013Image : guest::kTitleUpdate023Image;
    const vela::InstallResult installed = vela::InstallFunctionTable(base(), info.function_table);
    ASSERT_EQ(installed.skipped, 0u);
  }

  // Calls the image A address `a` from the routine at `a` itself (so the return address is its own place
  // plus 4), with the probe standing at `at` for the call; restores what stood there.
  void CallWithProbeAt(uint32_t a, uint32_t at) {
    vela::PPCFunc* kept = vela::RegisterHook(base(), at, &Probe);
    g_probe_hits = 0;
    g_probe_lr = 0;
    vela::ResetUnresolvedCallStats();
    guest::CallA(ctx(), base(), a, a);
    vela::RegisterHook(base(), at, kept);
  }
};

// Every entry of each image's table is a routine of the table at its address in that image (or what stands
// there in its place), and every routine the table places in an image is installed there.
TEST_F(ImageTableTest, EachImagesTableHoldsTheRoutinesTheTablePlacesInIt) {
  for (const Image image : pugil::testing::kBothImages) {
    const bool a_side = image == Image::Base013;
    SCOPED_TRACE(a_side ? "image A" : "image B");
    pugil::testing::ImageScope scope(image);
    InstallImage(image);
    std::unordered_map<uint32_t, const ImageTableRow*> placed;
    Faults unplaced, twice;
    for (const ImageTableRow* r : Rows()) {
      const uint32_t at = a_side ? r->a : r->b;
      vela::PPCFunc* held = HeldFor(*r, image);
      if (at == 0 || held == nullptr) continue;
      const auto [it, fresh] = placed.emplace(at, r);
      if (!fresh && HeldFor(*it->second, image) != held) {
        twice.Add(Hex(at) + ": " + Named(*r) + " and " + Named(*it->second));
        continue;
      }
      vela::PPCFunc* found = vela::LookupFunction(base(), at);
      if (found != held) {
        unplaced.Add(Named(*r) + ": the table holds " + (found ? "another routine" : "nothing") + " at " + Hex(at));
      }
    }
    EXPECT_TRUE(twice.empty()) << "Two routines at one address: " << twice.Text();
    EXPECT_TRUE(unplaced.empty()) << "Routines not at their place: " << unplaced.Text();

    Faults unlisted;
    const vela::FunctionTableEntry* table =
        a_side ? guest::kBase013FunctionTable : guest::kTitleUpdate023FunctionTable;
    for (const vela::FunctionTableEntry* e = table; e->guest_address || e->host_routine; ++e) {
      const auto it = placed.find(uint32_t(e->guest_address));
      if (it == placed.end() || HeldFor(*it->second, image) != e->host_routine) {
        unlisted.Add("the entry at " + Hex(uint32_t(e->guest_address)) +
                     (it == placed.end() ? " is no routine of the table" : " is not " + Named(*it->second)));
      }
    }
    EXPECT_TRUE(unlisted.empty()) << "Entries the table does not give: " << unlisted.Text();
  }
}

// In image B a routine called by its image A address is reached at its image B address, through GA and
// through a call, with the return address of its own image B place; one that nothing stands for there ends
// on the unresolved-call path with that address.
TEST_F(ImageTableTest, InImageBACallByImageAAddressReachesTheRoutineAtItsImageBAddress) {
  pugil::testing::ImageScope scope(Image::TitleUpdate023);
  InstallImage(Image::TitleUpdate023);
  Faults moved, reached, unresolved;
  for (const ImageTableRow* r : Rows()) {
    if (r->a == 0 || r->b == guest::kNoImageBAddress) continue;
    if (guest::GA(r->a) != r->b || guest::GACode(r->a) != r->b || guest::CodeAddressInImage(r->a) != r->b) {
      moved.Add(Named(*r) + ": GA gives " + Hex(guest::GA(r->a)) + ", not " + Hex(r->b));
      continue;
    }
    vela::PPCFunc* held = HeldFor(*r, Image::TitleUpdate023);
    vela::PPCFunc* standing = vela::LookupFunction(base(), r->b);
    CallWithProbeAt(r->a, r->b);
    if (g_probe_hits != 1 || g_probe_lr != uint64_t(r->b) + 4) {
      reached.Add(Named(*r) + ": the call did not reach " + Hex(r->b) + " from its own place");
    } else if (standing != held) {
      reached.Add(Named(*r) + ": the call reaches " + (standing ? "another routine" : "nothing") + " at " +
                  Hex(r->b));
    }
    if (held == nullptr && standing == nullptr) {
      vela::ResetUnresolvedCallStats();
      guest::CallA(ctx(), base(), r->a, r->a);
      const vela::UnresolvedCallStats stats = vela::GetUnresolvedCallStats();
      if (stats.count != 1 || stats.last_target != r->b) unresolved.Add(Named(*r));
    }
  }
  EXPECT_TRUE(moved.empty()) << "Image B addresses GA does not give: " << moved.Text();
  EXPECT_TRUE(reached.empty()) << "Calls that do not reach their routine: " << reached.Text();
  EXPECT_TRUE(unresolved.empty()) << "Calls to routines built by no list that do not end unresolved at their "
                                     "image B address: "
                                  << unresolved.Text();
}

// A routine the table gives no image B address misses in image B: GA logs it and gives no address, and a call
// ends on the unresolved-call path, never in whatever image B keeps at the image A address.
TEST_F(ImageTableTest, InImageBAMissIsLoggedAndEndsOnTheUnresolvedCallPath) {
  pugil::testing::ImageScope scope(Image::TitleUpdate023);
  InstallImage(Image::TitleUpdate023);
  auto sink = std::make_shared<LastLineSink>();
  sink->set_pattern("%v");
  vela::AddSink(sink);
  Faults unlogged, fell_through;
  int misses = 0;
  for (const ImageTableRow* r : Rows()) {
    if (r->source != ImageBSource::None || r->a == 0) continue;
    ++misses;
    guest::ResetImageBCodeMisses();
    const uint64_t lines = sink->lines;
    const uint32_t b = guest::GA(r->a);
    const std::string told = "Image B has no routine for image A code address " + Hex(r->a);
    if (b != guest::kNoImageBAddress || guest::ImageBCodeMisses() != 1 || sink->lines != lines + 1 ||
        sink->last != told) {
      unlogged.Add(Named(*r) + ": GA gives " + Hex(b));
      continue;
    }
    CallWithProbeAt(r->a, r->a);
    const vela::UnresolvedCallStats stats = vela::GetUnresolvedCallStats();
    if (g_probe_hits != 0 || stats.count != 1 || stats.last_target != guest::kNoImageBAddress) {
      fell_through.Add(Named(*r));
    }
  }
  vela::RemoveSink(sink);
  guest::ResetImageBCodeMisses();
  EXPECT_GT(misses, 0);
  EXPECT_TRUE(unlogged.empty()) << "Misses GA does not log: " << unlogged.Text();
  EXPECT_TRUE(fell_through.empty()) << "Misses whose call does not end on the unresolved-call path: "
                                    << fell_through.Text();
}

TEST_F(ImageTableTest, NoImageBAddressHoldsTwoRoutines) {
  std::map<uint32_t, std::vector<const ImageTableRow*>> by_b;
  for (const ImageTableRow* r : Rows()) {
    if (r->b != guest::kNoImageBAddress) by_b[r->b].push_back(r);
  }
  Faults shared;
  for (const auto& [b, rows] : by_b) {
    // A release routine and the Title Update's own routine that stands there in its place are one routine of
    // image B; anything more is a second routine at the address.
    const ImageTableRow* own = nullptr;
    int others = 0;
    for (const ImageTableRow* r : rows) {
      if (r->a == 0) own = r;
    }
    for (const ImageTableRow* r : rows) {
      const bool replaced = own && r != own && r->source == ImageBSource::TitleUpdate && r->at_b == own->routine &&
                            own->release == r->a;
      if (r != own && !replaced) ++others;
    }
    if (others + (own ? 1 : 0) > 1) {
      std::string names;
      for (const ImageTableRow* r : rows) names += (names.empty() ? "" : ", ") + Named(*r);
      shared.Add(Hex(b) + ": " + names);
    }
  }
  EXPECT_TRUE(shared.empty()) << "Image B addresses of two routines: " << shared.Text();
}

// Each Title Update routine that replaces a release routine stands at the release routine's image B place,
// and the release routine still stands at its image A place in image A, reached there by its callers.
TEST_F(ImageTableTest, EachTitleUpdateRoutinesReleaseKeepsItsImageAPlace) {
  std::unordered_map<uint32_t, const ImageTableRow*> by_a;
  std::vector<const ImageTableRow*> own;
  for (const ImageTableRow* r : Rows()) {
    if (r->a != 0) by_a.emplace(r->a, r);
    if (r->a == 0 && r->release != 0) own.push_back(r);
  }
  ASSERT_FALSE(own.empty());
  InstallImage(Image::Base013);
  Faults faults;
  for (const ImageTableRow* t : own) {
    const auto it = by_a.find(t->release);
    if (it == by_a.end()) {
      faults.Add(Named(*t) + ": no routine of the table stands at " + Hex(t->release));
      continue;
    }
    const ImageTableRow& release = *it->second;
    if (release.source != ImageBSource::TitleUpdate || release.b != t->b || release.at_b != t->routine) {
      faults.Add(Named(release) + ": its image B place " + Hex(release.b) + " does not hold " + t->name);
    }
    if (release.routine == nullptr) {
      faults.Add(Named(release) + ": built by no list, so image A has nothing at its place");
      continue;
    }
    vela::PPCFunc* standing = vela::LookupFunction(base(), release.a);
    if (standing != HeldFor(release, Image::Base013) || standing == t->routine) {
      faults.Add(Named(release) + ": image A does not hold it at " + Hex(release.a));
      continue;
    }
    CallWithProbeAt(release.a, release.a);
    if (g_probe_hits != 1 || g_probe_lr != uint64_t(release.a) + 4) {
      faults.Add(Named(release) + ": a call in image A does not reach " + Hex(release.a));
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.Text();
}

}  // namespace image_table_test
