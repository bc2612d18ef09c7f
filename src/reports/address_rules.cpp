#include "src/reports/address_rules.h"

#include "src/reports/redaction_text.h"

namespace pugil {

namespace {

using namespace redaction;

// Words a version number of four parts follows ("mesa 23.1.4.0"). Not "port" nor "build": a port number or a
// build's address after them is the player's own.
constexpr std::string_view kVersionWords[] = {"amd",    "api",     "sdk",    "ver",     "mesa",   "glibc",
                                              "intel",  "driver",  "kernel", "nvidia",  "radeon", "vulkan",
                                              "release", "vela",   "runtime", "version"};

bool IsAddressByte(char c) { return IsHexDigit(c) || c == '.' || c == ':'; }
bool IsZoneByte(char c) { return IsAsciiLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || IsHighByte(c); }

bool IsVersionWord(std::string_view word) { return EqualsOneOf(word, kVersionWords); }

// The IPv6 span at i, or 0 when none stands there (the IPv4 test runs next).
size_t MatchIpv6At(std::string_view text, size_t i) {
  const size_t n = text.size();
  size_t m = 0;
  while (i + m < n && IsAddressByte(text[i + m])) ++m;
  // A run may end in periods and single colons that belong to the sentence, not to the address.
  for (;;) {
    while (m > 0 && text[i + m - 1] == '.') --m;
    if (m == 0) return 0;
    if (text[i + m - 1] != ':') break;
    if (m == 1) return 0;
    if (text[i + m - 2] == ':') break;  // a final "::" belongs to the address
    --m;
  }
  if (m < 3 || !IsIpv6Address(text.data() + i, m)) return 0;
  size_t e = i + m;
  if (e < n) {
    const char c = text[e];
    if (c == '%') {
      if (e + 1 == n) return 0;
      size_t z = 0;
      while (e + 1 + z < n && IsZoneByte(text[e + 1 + z])) ++z;
      if (z == 0) return 0;
      e += 1 + z;
    } else if (!IsWordEndAt(text, e)) {
      return 0;
    }
  }
  return e - i;
}

// The length of the link-layer address at i: six groups of two hexadecimal digits parted by one colon or one
// hyphen throughout ("aa:bb:cc:dd:ee:ff", "AA-BB-CC-DD-EE-FF"), or three groups of four parted by periods
// ("aabb.ccdd.eeff"); 0 when none stands there. A group of the same form right before or behind makes it part of
// a longer run, which is none.
size_t MatchHardwareAddress(std::string_view t, size_t i) {
  const size_t n = t.size();
  const auto hex_run = [&](size_t at, size_t count) {
    if (n - at < count) return false;
    for (size_t k = 0; k < count; ++k) {
      if (!IsHexDigit(t[at + k])) return false;
    }
    return true;
  };
  for (const char separator : {':', '-', '.'}) {
    const size_t digits = separator == '.' ? 4 : 2;
    const size_t groups = separator == '.' ? 3 : 6;
    size_t e = i;
    bool whole = true;
    for (size_t g = 0; g < groups && whole; ++g) {
      if (g > 0) {
        whole = e < n && t[e] == separator;
        ++e;
      }
      whole = whole && hex_run(e, digits);
      e += digits;
    }
    if (!whole) continue;
    if (e < n && (!IsWordEndAt(t, e) || (t[e] == separator && e + 1 < n && IsHexDigit(t[e + 1])))) continue;
    if (i >= 2 && t[i - 1] == separator && IsHexDigit(t[i - 2])) {
      size_t start = i - 2;  // no further back than one group and one byte more
      while (start > 0 && i - 1 - start <= digits && IsHexDigit(t[start - 1])) --start;
      if (i - 1 - start == digits && IsWordStartAt(t, start)) continue;  // a group before it
    }
    return e - i;
  }
  return 0;
}

// Keys whose value is an address; a key word counts by its last part ("raw_address", "peer-ip").
constexpr std::string_view kAddressKeys[] = {"ip", "ipv4", "addr", "address", "inaddr", "host", "peer"};

// The value and length of a host written as one number at i, as the system's address parser takes it:
// "3232235777" or "0xC0A80101" (then `hex`). None for a longer word or number.
bool NumericHostAt(std::string_view t, size_t i, uint64_t& value, size_t& length, bool& hex) {
  const size_t n = t.size();
  value = 0;
  size_t e = i;
  hex = i + 2 < n && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X') && IsHexDigit(t[i + 2]);
  if (hex) {
    e = i + 2;
    while (e < n && IsHexDigit(t[e]) && e - i - 2 < 9) {
      const char c = t[e++];
      value = value * 16 + uint64_t(IsDigit(c) ? c - '0' : FoldCase(c) - 'a' + 10);
    }
    if (e - i - 2 > 8) return false;
  } else {
    while (e < n && IsDigit(t[e]) && e - i < 11) value = value * 10 + uint64_t(t[e++] - '0');
    if (e == i || e - i > 10) return false;
  }
  if (value > 0xFFFFFFFFu || (e < n && (!IsWordEndAt(t, e) || t[e] == '.'))) return false;
  length = e - i;
  return true;
}

// The value and length of a host of four dotted parts at i of which one at least is written in octal ("0300",
// a leading zero) or hexadecimal ("0xC0"), as the system's address parser takes it ("0300.0250.01.024"). None
// for anything else; plain decimal parts are the common rule's.
bool DottedHostAt(std::string_view t, size_t i, uint64_t& value, size_t& length) {
  const size_t n = t.size();
  size_t e = i;
  value = 0;
  bool other_base = false;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (e >= n || t[e] != '.') return false;
      ++e;
    }
    uint64_t byte = 0;
    size_t digits = 0;
    if (e + 2 < n && t[e] == '0' && (t[e + 1] == 'x' || t[e + 1] == 'X') && IsHexDigit(t[e + 2])) {
      other_base = true;
      for (e += 2; e < n && IsHexDigit(t[e]) && digits < 9; ++e, ++digits) {
        byte = byte * 16 + uint64_t(IsDigit(t[e]) ? t[e] - '0' : FoldCase(t[e]) - 'a' + 10);
      }
    } else if (e + 1 < n && t[e] == '0' && IsDigit(t[e + 1])) {
      other_base = true;
      for (; e < n && IsDigit(t[e]) && digits < 12; ++e, ++digits) {
        if (t[e] > '7') return false;
        byte = byte * 8 + uint64_t(t[e] - '0');
      }
    } else {
      for (; e < n && IsDigit(t[e]) && digits < 4; ++e, ++digits) byte = byte * 10 + uint64_t(t[e] - '0');
    }
    if (digits == 0 || byte > 255 || (e < n && IsDigit(t[e]))) return false;
    value = value << 8 | byte;
  }
  if (!other_base || (e < n && (!IsWordEndAt(t, e) || t[e] == '.'))) return false;
  length = e - i;
  return true;
}

// True when a URL's host starts at i: behind "://", a user part may come between. `segment` is where the text's
// last run without a slash, space or tab before i begins (the user part's start).
bool IsUrlHostPlace(std::string_view t, size_t i, size_t segment) {
  const size_t k = i > 0 && t[i - 1] == '@' ? segment : i;
  return k >= 3 && t.substr(k - 3, 3) == "://";
}

// True when the value of a key that names an address starts at i ("address=", "\"ip\": \"").
bool IsAddressKeyValue(std::string_view t, size_t i) {
  size_t k = i;
  if (k > 0 && (t[k - 1] == '"' || t[k - 1] == '\'')) --k;
  while (k > 0 && (t[k - 1] == ' ' || t[k - 1] == '\t')) --k;
  if (k == 0 || (t[k - 1] != '=' && t[k - 1] != ':')) return false;
  --k;
  while (k > 0 && (t[k - 1] == ' ' || t[k - 1] == '\t')) --k;
  if (k > 0 && (t[k - 1] == '"' || t[k - 1] == '\'')) --k;
  const size_t end = k;
  while (k > 0 && (IsAsciiLetter(t[k - 1]) || IsDigit(t[k - 1]))) --k;  // the key word's last part
  if (k > 0 && IsHighByte(t[k - 1]) && !IsWordStartAt(t, k)) return false;  // a longer last part
  return EqualsOneOf(t.substr(k, end - k), kAddressKeys);
}

}  // namespace

size_t MatchIpv4(const char* s, size_t n) {
  size_t pos = 0;
  for (int part = 0; part < 4; ++part) {
    int digits = 0;
    int value = 0;
    while (pos < n && IsDigit(s[pos])) {
      if (digits == 3) return 0;
      value = value * 10 + (s[pos] - '0');
      ++digits;
      ++pos;
    }
    if (digits == 0 || value > 255) return 0;
    if (part < 3) {
      if (pos >= n || s[pos] != '.' || pos + 1 >= n) return 0;
      ++pos;
    }
  }
  const size_t length = pos;
  if (!IsWordEndAt(std::string_view(s, n), length) && s[length] != '_') return 0;
  if (length + 1 < n && s[length] == '.' && IsDigit(s[length + 1])) return 0;
  return length;
}

bool IsIpv6Address(const char* s, size_t n) {
  const std::string_view text(s, n);
  if (n == 0 || text == "::" || text == "::1") return false;
  const size_t first = text.find("::");
  const bool compressed = first != std::string_view::npos;
  if (compressed && text.find("::", first + 1) != std::string_view::npos) return false;
  bool digit = false;
  for (char c : text) digit = digit || IsDigit(c);
  if (!digit) return false;
  int count = 0;
  size_t i = 0;
  while (i < n) {
    if (text[i] == ':') {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && text[j] != ':') ++j;
    const std::string_view group = text.substr(i, j - i);
    if (group.find('.') != std::string_view::npos) {
      if (j != n || MatchIpv4(group.data(), group.size()) != group.size()) return false;
      count += 2;
    } else {
      if (group.size() > 4) return false;
      for (char c : group) {
        if (!IsHexDigit(c)) return false;
      }
      count += 1;
    }
    i = j;
  }
  return compressed ? count < 8 : count == 8;
}

std::string RedactAddresses(std::string_view text) {
  const size_t n = text.size();
  std::string out;
  out.reserve(n);
  size_t i = 0;
  size_t rejected_end = 0;  // the end of the last run of address bytes that was tried as IPv6 and is none
  while (i < n) {
    const char p = i > 0 ? text[i - 1] : ' ';
    const char c = text[i];
    // An address joined to a word by "_" ("peer_192.0.2.10") stands on its own all the same.
    const bool candidate =
        (IsWordStartAt(text, i) || p == '_') && p != '.' && (IsDigit(c) || c == ':' || IsHexDigit(c));
    if (!candidate) {
      out.push_back(c);
      ++i;
      continue;
    }
    if (const size_t span = MatchHardwareAddress(text, i); span > 0) {
      out += "<mac>";
      i += span;
      continue;
    }
    // Behind a colon an IPv6 address starts where no tried run goes on ("peer:2001:db8::2"); inside a run that is
    // no address ("12:30:45", seven groups of a longer one) no later group starts one.
    if (p != ':' || i >= rejected_end) {
      if (const size_t span = MatchIpv6At(text, i); span > 0) {
        out += "<ipv6>";
        i += span;
        continue;
      }
      size_t run = i;
      while (run < n && IsAddressByte(text[run])) ++run;
      rejected_end = run;
    }
    const size_t length = MatchIpv4(text.data() + i, n - i);
    if (length == 0) {
      out.push_back(c);
      ++i;
      continue;
    }
    bool keep = EqualsAt(text, i, "0.") || EqualsAt(text, i, "127.");
    if (!keep) {
      size_t k = i;
      while (k > 0 && (text[k - 1] == '\t' || text[k - 1] == ' ' || text[k - 1] == '(')) --k;
      size_t w = k;
      while (w > 0 && IsAsciiLetter(text[w - 1])) --w;
      keep = IsVersionWord(text.substr(w, k - w));
    }
    if (keep) {
      out.append(text.substr(i, length));
    } else {
      out += "<ipv4>";
    }
    i += length;
  }
  return RedactNumericHosts(out);
}

// Hosts written as one number become "<ipv4>", but for those of the networks 0 and 127: in a URL in either
// form, and there also as four dotted parts in octal or hexadecimal; as an address key's value only in decimal,
// since the logs write guest code addresses in hexadecimal behind such keys ("Guest address: 0x82345678").
std::string RedactNumericHosts(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  size_t i = 0;
  size_t seen = 0;     // the bytes before it are looked at for `segment`
  size_t segment = 0;  // behind the last slash, space or tab before i
  while (i < t.size()) {
    for (; seen < i; ++seen) {
      if (t[seen] == '/' || t[seen] == ' ' || t[seen] == '\t') segment = seen + 1;
    }
    uint64_t value = 0;
    size_t length = 0;
    bool hex = false;
    const bool starts = (i == 0 || (IsWordStartAt(t, i) && t[i - 1] != '.')) && IsDigit(t[i]);
    const bool one_number = starts && NumericHostAt(t, i, value, length, hex) &&
                            (IsUrlHostPlace(t, i, segment) || (!hex && IsAddressKeyValue(t, i)));
    if (one_number || (starts && IsUrlHostPlace(t, i, segment) && DottedHostAt(t, i, value, length))) {
      const uint64_t network = value >> 24;
      if (network == 0 || network == 127) {
        out.append(t.substr(i, length));
      } else {
        out += "<ipv4>";
      }
      i += length;
      continue;
    }
    out.push_back(t[i++]);
  }
  return out;
}

}  // namespace pugil
