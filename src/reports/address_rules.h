// Network addresses in a line of a bug report: IPv4 and IPv6 addresses become "<ipv4>" and "<ipv6>". IPv4
// addresses that begin with 0. or 127. stay, as do the IPv6 loopback and unspecified addresses in their shortest
// form ("::1", "::"), and four-part numbers behind a word that names a version ("mesa 23.1.4.0"). A host written
// as one decimal or hexadecimal number ("3232235777", "0xC0A80101"), or as four dotted parts in octal or
// hexadecimal ("0300.0250.01.024"), is an IPv4 address too behind "://", and a decimal one as the value of a key
// that names an address ("address=", "ip:"). An address joined to a word by "_" counts on its own. Link-layer
// addresses ("aa:bb:cc:dd:ee:ff", "AA-BB-CC-DD-EE-FF", "aabb.ccdd.eeff") become "<mac>".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pugil {

// The text with its addresses replaced.
std::string RedactAddresses(std::string_view text);
// The text with only its hosts written as one number replaced (RedactAddresses does this last).
std::string RedactNumericHosts(std::string_view text);
// The length of the dotted IPv4 address at the start of the text, or 0.
size_t MatchIpv4(const char* text, size_t length);
// True when the whole text is an IPv6 address (compressed, full, or with an IPv4 tail).
bool IsIpv6Address(const char* text, size_t length);

}  // namespace pugil
