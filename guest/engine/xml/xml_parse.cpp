// Character-level rules of the XML reader.
#include "guest/engine/xml/xml_parse.h"

#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/engine/xml/xml_node.h"
#include "guest/engine/xml/xml_string.h"

namespace guest::xml {

namespace {


// The guest C runtime's classification in the C locale: bytes from 128 up are in no class.
bool CSpace(uint8_t b) { return b == ' ' || (b >= 9 && b <= 13); }
bool CAlpha(uint8_t b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }
bool CDigit(uint8_t b) { return b >= '0' && b <= '9'; }
// Changes ASCII capitals only, by adding 32: 'A' (65) becomes 'a' (97).
uint8_t CLower(uint8_t b) { return (b >= 'A' && b <= 'Z') ? uint8_t(b + 32) : b; }

// Accepts three sequences: EF BB BF, the byte order mark, and EF BF BE and EF BF BF, the encodings
// of U+FFFE and U+FFFF.
bool IsMarkBom(const uint8_t* base, uint32_t p) {
  if (ByteAt(base, p) != 0xEF) return false;
  // The third byte is read only when the second is not the terminating zero.
  const uint8_t b1 = ByteAt(base, p + 1);
  if (b1 != 0xBB && b1 != 0xBF) return false;
  const uint8_t b2 = ByteAt(base, p + 2);
  return (b1 == 0xBB && b2 == 0xBF) || (b1 == 0xBF && (b2 == 0xBE || b2 == 0xBF));
}

// Bytes of the UTF-8 sequence led by the byte at p, cut at a terminating zero inside it.
uint32_t SequenceLength(const uint8_t* base, uint32_t p, uint32_t table_length) {
  // Starts at 1 because the lead byte is known not to be zero. With a table length of 3 and a zero
  // at p + 2 the result is 2.
  for (uint32_t i = 1; i < table_length; ++i) {
    if (ByteAt(base, p + i) == 0) return i;
  }
  return table_length;
}

// The table has one 4-byte entry per byte value, so 0x41 reads at offset 0x104. Callers must check
// the result: 0 or more than 4 is not taken as a sequence.
uint32_t Utf8Length(const uint8_t* base, uint8_t byte) {
  return vela::Load32(base, GA(kUtf8LengthTable) + 4u * byte);
}

}  // namespace

bool Xml_IsSpace(uint8_t byte) { return CSpace(byte) || byte == 10 || byte == 13; }

// In UTF-8 each byte from 127 up counts as a letter without being decoded, which lets multi-byte
// characters through in names one byte at a time.
bool Xml_IsAlpha(uint8_t byte, uint32_t encoding) {
  if (encoding == kEncodingUtf8 && byte >= 127) return true;
  return CAlpha(byte);
}

bool IsAlphaNum(uint8_t byte, uint32_t encoding) {
  if (encoding == kEncodingUtf8 && byte >= 127) return true;
  return CAlpha(byte) || CDigit(byte);
}

// Returns 0 for a null or empty text, but the address of the terminating zero when white space
// runs to the end. Callers have to test for both.
uint32_t Xml_SkipSpace(const uint8_t* base, uint32_t p, uint32_t encoding) {
  if (p == 0 || ByteAt(base, p) == 0) return 0;
  while (ByteAt(base, p) != 0) {
    if (encoding == kEncodingUtf8 && IsMarkBom(base, p)) {
      p += 3;
    } else if (Xml_IsSpace(ByteAt(base, p))) {
      ++p;
    } else {
      break;
    }
  }
  return p;
}

// An empty text matches nothing, not even an empty prefix; a non-empty text matches an empty
// prefix.
bool Xml_MatchPrefix(const uint8_t* base, uint32_t p, uint32_t prefix, bool ignore_case) {
  if (p == 0 || ByteAt(base, p) == 0) return false;
  uint32_t i = 0;
  for (;; ++i) {
    const uint8_t want = ByteAt(base, prefix + i);
    if (want == 0) return true;
    const uint8_t have = ByteAt(base, p + i);
    // The text ended before the prefix did, and reading on would go past its end.
    if (have == 0) return false;
    if (ignore_case ? CLower(have) != CLower(want) : have != want) return false;
  }
}

// Returns the address after the name, or 0 if none starts at p. `name` is cleared before any
// check, so it is empty on failure.
uint32_t Xml_ScanName(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t name,
                      uint32_t encoding) {
  XmlString_Assign(call, base, name, GA(kEmptyString));
  if (p == 0) return 0;
  const uint8_t first = ByteAt(base, p);
  // Digits, '-', '.' and ':' may follow but not lead: "a:b-1 c" gives "a:b-1", while "1a" gives no
  // name.
  if (first == 0 || !(first == '_' || Xml_IsAlpha(first, encoding))) return 0;
  for (uint8_t b = ByteAt(base, p); b != 0; b = ByteAt(base, p)) {
    if (!(IsAlphaNum(b, encoding) || b == '_' || b == '-' || b == '.' || b == ':')) break;
    XmlString_AppendChar(call, ctx, base, name, b);
    ++p;
  }
  return p;
}

// Writes one to four bytes with no terminating zero. A value from 0x200000 up writes nothing and
// sets the length to 0.
void Xml_Utf32ToUtf8(uint8_t* base, uint32_t cp, uint32_t output, uint32_t length_out) {
  uint32_t n;
  if (cp < 0x80) {
    n = 1;
  } else if (cp < 0x800) {
    n = 2;
  } else if (cp < 0x10000) {
    n = 3;
  } else if (cp < 0x200000) {
    n = 4;
  } else {
    vela::Store32(base, length_out, 0);
    return;
  }
  vela::Store32(base, length_out, n);
  static constexpr uint8_t kLead[5] = {0, 0x00, 0xC0, 0xE0, 0xF0};
  // Fills from the last byte backwards, six bits at a time, leaving the top bits for the lead
  // byte. 0x20AC takes three bytes: AC, then 82, then the lead 0xE0 | 2, giving E2 82 AC.
  for (uint32_t i = n - 1; i > 0; --i) {
    vela::Store8(base, output + i, uint8_t(0x80 | (cp & 0x3F)));
    cp >>= 6;
  }
  vela::Store8(base, output, uint8_t(cp | kLead[n]));
}

// p must be at the '&'. Returns the address after the reference, or 0 for a malformed numeric one,
// in which case the length stays 0.
uint32_t Xml_DecodeReference(uint8_t* base, uint32_t p, uint32_t output, uint32_t length_out, uint32_t encoding) {
  vela::Store32(base, length_out, 0);
  if (ByteAt(base, p + 1) == '#' && ByteAt(base, p + 2) != 0) {
    const bool hex = ByteAt(base, p + 2) == 'x';
    const uint32_t digits = hex ? p + 3 : p + 2;
    if (hex && ByteAt(base, digits) == 0) return 0;
    uint32_t semicolon = digits;
    while (ByteAt(base, semicolon) != ';') {
      // The text ended without a ';', so the reference is incomplete.
      if (ByteAt(base, semicolon) == 0) return 0;
      ++semicolon;
    }
    uint32_t value = 0;
    uint32_t multiplier = 1;
    // Works from the last digit to the first with a growing multiplier: "&#x41;" gives 1 * 1 + 4 *
    // 16 = 65. A character outside the base fails the whole reference.
    for (uint32_t q = semicolon; q > digits;) {
      const uint8_t c = ByteAt(base, --q);
      uint32_t digit;
      if (c >= '0' && c <= '9') {
        digit = c - 48u;
      } else if (hex && c >= 'a' && c <= 'f') {
        digit = c - 87u;
      } else if (hex && c >= 'A' && c <= 'F') {
        digit = c - 55u;
      } else {
        return 0;
      }
      value += digit * multiplier;
      multiplier *= hex ? 16u : 10u;
    }
    if (encoding == kEncodingUtf8) {
      Xml_Utf32ToUtf8(base, value, output, length_out);
    } else {
      // Outside UTF-8 the result is a single byte, the low eight bits of the value.
      vela::Store8(base, output, uint8_t(value));
      vela::Store32(base, length_out, 1);
    }
    return semicolon + 1;
  }
  for (uint32_t i = 0; i < kEntityCount; ++i) {
    const uint32_t entry = GA(kEntityTable) + kEntitySize * i;
    const uint32_t text = vela::Load32(base, entry);
    const uint32_t length = vela::Load32(base, entry + 4);
    bool match = true;
    for (uint32_t k = 0; k < length; ++k) {
      const uint8_t a = ByteAt(base, p + k);
      if (a != ByteAt(base, text + k)) {
        match = false;
        break;
      }
      if (a == 0) break;
    }
    if (match) {
      vela::Store8(base, output, ByteAt(base, entry + 8));
      vela::Store32(base, length_out, 1);
      return p + length;
    }
  }
  // An unknown name is no error: the '&' stands for itself and only it is consumed, so "&foo;"
  // comes out as the same five characters.
  vela::Store8(base, output, '&');
  vela::Store32(base, length_out, 1);
  return p + 1;
}

// Writes at most four bytes and no terminating zero. On a return of 0 the stored length is not
// that of a character, so callers test the return value first.
uint32_t Xml_ScanChar(uint8_t* base, uint32_t p, uint32_t output, uint32_t length_out, uint32_t encoding) {
  const uint8_t b = ByteAt(base, p);
  const uint32_t length = encoding == kEncodingUtf8 ? Utf8Length(base, b) : 1;
  vela::Store32(base, length_out, length);
  if (length == 1) {
    if (b == '&') return Xml_DecodeReference(base, p, output, length_out, encoding);
    vela::Store8(base, output, b);
    return p + 1;
  }
  if (length == 0 || length > 4) return 0;
  // A sequence cut short by the terminating zero is not a character: stepping over it would leave the text.
  if (SequenceLength(base, p, length) != length) return 0;
  vela::GuestCopy(base, output, p, length);
  return p + length;
}

// Continues from the position saved in the state, so targets should not go backwards; an earlier
// one changes nothing. A tab size below 1 turns tracking off.
void XmlParseState_Advance(uint8_t* base, uint32_t state, uint32_t target, uint32_t encoding) {
  const int32_t tab = int32_t(vela::Load32(base, state + kStateTabSize));
  if (tab < 1) return;
  int32_t row = int32_t(vela::Load32(base, state + kStateRow));
  int32_t column = int32_t(vela::Load32(base, state + kStateColumn));
  uint32_t p = vela::Load32(base, state + kStateStamp);
  while (p < target) {
    const uint8_t b = ByteAt(base, p);
    // The text ended before the target, so the saved row, column and stamp stay untouched.
    if (b == 0) return;
    if (b == '\n' || b == '\r') {
      row = WrapAdd(row, 1);
      column = 0;
      ++p;
      // A carriage return and line feed in either order count as one row, while two equal ones
      // count as two.
      const uint8_t pair = b == '\n' ? '\r' : '\n';
      if (ByteAt(base, p) == pair) ++p;
    } else if (b == '\t') {
      ++p;
      // Moves to the next tab stop: with a tab size of 4, column 5 becomes (5 / 4 + 1) * 4 = 8.
      column = WrapMul(column / tab + 1, tab);
    } else if (encoding == kEncodingUtf8 && b == 0xEF && ByteAt(base, p + 1) != 0 && ByteAt(base, p + 2) != 0) {
      // The marks take no column, while other three-byte characters led by EF take one.
      if (!IsMarkBom(base, p)) column = WrapAdd(column, 1);
      p += 3;
    } else if (encoding == kEncodingUtf8) {
      uint32_t step = Utf8Length(base, b);
      // A lead byte without a usable length counts as one byte, so the loop moves on; with a step
      // of 0 it would never end.
      if (step == 0 || step > 4) step = 1;
      p += SequenceLength(base, p, step);
      column = WrapAdd(column, 1);
    } else {
      ++p;
      column = WrapAdd(column, 1);
    }
  }
  vela::Store32(base, state + kStateRow, uint32_t(row));
  vela::Store32(base, state + kStateColumn, uint32_t(column));
  vela::Store32(base, state + kStateStamp, p);
}

uint32_t Xml_ScanText(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t text, bool collapse,
                      uint32_t end_text, bool ignore_case, uint32_t encoding) {
  StackFrame<0x50> frame(ctx, base, 0x10);
  // The first 8 bytes hold the decoded character, which needs at most four, and the length word
  // follows at 8.
  const uint32_t buffer = frame.Local(0);
  const uint32_t length_out = frame.Local(8);
  XmlString_Assign(call, base, text, GA(kEmptyString));
  const auto more = [&](uint32_t q) {
    // The end text is compared with the source before decoding, so a character written as an
    // entity cannot end the run.
    return q != 0 && ByteAt(base, q) != 0 && !Xml_MatchPrefix(base, q, end_text, ignore_case);
  };
  // White space is collapsed only if both the caller and the flag in the image ask for it;
  // otherwise each character is kept.
  if (!collapse || vela::Load8(base, GA(kCollapseSpaceFlag)) == 0) {
    while (more(p)) {
      p = Xml_ScanChar(base, p, buffer, length_out, encoding);
      if (p == 0) return 0;
      XmlString_AppendN(call, base, text, buffer, vela::Load32(base, length_out));
    }
  } else {
    // Drops leading white space. For an empty text this gives 0, which stops the loop and fails at
    // the end.
    p = Xml_SkipSpace(base, p, encoding);
    uint8_t pending = 0;
    while (more(p)) {
      const uint8_t b = ByteAt(base, p);
      if (b == '\r' || b == '\n') {
        // A line break outranks other white space in the same run, so "a \r\n b" becomes "a\nb",
        // while "a \t b" becomes "a b".
        pending = '\n';
        ++p;
      } else if (Xml_IsSpace(b)) {
        if (pending != '\n') pending = ' ';
        ++p;
      } else {
        // The held white space is written only when another character follows, which drops any
        // that stands just before the end text.
        if (pending != 0) {
          XmlString_AppendChar(call, ctx, base, text, pending);
          pending = 0;
        }
        p = Xml_ScanChar(base, p, buffer, length_out, encoding);
        if (p == 0) return 0;
        const uint32_t n = vela::Load32(base, length_out);
        if (n == 1) {
          XmlString_AppendChar(call, ctx, base, text, vela::Load8(base, buffer));
        } else {
          XmlString_AppendN(call, base, text, buffer, n);
        }
      }
    }
  }
  // Only a run that met its end text goes on past it; one that reached the end of the text fails.
  if (p == 0 || ByteAt(base, p) == 0) return 0;
  return p + TextLength(base, end_text);
}

// A node with an empty value counts as blank.
bool XmlText_IsBlank(const uint8_t* base, uint32_t node) {
  const uint32_t text = StringText(base, node + kValue);
  const uint32_t length = StringLength(base, node + kValue);
  for (uint32_t i = 0; i < length; ++i) {
    if (!Xml_IsSpace(ByteAt(base, text + i))) return false;
  }
  return true;
}

void XmlDocument_SetError(Caller& call, uint8_t* base, uint32_t document, uint32_t error_id, uint32_t p, uint32_t state,
                          uint32_t encoding) {
  // The first error is kept and later ones are ignored, so a failure passed up through callers
  // does not replace its cause.
  if (vela::Load8(base, document + kErrorFlag) != 0) return;
  vela::Store32(base, document + kErrorId, error_id);
  vela::Store8(base, document + kErrorFlag, 1);
  XmlString_Assign(call, base, document + kErrorText, vela::Load32(base, GA(kErrorTexts) + 4 * error_id));
  // All ones marks the position as unknown, and it stays so unless both a text position and a
  // parse state are given.
  vela::Store32(base, document + kErrorRow, 0xFFFFFFFFu);
  vela::Store32(base, document + kErrorColumn, 0xFFFFFFFFu);
  if (p != 0 && state != 0) {
    XmlParseState_Advance(base, state, p, encoding);
    vela::Store32(base, document + kErrorRow, vela::Load32(base, state + kStateRow));
    vela::Store32(base, document + kErrorColumn, vela::Load32(base, state + kStateColumn));
  }
}

}  // namespace guest::xml
