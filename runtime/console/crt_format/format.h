// The console C runtime's printf engine over guest memory.
//
// An argument list is the guest address of consecutive 8-byte slots, one per argument, as a variadic
// routine leaves them when it stores its register arguments in the caller's argument area: an integer or
// pointer in the low 32 bits of its slot (64 bits for the ll and I64 sizes), a floating-point value as the
// 64-bit double.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace guest::console {

// Formats `format` (guest address) with the list at `list`. %s and %S read guest strings; %n writes nothing.
std::string FormatGuest(const uint8_t* base, uint32_t format, uint32_t list);

// The C runtime's FILE streams as the game writes text to them (fprintf, fputs): a stream is the guest address
// of its FILE, and what is written to it goes to the sink set for the process; without a sink it is dropped.
using FileSink = std::function<void(uint32_t file, std::string_view bytes)>;
void SetFileSink(FileSink sink);
void WriteToFile(uint32_t file, std::string_view bytes);

}  // namespace guest::console
