#include "generated/base/pugil_hd_port_pch.h"

#include <string_view>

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
      if (logger->should_log(spdlog::level::debug)) {
        const uint32_t address = ctx.r3.u32;
        const uint16_t length = uint16_t(ctx.r4.u32 & 0xFFFF);
        const char* text = reinterpret_cast<const char*>(vela::GuestPtr(base, address));
        logger->log(kSource, spdlog::level::debug, "(service trap) {}", std::string_view(text, length));
      }
      return;
    case 25:
      return;
    default:
      if (logger->should_log(spdlog::level::warn)) logger->log(kSource, spdlog::level::warn, "Unknown trap type {}", code);
      return;
  }
}
