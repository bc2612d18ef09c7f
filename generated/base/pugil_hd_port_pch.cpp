/*
 * Logs a guest trap by its code and returns, so the translated routine carries on. Codes 0 and 22
 * warn, 20 and 26 log guest text at debug level, 25 stays silent and the rest warn as unknown.
 */
#include "generated/base/pugil_hd_port_pch.h"

#include <algorithm>
#include <string>

#include "runtime/vela/logging.h"

namespace {

spdlog::logger* CpuLogger() {
  static spdlog::logger* logger = vela::GetLoggerRaw(vela::RegisterLogCategory("cpu"));
  return logger;
}

const spdlog::source_loc kSource{"generated/base/pugil_hd_port_pch", 0, "ppc_trap"};

}  // namespace

void ppc_trap(vela::PPCContext& ctx, uint8_t* base, uint16_t code) {
  spdlog::logger* logger = CpuLogger();
  if (!logger) return;
  switch (code) {
    case 0:
    case 22:
      if (logger->should_log(spdlog::level::warn)) logger->log(kSource, spdlog::level::warn, "tw/td trap hit (type {})", code);
      return;
    case 20:
    case 26:
      // The level is tested first, so guest memory is read only when the text will be logged.
      if (logger->should_log(spdlog::level::debug)) {
        // The text is read through the guest mapping and never past the top of the guest space.
        const uint32_t address = ctx.r3.u32;
        // At address 0xFFFFFFF0 a length of 0x20 is cut to 0x10.
        const uint32_t length = std::min<uint64_t>(ctx.r4.u32 & 0xFFFFu, 0x100000000ull - address);
        std::string text(length, '\0');
        vela::GuestRead(base, address, text.data(), length);
        logger->log(kSource, spdlog::level::debug, "(service trap) {}", text);
      }
      return;
    case 25:
      return;
    default:
      if (logger->should_log(spdlog::level::warn)) logger->log(kSource, spdlog::level::warn, "Unknown trap type {}", code);
      return;
  }
}
