// The lobby service's message reader on any text frame: it never throws or crashes, refuses what is longer than
// the link delivers, and reads the same text the same way every time.
#include <cstdint>
#include <string_view>

#include "fuzz/support/fuzz_check.h"
#include "src/online/message_parser.h"

namespace online = pugil::online;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<online::ServerMessage> message = online::ParseServerMessage(text);
  if (size > online::kMaxServerMessageBytes) FUZZ_CHECK(!message);
  if (!message) return 0;
  FUZZ_CHECK(int32_t(message->kind) >= int32_t(online::MessageKind::Reply) &&
             int32_t(message->kind) <= int32_t(online::MessageKind::MatchSecret));
  // A message is read from its text alone.
  const std::optional<online::ServerMessage> again = online::ParseServerMessage(text);
  FUZZ_CHECK(again && again->kind == message->kind && again->re == message->re && again->code == message->code);
  return 0;
}
