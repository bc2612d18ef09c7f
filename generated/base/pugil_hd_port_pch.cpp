#include "generated/base/pugil_hd_port_pch.h"

#include <string_view>

#include "runtime/vela/logging.h"

namespace {

spdlog::logger* CpuLogger() {
  static spdlog::logger* logger = vela::GetLoggerRaw(vela::RegisterLogCategory("cpu"));
  return logger;
}

constexpr const char* kPrefix = "generated/base/pugil_hd_port_pch ppc_trap: ";

}  // namespace

void ppc_trap(vela::PPCContext& ctx, uint8_t* base, uint16_t code) {
  spdlog::logger* logger = CpuLogger();
  if (!logger) return;
  switch (code) {
    case 0:
    case 22:
      if (logger->should_log(spdlog::level::warn)) logger->warn("{}tw/td trap hit (type {})", kPrefix, code);
      return;
    case 20:
    case 26:
      if (logger->should_log(spdlog::level::debug)) {
        const uint32_t address = ctx.r3.u32;
        const uint16_t length = uint16_t(ctx.r4.u32 & 0xFFFF);
        const char* text = reinterpret_cast<const char*>(vela::GuestPtr(base, address));
        logger->debug("{}(service trap) {}", kPrefix, std::string_view(text, length));
      }
      return;
    case 25:
      return;
    default:
      if (logger->should_log(spdlog::level::warn)) logger->warn("{}Unknown trap type {}", kPrefix, code);
      return;
  }
}
