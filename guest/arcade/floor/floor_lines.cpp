// The stages' floor line builders: one line table of 16-bit horizontal offsets rebuilt from the horizon
// outwards, each line a step further from 192.0 by the camera's distance from the floor's origin times the
// stage's spread (the row-scroll members from 0.75 instead, so that their lines read as offsets from 0). Every
// builder shares the prologue and differs only in its list of segments; and the wave that one of them ends with.
#include <cstddef>
#include <span>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/floor/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace floor_lines_detail {

// Floor object fields.
constexpr uint32_t kOrigin = 0x06, kSpread = 0x10, kHorizon = 0x12, kLevel14 = 0x14, kLevel18 = 0x18;
// Work RAM word that lengthens the last stage's flat run.
constexpr uint32_t kWord36 = 0x36;
constexpr uint32_t kStartLevel = 0x00C00000u;  // 192.0
constexpr uint32_t kRowScrollStart = 0x0000C000u;  // 0.75: the row-scroll builders' lines start at 0
constexpr uint32_t kHighWord26 = 0x26;
// The wave: its table (64 phase offsets, then the words) and the 97 lines it continues over.
constexpr uint32_t kWaveTable = 0x83B57E80u, kWavePhase = 0x2C;
constexpr uint16_t kWavePhaseMask = 0x3F, kWaveLines = 97;
constexpr uint16_t kFlatRunBase = 94;

enum class Op : uint8_t {
  Forward,        // write, then step down
  ForwardFlat,    // write, level unchanged
  Restart,        // back to the horizon at 192.0
  Back,           // step up, then write below
  BackDown,       // step down, then write below
  BackFlat,       // write below, level unchanged
  BackFlatByW36,  // the same, counted by the work RAM word +0x36
  Skip,           // step up without writing
  Save,           // D3 = D1
  Restore,        // D1 = D3
  Extra,          // step the saved copy up
  Store14,        // floor +0x14 = D1
  Store18,        // floor +0x18 = D1
  Store14Saved,   // floor +0x14 = D3
  Store18Saved,   // floor +0x18 = D3
  MarkA3,         // A3 = A2
  SavedAtA3,      // the long at A3 = D3
  Wave,           // the wave table's words continue downwards
  Load14,         // D1 = floor +0x14
  Load18,         // D1 = floor +0x18
  Fill14,         // write below the high word of floor +0x14
  StoreHigh26,    // floor +0x26 = the high word of D1
};

struct Segment {
  Op op;
  uint16_t n = 0;
};

class Builder {
 public:
  Builder(Caller& call, uint8_t* base, uint32_t start) : call_(call), base_(base), arc_(base), start_(start) {}

  void Run(std::span<const Segment> segments) {
    Prologue();
    for (const Segment& s : segments) Apply(s);
  }

 private:
  uint32_t Floor() const { return arc_.A(6); }

  void Prologue() {
    arc_.SetDW(1, uint16_t(vela::Load16(base_, Floor() + kOrigin) - vela::Load16(base_, arc_.A(1))));
    arc_.SetDW(0, vela::Load16(base_, Floor() + kSpread));
    arc_.SetDL(0, uint32_t(int32_t(arc_.DWs(1)) * int32_t(arc_.DWs(0))));
    arc_.SetDW(3, vela::Load16(base_, Floor() + kHorizon));
    Restart();
  }

  void Restart() {
    arc_.SetA(2, arc_.A(0) + uint32_t(int32_t(arc_.DWs(3))));
    arc_.SetDL(1, start_);
  }

  // The program's counted loop: the body once, then again while D2.w, decremented, is not negative.
  template <typename Body>
  void Loop(uint16_t count_register, Body body) {
    arc_.SetDW(2, count_register);
    for (;;) {
      body();
      arc_.SetDW(2, uint16_t(arc_.DW(2) - 1));
      if (arc_.DWs(2) < 0) return;
    }
  }

  void WriteLine() { vela::Store16(base_, arc_.A(2), uint16_t(arc_.DL(1) >> 16)); }
  void StepUp(int reg) { arc_.SetDL(reg, arc_.DL(reg) + arc_.DL(0)); }
  void StepDown(int reg) { arc_.SetDL(reg, arc_.DL(reg) - arc_.DL(0)); }
  void Below() { arc_.SetA(2, arc_.A(2) - 2); }

  void Apply(const Segment& s) {
    const uint16_t count = uint16_t(s.n - 1);
    switch (s.op) {
      case Op::Forward:
      case Op::ForwardFlat:
        Loop(count, [&] {
          WriteLine();
          arc_.SetA(2, arc_.A(2) + 2);
          if (s.op == Op::Forward) StepDown(1);
        });
        break;
      case Op::Restart: Restart(); break;
      case Op::Back:
      case Op::BackDown:
        Loop(count, [&] {
          if (s.op == Op::Back) StepUp(1); else StepDown(1);
          Below();
          WriteLine();
        });
        break;
      case Op::BackFlat:
      case Op::BackFlatByW36: {
        const uint16_t n = s.op == Op::BackFlat
                               ? count
                               : uint16_t(kFlatRunBase + vela::Load16(base_, arc_.A(5) + kWord36));
        Loop(n, [&] {
          Below();
          WriteLine();
        });
        break;
      }
      case Op::Skip:
        for (uint16_t k = 0; k < s.n; ++k) StepUp(1);
        break;
      case Op::Extra:
        for (uint16_t k = 0; k < s.n; ++k) StepUp(3);
        break;
      case Op::Save: arc_.SetDL(3, arc_.DL(1)); break;
      case Op::Restore: arc_.SetDL(1, arc_.DL(3)); break;
      case Op::Store14: vela::Store32(base_, Floor() + kLevel14, arc_.DL(1)); break;
      case Op::Store18: vela::Store32(base_, Floor() + kLevel18, arc_.DL(1)); break;
      case Op::Store14Saved: vela::Store32(base_, Floor() + kLevel14, arc_.DL(3)); break;
      case Op::Store18Saved: vela::Store32(base_, Floor() + kLevel18, arc_.DL(3)); break;
      case Op::MarkA3: arc_.SetA(3, arc_.A(2)); break;
      case Op::SavedAtA3: vela::Store32(base_, arc_.A(3), arc_.DL(3)); break;
      case Op::Wave: call_.Tail(addr::FloorLines_Wave); break;
      case Op::Load14: arc_.SetDL(1, vela::Load32(base_, Floor() + kLevel14)); break;
      case Op::Load18: arc_.SetDL(1, vela::Load32(base_, Floor() + kLevel18)); break;
      case Op::Fill14:
        Loop(count, [&] {
          Below();
          vela::Store16(base_, arc_.A(2), vela::Load16(base_, Floor() + kLevel14));
        });
        break;
      case Op::StoreHigh26: vela::Store16(base_, Floor() + kHighWord26, uint16_t(arc_.DL(1) >> 16)); break;
    }
  }

  Caller& call_;
  uint8_t* base_;
  Arc arc_;
  uint32_t start_;
};

// The members' segments in order.
constexpr Segment kBuild01[] = {{Op::Forward, 12}, {Op::ForwardFlat, 12}, {Op::MarkA3}, {Op::Restart},
                                {Op::Back, 24}, {Op::Skip, 16}, {Op::Save}, {Op::Extra, 16}, {Op::Store18Saved},
                                {Op::Extra, 8}, {Op::SavedAtA3}, {Op::Extra, 8}, {Op::Store14Saved},
                                {Op::BackFlat, 208}};
constexpr Segment kBuild03[] = {{Op::Forward, 24}, {Op::Restart}, {Op::Back, 24}, {Op::Store18},
                                {Op::Skip, 16}, {Op::Store14}, {Op::BackFlat, 208}};
constexpr Segment kBuild04[] = {{Op::Forward, 24}, {Op::Restart}, {Op::Back, 8}, {Op::Store18},
                                {Op::Back, 18}, {Op::Save}, {Op::Extra, 16}, {Op::Store14Saved},
                                {Op::BackFlat, 126}, {Op::BackDown, 80}};
constexpr Segment kBuild05[] = {{Op::Forward, 16}, {Op::Store14}, {Op::ForwardFlat, 8}, {Op::Restart},
                                {Op::Back, 40}, {Op::Store18}, {Op::Skip, 16}, {Op::BackFlat, 192}};
constexpr Segment kBuild09[] = {{Op::Forward, 24}, {Op::Restart}, {Op::Back, 8}, {Op::Store14},
                                {Op::Back, 16}, {Op::Store18}, {Op::Back, 16}, {Op::Save},
                                {Op::Skip, 32}, {Op::BackFlat, 128}, {Op::Restore}, {Op::BackDown, 64}};
constexpr Segment kBuild16[] = {{Op::Forward, 9}, {Op::ForwardFlat, 16}, {Op::Restart}, {Op::Back, 9},
                                {Op::BackFlatByW36}, {Op::Skip, 28}, {Op::Store14}, {Op::Skip, 32},
                                {Op::Store18}, {Op::Wave}};

// The row-scroll members of the family: the same prologue and forward run, from 0.75.
constexpr Segment kBuild02[] = {{Op::Forward, 24}, {Op::Restart},     {Op::Back, 24},      {Op::Store14},
                                {Op::Back, 16},    {Op::BackFlat, 16}, {Op::Fill14, 5},     {Op::Store18},
                                {Op::Load14},      {Op::Back, 15},     {Op::Load18},        {Op::BackFlat, 92},
                                {Op::BackDown, 64}};
constexpr Segment kBuild06[] = {{Op::Forward, 24}, {Op::Store14}, {Op::Restart}, {Op::Back, 40}, {Op::Store18},
                                {Op::BackFlat, 192}};
constexpr Segment kBuild07[] = {{Op::Forward, 24}, {Op::Store14}, {Op::Restart},      {Op::Back, 34},
                                {Op::Save},        {Op::Extra, 32}, {Op::Store18Saved}, {Op::BackFlat, 192}};
constexpr Segment kBuild08[] = {{Op::Forward, 24}, {Op::Restart}, {Op::Store14}, {Op::Back, 24}, {Op::Store18},
                                {Op::Back, 16},    {Op::BackFlat, 192}};
constexpr Segment kBuild10[] = {{Op::Forward, 24}, {Op::Store18}, {Op::Restart}, {Op::Back, 24}, {Op::Store14},
                                {Op::BackFlat, 208}};
constexpr Segment kBuild11[] = {{Op::Forward, 24}, {Op::Restart}, {Op::Back, 13},   {Op::BackFlat, 11},
                                {Op::Skip, 22},    {Op::Store18}, {Op::Skip, 22},   {Op::Save},
                                {Op::Extra, 36},   {Op::Store14Saved}, {Op::BackFlat, 192}};
constexpr Segment kBuild12[] = {{Op::Forward, 24}, {Op::Restart},  {Op::Back, 4},  {Op::Store14},
                                {Op::Back, 12},    {Op::BackFlat, 56}, {Op::Skip, 16}, {Op::Store18},
                                {Op::Skip, 16},    {Op::BackFlat, 152}};
constexpr Segment kBuild13[] = {{Op::Forward, 24}, {Op::Restart},      {Op::Back, 20},      {Op::Save},
                                {Op::Extra, 16},   {Op::Store18Saved}, {Op::Extra, 23},     {Op::Store14Saved},
                                {Op::BackFlat, 212}};
constexpr Segment kBuild14[] = {{Op::Forward, 24},    {Op::Restart}, {Op::Back, 20},      {Op::Save},
                                {Op::Extra, 49},      {Op::Store14Saved}, {Op::Save},     {Op::Extra, 52},
                                {Op::Store18Saved},   {Op::BackFlat, 212}};
constexpr Segment kBuild15[] = {{Op::Forward, 24},   {Op::Restart}, {Op::Back, 24}, {Op::StoreHigh26},
                                {Op::BackFlat, 208}, {Op::Skip, 33}, {Op::Store18}};

template <size_t N>
void Build(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const Segment (&segments)[N],
           uint32_t start = kStartLevel) {
  Caller call(ctx, base, self);
  Builder(call, base, start).Run(std::span<const Segment>(segments, N));
}

}  // namespace floor_lines_detail

PPC_FUNC(FloorLines_Build01) {
  namespace d = floor_lines_detail;
  d::Build(ctx, base, addr::FloorLines_Build01, d::kBuild01);
}

PPC_FUNC(FloorLines_Build03) {
  namespace d = floor_lines_detail;
  d::Build(ctx, base, addr::FloorLines_Build03, d::kBuild03);
}

PPC_FUNC(FloorLines_Build04) {
  namespace d = floor_lines_detail;
  d::Build(ctx, base, addr::FloorLines_Build04, d::kBuild04);
}

PPC_FUNC(FloorLines_Build05) {
  namespace d = floor_lines_detail;
  d::Build(ctx, base, addr::FloorLines_Build05, d::kBuild05);
}

PPC_FUNC(FloorLines_Build09) {
  namespace d = floor_lines_detail;
  d::Build(ctx, base, addr::FloorLines_Build09, d::kBuild09);
}

PPC_FUNC(FloorLines_Build16) {
  namespace d = floor_lines_detail;
  d::Build(ctx, base, addr::FloorLines_Build16, d::kBuild16);
}

PPC_FUNC(FloorLines_Build02) {
  namespace d = floor_lines_detail;
  d::Build(ctx, base, addr::FloorLines_Build02, d::kBuild02, d::kRowScrollStart);
}

PPC_FUNC(FloorLines_Build06) {
  namespace d = floor_lines_detail;
  d::Build(ctx, base, addr::FloorLines_Build06, d::kBuild06, d::kRowScrollStart);
}

PPC_FUNC(FloorLines_Build07) {
  namespace d = floor_lines_detail;
  d::Build(ctx, base, addr::FloorLines_Build07, d::kBuild07, d::kRowScrollStart);
}

PPC_FUNC(FloorLines_Build08) {
  namespace d = floor_lines_detail;
  d::Build(ctx, base, addr::FloorLines_Build08, d::kBuild08, d::kRowScrollStart);
}

PPC_FUNC(FloorLines_Build10) {
  namespace d = floor_lines_detail;
  d::Build(ctx, base, addr::FloorLines_Build10, d::kBuild10, d::kRowScrollStart);
}

PPC_FUNC(FloorLines_Build11) {
  namespace d = floor_lines_detail;
  d::Build(ctx, base, addr::FloorLines_Build11, d::kBuild11, d::kRowScrollStart);
}

PPC_FUNC(FloorLines_Build12) {
  namespace d = floor_lines_detail;
  d::Build(ctx, base, addr::FloorLines_Build12, d::kBuild12, d::kRowScrollStart);
}

PPC_FUNC(FloorLines_Build13) {
  namespace d = floor_lines_detail;
  d::Build(ctx, base, addr::FloorLines_Build13, d::kBuild13, d::kRowScrollStart);
}

PPC_FUNC(FloorLines_Build14) {
  namespace d = floor_lines_detail;
  d::Build(ctx, base, addr::FloorLines_Build14, d::kBuild14, d::kRowScrollStart);
}

PPC_FUNC(FloorLines_Build15) {
  namespace d = floor_lines_detail;
  d::Build(ctx, base, addr::FloorLines_Build15, d::kBuild15, d::kRowScrollStart);
}

// RowScroll_CopyWave: A6 the floor object (RowScrollCtl), A2 past the caller's last line; the wave of the floor's phase
// continues 97 lines upwards and the phase moves on.
PPC_FUNC(RowScroll_CopyWave) {
  namespace d = floor_lines_detail;
  Arc arc(base);
  const uint32_t floor = arc.A(6);
  const uint16_t phase = uint16_t((vela::Load16(base, floor + d::kWavePhase) & d::kWavePhaseMask) * 2);
  uint32_t wave = vela::Load32(base, GA(d::kWaveTable));
  wave += uint32_t(int32_t(int16_t(vela::Load16(base, wave + phase))));
  for (uint16_t k = 0; k < d::kWaveLines; ++k) {
    arc.SetA(2, arc.A(2) - 2);
    vela::Store16(base, arc.A(2), vela::Load16(base, wave));
    wave += 2;
  }
  arc.SetA(3, wave);
  vela::Store16(base, floor + d::kWavePhase, uint16_t(vela::Load16(base, floor + d::kWavePhase) + 1));
}

}  // namespace guest
