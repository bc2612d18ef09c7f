// The renderer's transform routines on synthetic guest memory: the game's constants laid out with the angle
// unit in degrees (a full turn of 360, so the unit conversions show), the identity rows, masks and permute
// controls, and the routines they call from other areas stubbed with plain host arithmetic.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "guest/presentation/transforms/routines.h"
#include "tests/support/guest_fixture.h"

namespace transforms_test {

namespace addr = guest::addr;

// Builds the guest memory that the transform tests run on and supplies host versions of routines
// they call. SetUp installs the routine table, writes the constants, rows, masks and permute
// controls, then installs the stubs. CallFloat and CallWith load the registers and run a routine;
// CallWith also clears the call record, so CallsTo afterwards shows that run alone. The Q and M3
// helpers work out expected values in double precision, and PutQ and PutRows round them to single
// on the way into guest memory.
inline constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u, kMinusOne = 0x82000A2Cu;
inline constexpr uint32_t kHalfAngle = 0x82000AD8u, kFullTurn = 0x82000BFCu, kHalfTurn = 0x82000AE0u;
inline constexpr uint32_t kSnapLow = 0x8201EB70u, kSnapHigh = 0x82004BCCu;
inline constexpr uint32_t kUnitToRadians = 0x8200D0A4u, kRadiansToUnit = 0x8200E1E8u;
// kAxis0 is the first of three 16-byte rows. Together with kRow3, which is stored apart from them,
// they make the identity.
inline constexpr uint32_t kAxis0 = 0x8200DB40u, kRow3 = 0x8200DAF0u, kSelectMask = 0x8200DB80u;
inline constexpr uint32_t kSignMask = 0x8200DBD0u, kPermute0 = 0x8200DA80u, kPermute1 = 0x8200DA90u;

inline constexpr float kToRadians = float(3.14159265358979323846 / 180.0);
inline constexpr float kToDegrees = float(180.0 / 3.14159265358979323846);
inline constexpr float kSnap = 0.0001f;
inline const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Where the tests keep their records (16-byte aligned).
inline constexpr uint32_t kIn = 0x40001000u, kIn2 = 0x40001100u, kOut = 0x40001200u;

// The vector part is x, y, z and the scalar part is w, in the order PutQ and ReadQ use in guest
// memory.
struct Q {
  double x, y, z, w;
};

// The Hamilton product in double precision, for the expected values.
inline Q Product(const Q& p, const Q& q) {
  // The order of the factors matters. For unit quaternions and the row vectors used below,
  // FromQuat(Product(p, q)) equals Mul(FromQuat(q), FromQuat(p)), so q turns first.
  return Q{p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y, p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
           p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
}
// The turn of `degrees` about a unit axis.
inline Q AxisTurn(double ax, double ay, double az, double degrees) {
  // Dividing by 360 and not by 180 halves the angle: 90 degrees gives h = pi / 4.
  const double h = degrees * 3.14159265358979323846 / 360.0;
  return Q{ax * std::sin(h), ay * std::sin(h), az * std::sin(h), std::cos(h)};
}

// A 3 x 3 rotation in double precision, rows first.
struct M3 {
  double m[3][3];
};
// With row vectors the left matrix acts first: p x Mul(a, b) is (p x a) x b.
inline M3 Mul(const M3& a, const M3& b) {
  M3 r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    }
  }
  return r;
}
// The engine's elementary rotations of row vectors (p' = p x M).
inline M3 RotX(double d) {
  // A quarter turn takes (0, 1, 0) to (0, 0, 1), in the same sense as AxisTurn about the first
  // axis. The scale is the single-precision value that SetUp puts in guest memory.
  const double c = std::cos(d * kToRadians), s = std::sin(d * kToRadians);
  return M3{{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
}
// A quarter turn takes (0, 0, 1) to (1, 0, 0), which is why the minus sign is in the first row
// here.
inline M3 RotY(double d) {
  const double c = std::cos(d * kToRadians), s = std::sin(d * kToRadians);
  return M3{{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}};
}
inline M3 RotZ(double d) {
  const double c = std::cos(d * kToRadians), s = std::sin(d * kToRadians);
  return M3{{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
}
// The rotation rows of a unit quaternion.
inline M3 FromQuat(const Q& q) {
  // The rows are meant for row vectors, so they agree with RotX, RotY and RotZ. The formula
  // assumes length 1; q and -q give the same rows, since each term is a product of two components.
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  return M3{{{1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)},
             {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)},
             {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)}}};
}

class TransformsTest : public pugil::testing::GuestTest {
 protected:
  // This runs before each test, so a constant that one test overwrites is back in place for the
  // next.
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_transforms);
    PutFloat(kZero, 0.0f);
    PutFloat(kOne, 1.0f);
    PutFloat(kMinusOne, -1.0f);
    PutFloat(kHalfAngle, 0.5f);
    PutFloat(kFullTurn, 360.0f);
    PutFloat(kHalfTurn, 180.0f);
    PutFloat(kSnapLow, -kSnap);
    PutFloat(kSnapHigh, kSnap);
    PutFloat(kUnitToRadians, kToRadians);
    PutFloat(kRadiansToUnit, kToDegrees);
    PutVec(kAxis0, 1, 0, 0, 0);
    PutVec(kAxis0 + 16, 0, 1, 0, 0);
    PutVec(kAxis0 + 32, 0, 0, 1, 0);
    PutVec(kRow3, 0, 0, 0, 1);
    PutWords(kSelectMask, {0xFFFFFFFFu, 0, 0, 0});
    PutWords(kSignMask, {0x80000000u, 0, 0, 0});
    // The permute controls make the cross product P x Q: K0 = (z, x, y, w), K1 = (y, z, x, w).
    PutBytes(kPermute0, {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15});
    // With these, the first lane of K1(P) * K0(Q) - K0(P) * K1(Q) is Py * Qz - Pz * Qy, and the
    // fourth lane cancels to zero for finite input.
    PutBytes(kPermute1, {4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 12, 13, 14, 15});
    StubNeighbours();
    ctx().r1.u64 = kStackTop;
  }

  void PutVec(uint32_t at, float x, float y, float z, float w) {
    PutFloat(at, x);
    PutFloat(at + 4, y);
    PutFloat(at + 8, z);
    PutFloat(at + 12, w);
  }
  void PutQ(uint32_t at, const Q& q) { PutVec(at, float(q.x), float(q.y), float(q.z), float(q.w)); }
  Q ReadQ(uint32_t at) const { return Q{Float(at), Float(at + 4), Float(at + 8), Float(at + 12)}; }
  // The rows are 16 bytes apart and their fourth words become 0. A fourth row is not written, so a
  // caller that needs one must supply it.
  void PutRows(uint32_t at, const M3& m) {
    for (uint32_t i = 0; i < 3; ++i) PutVec(at + 16 * i, float(m.m[i][0]), float(m.m[i][1]), float(m.m[i][2]), 0);
  }
  void PutMatrix(uint32_t at, std::initializer_list<float> values) {
    uint32_t i = 0;
    for (const float v : values) PutFloat(at + 4 * i++, v);
  }

  // Calls a routine with float arguments; returns f1.
  float CallFloat(uint32_t routine, double f1, double f2 = 0) {
    // The call record is left alone here, so a test that counts calls should use CallWith or clear
    // the record itself.
    ctx().r1.u64 = kStackTop;
    ctx().f1.f64 = f1;
    ctx().f2.f64 = f2;
    CallGuest(routine);
    return float(ctx().f1.f64);
  }
  void CallWith(uint32_t routine, std::initializer_list<uint64_t> args, double f1 = 0) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    // Arguments fill the registers from r3 upwards in the order given, so their order in the list
    // is the guest routine's own.
    int r = 3;
    for (const uint64_t a : args) ctx().gpr(r++).u64 = a;
    ctx().f1.f64 = f1;
    CallGuest(routine);
  }

  std::vector<double> AnglesGiven(uint32_t routine) const {
    std::vector<double> out;
    for (const auto& c : CallsTo(routine)) out.push_back(c.f[0]);
    return out;
  }

  // Everything the routines may write besides their results: their own stack frames.
  static constexpr uint32_t kStackArea = kStackTop - 0x4000u;

 private:
  // Works in place and needs a vector that is not all zeros: the reciprocal would be infinite and
  // the products NaN. The two Vec3 stubs test the sum of squares before they call it.
  static void Normalise(double* v, int n) {
    double s = 0;
    for (int i = 0; i < n; ++i) s += v[i] * v[i];
    const double r = 1.0 / std::sqrt(s);
    for (int i = 0; i < n; ++i) v[i] *= r;
  }

  // The neighbours, in plain double arithmetic rounded to single at the end.
  void StubNeighbours() {
    // The scale is read from guest memory at each call, so a test can change the angle unit. The
    // cosine goes to r4 and the sine to r5.
    Stub(addr::AngleSinCos, [](vela::PPCContext& c, uint8_t* b) {
      const float a = float(c.f1.f64) * vela::LoadFloat(b, kUnitToRadians);
      vela::StoreFloat(b, c.r4.u32, float(std::cos(double(a))));
      vela::StoreFloat(b, c.r5.u32, float(std::sin(double(a))));
    });
    Stub(addr::Quaternion_Normalize, [](vela::PPCContext& c, uint8_t* b) {
      double v[4];
      for (int i = 0; i < 4; ++i) v[i] = vela::LoadFloat(b, c.r3.u32 + 4 * i);
      Normalise(v, 4);
      for (int i = 0; i < 4; ++i) vela::StoreFloat(b, c.r3.u32 + 4 * i, float(v[i]));
    });
    Stub(addr::Vec3Normalize, [](vela::PPCContext& c, uint8_t* b) {
      double v[3];
      for (int i = 0; i < 3; ++i) v[i] = vela::LoadFloat(b, c.r4.u32 + 4 * i);
      // A zero vector is passed through unchanged. The all-locals copy in v also lets r3 and r4
      // name the same record.
      if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] != 0) Normalise(v, 3);
      for (int i = 0; i < 3; ++i) vela::StoreFloat(b, c.r3.u32 + 4 * i, float(v[i]));
    });
    Stub(addr::Vec3NormalizeLength, [](vela::PPCContext& c, uint8_t* b) {
      double v[3];
      for (int i = 0; i < 3; ++i) v[i] = vela::LoadFloat(b, c.r4.u32 + 4 * i);
      const double s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
      // The length is taken before Normalise changes v. A zero vector gives length 0 and a result
      // of three zeros.
      vela::StoreFloat(b, c.r5.u32, float(std::sqrt(s)));
      if (s != 0) Normalise(v, 3);
      for (int i = 0; i < 3; ++i) vela::StoreFloat(b, c.r3.u32 + 4 * i, s == 0 ? 0.0f : float(v[i]));
    });
    // Despite its name, the stub gives the normalised cross product of the vectors at r4 and r5:
    // (0, 1, 0) and (0, 0, 1) give (1, 0, 0). Addresses are rounded down to 16 bytes, as aligned
    // vector loads and stores do.
    Stub(addr::View_ComputeMatrices, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t p = c.r4.u32 & ~15u, q = c.r5.u32 & ~15u, out = c.r3.u32 & ~15u;
      const auto at = [b](uint32_t v, int i) { return double(vela::LoadFloat(b, v + 4 * i)); };
      double x[3] = {at(p, 1) * at(q, 2) - at(p, 2) * at(q, 1), at(p, 2) * at(q, 0) - at(p, 0) * at(q, 2),
                     at(p, 0) * at(q, 1) - at(p, 1) * at(q, 0)};
      // Written as "not greater than zero" so that a NaN takes this path as well as parallel
      // inputs. The result is then the row at kRow3, with w = 1 where a normal result has w = 0.
      if (!(x[0] * x[0] + x[1] * x[1] + x[2] * x[2] > 0)) {
        for (uint32_t i = 0; i < 16; i += 4) vela::Store32(b, out + i, vela::Load32(b, kRow3 + i));
        return;
      }
      Normalise(x, 3);
      for (int i = 0; i < 3; ++i) vela::StoreFloat(b, out + 4 * i, float(x[i]));
      vela::StoreFloat(b, out + 12, 0.0f);
    });
    Stub(addr::Matrix44_Multiply, [](vela::PPCContext& c, uint8_t* b) {
      // Both operands are read in full before anything is stored, so the result may overwrite
      // either of them.
      double a[4][4], m[4][4];
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
          a[i][j] = vela::LoadFloat(b, c.r4.u32 + 16 * i + 4 * j);
          m[i][j] = vela::LoadFloat(b, c.r5.u32 + 16 * i + 4 * j);
        }
      }
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
          // The fourth column of the left matrix is taken to be (0, 0, 0, 1) whatever it holds.
          // Only row 3 therefore adds the right matrix's row 3: a translation t becomes t x m plus
          // that row.
          const double v = a[i][0] * m[0][j] + a[i][1] * m[1][j] + a[i][2] * m[2][j] + (i == 3 ? m[3][j] : 0.0);
          vela::StoreFloat(b, c.r3.u32 + 16 * i + 4 * j, float(v));
        }
      }
    });
    Stub(addr::Matrix44_FromQuaternion, [](vela::PPCContext& c, uint8_t* b) {
      // The source is in r3 and the destination in r4, the reverse of the multiply stub.
      const uint32_t q = c.r3.u32, out = c.r4.u32;
      const M3 m = FromQuat(Q{vela::LoadFloat(b, q), vela::LoadFloat(b, q + 4), vela::LoadFloat(b, q + 8),
                              vela::LoadFloat(b, q + 12)});
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) vela::StoreFloat(b, out + 16 * i + 4 * j, float(m.m[i][j]));
        vela::StoreFloat(b, out + 16 * i + 12, 0.0f);
      }
      // The fourth row is copied as raw words from kRow3, so it follows whatever a test has stored
      // there.
      for (uint32_t i = 0; i < 16; i += 4) vela::Store32(b, out + 48 + i, vela::Load32(b, kRow3 + i));
    });
  }
};

}  // namespace transforms_test
