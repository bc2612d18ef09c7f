// The reader of the rollback packets the other PC sends: whatever it accepts encodes again to a packet of the
// same length that decodes to the same message.
#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "src/netplay/rollback_packet.h"

namespace netplay = pugil::netplay;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const netplay::DecodedRollbackPacket packet = netplay::DecodeRollbackPacket(data, size);
  if (!packet.valid) return 0;
  FUZZ_CHECK(size >= netplay::kRollbackHeaderBytes && size <= netplay::kRollbackMaxPacket);
  FUZZ_CHECK(netplay::RollbackKind(packet.message) == data[5]);
  uint8_t again[netplay::kRollbackMaxPacket];
  const size_t length = netplay::EncodeRollbackPacket(packet.header, packet.message, again, sizeof(again));
  FUZZ_CHECK(length == size);
  const netplay::DecodedRollbackPacket twice = netplay::DecodeRollbackPacket(again, length);
  FUZZ_CHECK(twice.valid);
  FUZZ_CHECK(twice.header == packet.header);
  FUZZ_CHECK(twice.message == packet.message);
  return 0;
}
