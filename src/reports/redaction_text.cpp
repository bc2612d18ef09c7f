#include "src/reports/redaction_text.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "launcher_kit/utf8.h"

namespace pugil::redaction {

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// The characters beyond ASCII that end a word, as ASCII punctuation, symbols and blanks do: Unicode's punctuation
// but for connector punctuation (which the underscore belongs to), its symbols, spaces and line and paragraph
// separators, the C1 controls and the format characters (the byte-order mark, zero-width space, direction marks)
// but for the two joiners, which stand inside words. Letters, marks and digits of every script, connector
// punctuation, private-use and unassigned code points stay word characters. Made from the Unicode 14 character
// database (Python's unicodedata: a code point ends a word unless its category is L*, M*, N*, Pc, Co or Cn, or it
// is U+200C or U+200D); sorted, not overlapping.
constexpr Range kWordEnds[] = {
    {0x80, 0xA9}, {0xAB, 0xB1}, {0xB4, 0xB4}, {0xB6, 0xB8}, {0xBB, 0xBB}, {0xBF, 0xBF}, {0xD7, 0xD7}, {0xF7, 0xF7},
    {0x2C2, 0x2C5}, {0x2D2, 0x2DF}, {0x2E5, 0x2EB}, {0x2ED, 0x2ED}, {0x2EF, 0x2FF}, {0x375, 0x375}, {0x37E, 0x37E},
    {0x384, 0x385}, {0x387, 0x387}, {0x3F6, 0x3F6}, {0x482, 0x482}, {0x55A, 0x55F}, {0x589, 0x58A}, {0x58D, 0x58F},
    {0x5BE, 0x5BE}, {0x5C0, 0x5C0}, {0x5C3, 0x5C3}, {0x5C6, 0x5C6}, {0x5F3, 0x5F4}, {0x600, 0x60F}, {0x61B, 0x61F},
    {0x66A, 0x66D}, {0x6D4, 0x6D4}, {0x6DD, 0x6DE}, {0x6E9, 0x6E9}, {0x6FD, 0x6FE}, {0x700, 0x70D}, {0x70F, 0x70F},
    {0x7F6, 0x7F9}, {0x7FE, 0x7FF}, {0x830, 0x83E}, {0x85E, 0x85E}, {0x888, 0x888}, {0x890, 0x891}, {0x8E2, 0x8E2},
    {0x964, 0x965}, {0x970, 0x970}, {0x9F2, 0x9F3}, {0x9FA, 0x9FB}, {0x9FD, 0x9FD}, {0xA76, 0xA76}, {0xAF0, 0xAF1},
    {0xB70, 0xB70}, {0xBF3, 0xBFA}, {0xC77, 0xC77}, {0xC7F, 0xC7F}, {0xC84, 0xC84}, {0xD4F, 0xD4F}, {0xD79, 0xD79},
    {0xDF4, 0xDF4}, {0xE3F, 0xE3F}, {0xE4F, 0xE4F}, {0xE5A, 0xE5B}, {0xF01, 0xF17}, {0xF1A, 0xF1F}, {0xF34, 0xF34},
    {0xF36, 0xF36}, {0xF38, 0xF38}, {0xF3A, 0xF3D}, {0xF85, 0xF85}, {0xFBE, 0xFC5}, {0xFC7, 0xFCC}, {0xFCE, 0xFDA},
    {0x104A, 0x104F}, {0x109E, 0x109F}, {0x10FB, 0x10FB}, {0x1360, 0x1368}, {0x1390, 0x1399}, {0x1400, 0x1400},
    {0x166D, 0x166E}, {0x1680, 0x1680}, {0x169B, 0x169C}, {0x16EB, 0x16ED}, {0x1735, 0x1736}, {0x17D4, 0x17D6},
    {0x17D8, 0x17DB}, {0x1800, 0x180A}, {0x180E, 0x180E}, {0x1940, 0x1940}, {0x1944, 0x1945}, {0x19DE, 0x19FF},
    {0x1A1E, 0x1A1F}, {0x1AA0, 0x1AA6}, {0x1AA8, 0x1AAD}, {0x1B5A, 0x1B6A}, {0x1B74, 0x1B7E}, {0x1BFC, 0x1BFF},
    {0x1C3B, 0x1C3F}, {0x1C7E, 0x1C7F}, {0x1CC0, 0x1CC7}, {0x1CD3, 0x1CD3}, {0x1FBD, 0x1FBD}, {0x1FBF, 0x1FC1},
    {0x1FCD, 0x1FCF}, {0x1FDD, 0x1FDF}, {0x1FED, 0x1FEF}, {0x1FFD, 0x1FFE}, {0x2000, 0x200B}, {0x200E, 0x203E},
    {0x2041, 0x2053}, {0x2055, 0x2064}, {0x2066, 0x206F}, {0x207A, 0x207E}, {0x208A, 0x208E}, {0x20A0, 0x20C0},
    {0x2100, 0x2101}, {0x2103, 0x2106}, {0x2108, 0x2109}, {0x2114, 0x2114}, {0x2116, 0x2118}, {0x211E, 0x2123},
    {0x2125, 0x2125}, {0x2127, 0x2127}, {0x2129, 0x2129}, {0x212E, 0x212E}, {0x213A, 0x213B}, {0x2140, 0x2144},
    {0x214A, 0x214D}, {0x214F, 0x214F}, {0x218A, 0x218B}, {0x2190, 0x2426}, {0x2440, 0x244A}, {0x249C, 0x24E9},
    {0x2500, 0x2775}, {0x2794, 0x2B73}, {0x2B76, 0x2B95}, {0x2B97, 0x2BFF}, {0x2CE5, 0x2CEA}, {0x2CF9, 0x2CFC},
    {0x2CFE, 0x2CFF}, {0x2D70, 0x2D70}, {0x2E00, 0x2E2E}, {0x2E30, 0x2E5D}, {0x2E80, 0x2E99}, {0x2E9B, 0x2EF3},
    {0x2F00, 0x2FD5}, {0x2FF0, 0x2FFB}, {0x3000, 0x3004}, {0x3008, 0x3020}, {0x3030, 0x3030}, {0x3036, 0x3037},
    {0x303D, 0x303F}, {0x309B, 0x309C}, {0x30A0, 0x30A0}, {0x30FB, 0x30FB}, {0x3190, 0x3191}, {0x3196, 0x319F},
    {0x31C0, 0x31E3}, {0x3200, 0x321E}, {0x322A, 0x3247}, {0x3250, 0x3250}, {0x3260, 0x327F}, {0x328A, 0x32B0},
    {0x32C0, 0x33FF}, {0x4DC0, 0x4DFF}, {0xA490, 0xA4C6}, {0xA4FE, 0xA4FF}, {0xA60D, 0xA60F}, {0xA673, 0xA673},
    {0xA67E, 0xA67E}, {0xA6F2, 0xA6F7}, {0xA700, 0xA716}, {0xA720, 0xA721}, {0xA789, 0xA78A}, {0xA828, 0xA82B},
    {0xA836, 0xA839}, {0xA874, 0xA877}, {0xA8CE, 0xA8CF}, {0xA8F8, 0xA8FA}, {0xA8FC, 0xA8FC}, {0xA92E, 0xA92F},
    {0xA95F, 0xA95F}, {0xA9C1, 0xA9CD}, {0xA9DE, 0xA9DF}, {0xAA5C, 0xAA5F}, {0xAA77, 0xAA79}, {0xAADE, 0xAADF},
    {0xAAF0, 0xAAF1}, {0xAB5B, 0xAB5B}, {0xAB6A, 0xAB6B}, {0xABEB, 0xABEB}, {0xFB29, 0xFB29}, {0xFBB2, 0xFBC2},
    {0xFD3E, 0xFD4F}, {0xFDCF, 0xFDCF}, {0xFDFC, 0xFDFF}, {0xFE10, 0xFE19}, {0xFE30, 0xFE32}, {0xFE35, 0xFE4C},
    {0xFE50, 0xFE52}, {0xFE54, 0xFE66}, {0xFE68, 0xFE6B}, {0xFEFF, 0xFEFF}, {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20},
    {0xFF3B, 0xFF3E}, {0xFF40, 0xFF40}, {0xFF5B, 0xFF65}, {0xFFE0, 0xFFE6}, {0xFFE8, 0xFFEE}, {0xFFF9, 0xFFFD},
    {0x10100, 0x10102}, {0x10137, 0x1013F}, {0x10179, 0x10189}, {0x1018C, 0x1018E}, {0x10190, 0x1019C},
    {0x101A0, 0x101A0}, {0x101D0, 0x101FC}, {0x1039F, 0x1039F}, {0x103D0, 0x103D0}, {0x1056F, 0x1056F},
    {0x10857, 0x10857}, {0x10877, 0x10878}, {0x1091F, 0x1091F}, {0x1093F, 0x1093F}, {0x10A50, 0x10A58},
    {0x10A7F, 0x10A7F}, {0x10AC8, 0x10AC8}, {0x10AF0, 0x10AF6}, {0x10B39, 0x10B3F}, {0x10B99, 0x10B9C},
    {0x10EAD, 0x10EAD}, {0x10F55, 0x10F59}, {0x10F86, 0x10F89}, {0x11047, 0x1104D}, {0x110BB, 0x110C1},
    {0x110CD, 0x110CD}, {0x11140, 0x11143}, {0x11174, 0x11175}, {0x111C5, 0x111C8}, {0x111CD, 0x111CD},
    {0x111DB, 0x111DB}, {0x111DD, 0x111DF}, {0x11238, 0x1123D}, {0x112A9, 0x112A9}, {0x1144B, 0x1144F},
    {0x1145A, 0x1145B}, {0x1145D, 0x1145D}, {0x114C6, 0x114C6}, {0x115C1, 0x115D7}, {0x11641, 0x11643},
    {0x11660, 0x1166C}, {0x116B9, 0x116B9}, {0x1173C, 0x1173F}, {0x1183B, 0x1183B}, {0x11944, 0x11946},
    {0x119E2, 0x119E2}, {0x11A3F, 0x11A46}, {0x11A9A, 0x11A9C}, {0x11A9E, 0x11AA2}, {0x11C41, 0x11C45},
    {0x11C70, 0x11C71}, {0x11EF7, 0x11EF8}, {0x11FD5, 0x11FF1}, {0x11FFF, 0x11FFF}, {0x12470, 0x12474},
    {0x12FF1, 0x12FF2}, {0x13430, 0x13438}, {0x16A6E, 0x16A6F}, {0x16AF5, 0x16AF5}, {0x16B37, 0x16B3F},
    {0x16B44, 0x16B45}, {0x16E97, 0x16E9A}, {0x16FE2, 0x16FE2}, {0x1BC9C, 0x1BC9C}, {0x1BC9F, 0x1BCA3},
    {0x1CF50, 0x1CFC3}, {0x1D000, 0x1D0F5}, {0x1D100, 0x1D126}, {0x1D129, 0x1D164}, {0x1D16A, 0x1D16C},
    {0x1D173, 0x1D17A}, {0x1D183, 0x1D184}, {0x1D18C, 0x1D1A9}, {0x1D1AE, 0x1D1EA}, {0x1D200, 0x1D241},
    {0x1D245, 0x1D245}, {0x1D300, 0x1D356}, {0x1D6C1, 0x1D6C1}, {0x1D6DB, 0x1D6DB}, {0x1D6FB, 0x1D6FB},
    {0x1D715, 0x1D715}, {0x1D735, 0x1D735}, {0x1D74F, 0x1D74F}, {0x1D76F, 0x1D76F}, {0x1D789, 0x1D789},
    {0x1D7A9, 0x1D7A9}, {0x1D7C3, 0x1D7C3}, {0x1D800, 0x1D9FF}, {0x1DA37, 0x1DA3A}, {0x1DA6D, 0x1DA74},
    {0x1DA76, 0x1DA83}, {0x1DA85, 0x1DA8B}, {0x1E14F, 0x1E14F}, {0x1E2FF, 0x1E2FF}, {0x1E95E, 0x1E95F},
    {0x1ECAC, 0x1ECAC}, {0x1ECB0, 0x1ECB0}, {0x1ED2E, 0x1ED2E}, {0x1EEF0, 0x1EEF1}, {0x1F000, 0x1F02B},
    {0x1F030, 0x1F093}, {0x1F0A0, 0x1F0AE}, {0x1F0B1, 0x1F0BF}, {0x1F0C1, 0x1F0CF}, {0x1F0D1, 0x1F0F5},
    {0x1F10D, 0x1F1AD}, {0x1F1E6, 0x1F202}, {0x1F210, 0x1F23B}, {0x1F240, 0x1F248}, {0x1F250, 0x1F251},
    {0x1F260, 0x1F265}, {0x1F300, 0x1F6D7}, {0x1F6DD, 0x1F6EC}, {0x1F6F0, 0x1F6FC}, {0x1F700, 0x1F773},
    {0x1F780, 0x1F7D8}, {0x1F7E0, 0x1F7EB}, {0x1F7F0, 0x1F7F0}, {0x1F800, 0x1F80B}, {0x1F810, 0x1F847},
    {0x1F850, 0x1F859}, {0x1F860, 0x1F887}, {0x1F890, 0x1F8AD}, {0x1F8B0, 0x1F8B1}, {0x1F900, 0x1FA53},
    {0x1FA60, 0x1FA6D}, {0x1FA70, 0x1FA74}, {0x1FA78, 0x1FA7C}, {0x1FA80, 0x1FA86}, {0x1FA90, 0x1FAAC},
    {0x1FAB0, 0x1FABA}, {0x1FAC0, 0x1FAC5}, {0x1FAD0, 0x1FAD9}, {0x1FAE0, 0x1FAE7}, {0x1FAF0, 0x1FAF6},
    {0x1FB00, 0x1FB92}, {0x1FB94, 0x1FBCA}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

// How a character takes part in a change of writing: a letter of an alphabet that parts its words with spaces
// (Latin, Greek, Cyrillic, with the ASCII digits), a letter of a script whose words stand glued to each other or to
// their particles, a combining mark (of the letter before it), or anything else, which never changes the writing.
enum class Writing : uint8_t { kOther, kAlphabet, kGlued, kMark };

struct WritingRange {
  char32_t first;
  char32_t last;
  Writing writing;
};

// Beyond ASCII, by Unicode block; sorted, not overlapping. The punctuation and symbols inside these blocks end
// words anyway. The Kana blocks take the prolonged sound mark and the iteration marks with them, as the Han ones
// take the ideographic iteration mark and number zero.
constexpr WritingRange kWritings[] = {
    {0xAA, 0xAA, Writing::kAlphabet},      {0xB5, 0xB5, Writing::kAlphabet},      {0xBA, 0xBA, Writing::kAlphabet},
    {0xC0, 0x2AF, Writing::kAlphabet},     {0x300, 0x36F, Writing::kMark},        {0x370, 0x52F, Writing::kAlphabet},
    {0x590, 0x6FF, Writing::kGlued},       {0x750, 0x77F, Writing::kGlued},       {0x870, 0x8FF, Writing::kGlued},
    {0xE00, 0xEFF, Writing::kGlued},       {0x1000, 0x109F, Writing::kGlued},     {0x1100, 0x11FF, Writing::kGlued},
    {0x1780, 0x17FF, Writing::kGlued},     {0x1AB0, 0x1AFF, Writing::kMark},      {0x1C80, 0x1C8F, Writing::kAlphabet},
    {0x1D00, 0x1DBF, Writing::kAlphabet},  {0x1DC0, 0x1DFF, Writing::kMark},      {0x1E00, 0x1FFF, Writing::kAlphabet},
    {0x20D0, 0x20FF, Writing::kMark},      {0x2C60, 0x2C7F, Writing::kAlphabet},  {0x2DE0, 0x2DFF, Writing::kAlphabet},
    {0x3005, 0x3007, Writing::kGlued},     {0x3021, 0x3029, Writing::kGlued},     {0x302A, 0x302F, Writing::kMark},
    {0x3031, 0x3035, Writing::kGlued},     {0x3038, 0x303C, Writing::kGlued},     {0x3041, 0x3098, Writing::kGlued},
    {0x3099, 0x309A, Writing::kMark},      {0x309B, 0x30FF, Writing::kGlued},     {0x3105, 0x318F, Writing::kGlued},
    {0x31A0, 0x31BF, Writing::kGlued},     {0x31F0, 0x31FF, Writing::kGlued},     {0x3400, 0x4DBF, Writing::kGlued},
    {0x4E00, 0x9FFF, Writing::kGlued},     {0xA640, 0xA69F, Writing::kAlphabet},  {0xA720, 0xA7FF, Writing::kAlphabet},
    {0xA960, 0xA97F, Writing::kGlued},     {0xAB30, 0xAB6F, Writing::kAlphabet},  {0xAC00, 0xD7FF, Writing::kGlued},
    {0xF900, 0xFAFF, Writing::kGlued},     {0xFB00, 0xFB06, Writing::kAlphabet},  {0xFB1D, 0xFDFF, Writing::kGlued},
    {0xFE00, 0xFE0F, Writing::kMark},      {0xFE20, 0xFE2F, Writing::kMark},      {0xFE70, 0xFEFC, Writing::kGlued},
    {0xFF10, 0xFF19, Writing::kAlphabet},  {0xFF21, 0xFF3A, Writing::kAlphabet},  {0xFF41, 0xFF5A, Writing::kAlphabet},
    {0xFF66, 0xFFDC, Writing::kGlued},     {0x1B000, 0x1B16F, Writing::kGlued},   {0x20000, 0x3FFFF, Writing::kGlued},
    {0xE0100, 0xE01EF, Writing::kMark},
};

Writing WritingOf(char32_t point) {
  if (point < 0x80) {
    const char c = char(point);
    return IsAsciiLetter(c) || IsDigit(c) ? Writing::kAlphabet : Writing::kOther;
  }
  const WritingRange* end = std::end(kWritings);
  const WritingRange* range = std::upper_bound(std::begin(kWritings), end, point,
                                               [](char32_t p, const WritingRange& r) { return p < r.first; });
  return range != std::begin(kWritings) && point <= (range - 1)->last ? (range - 1)->writing : Writing::kOther;
}

// The code point of the valid sequence that ends right before `end`, and where it starts; -1 for none.
int32_t PointBefore(std::string_view t, size_t end, size_t& start) {
  start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(t[start]) & 0xC0) == 0x80) --start;
  size_t after = start;
  const int32_t point = lumo::NextCodePoint(t, after);
  return after == end ? point : -1;
}

// The most marks a letter is looked for behind: more marks than that on one letter make no word of any script.
constexpr int kMostMarks = 8;

// The piece of text at most that the folding reads at once, in code points: a longer run of marks is cut, so that
// no run costs time with the square of its length.
constexpr int kMostPiecePoints = 32;

// One of ICU's normalisers, made once; none without its data.
template <const icu::Normalizer2* (*Make)(UErrorCode&)>
const icu::Normalizer2* Normaliser() {
  static const icu::Normalizer2* const normaliser = [] {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* instance = Make(error);
    return U_SUCCESS(error) ? instance : nullptr;
  }();
  return normaliser;
}

const icu::Normalizer2* Composing() { return Normaliser<icu::Normalizer2::getNFCInstance>(); }
const icu::Normalizer2* Decomposing() { return Normaliser<icu::Normalizer2::getNFDInstance>(); }

// A mark of the general combining blocks, which the Latin, Greek and Cyrillic alphabets share; the marks of other
// scripts (Arabic vowels, Indic vowel signs) are letters of their words.
bool IsGeneralMark(UChar32 point) {
  return (point >= 0x300 && point <= 0x36F) || (point >= 0x1AB0 && point <= 0x1AFF) ||
         (point >= 0x1DC0 && point <= 0x1DFF) || (point >= 0x20D0 && point <= 0x20FF) ||
         (point >= 0xFE20 && point <= 0xFE2F);
}

const icu::Normalizer2* Folding() { return Normaliser<icu::Normalizer2::getNFKCCasefoldInstance>(); }

// The writing of the letter that ends right before `end`, the marks on it passed over; kOther for none.
Writing WritingBefore(std::string_view t, size_t end) {
  for (int marks = 0; marks <= kMostMarks && end > 0; ++marks) {
    size_t start = 0;
    const int32_t point = PointBefore(t, end, start);
    if (point < 0) return Writing::kOther;
    const Writing before = WritingOf(char32_t(point));
    if (before != Writing::kMark) return before;
    end = start;
  }
  return Writing::kOther;
}

// A mark that styles the letter it stands on rather than making another letter of it: a line through, over or under
// it, a slash through it, or a circle, square or diamond around it, as text styled for a chat or a profile writes
// a name ("j̶d̶o̶e̶", "j̲d̲o̲e̲"). Of the general combining marks the overlays (combining class 1) and the
// lines over and under a letter, every enclosing mark and the variation selectors.
bool IsStylingMark(UChar32 point) {
  if (u_charType(point) == U_ENCLOSING_MARK) return true;
  // The variation selectors pick another drawing of the same letter.
  if ((point >= 0xFE00 && point <= 0xFE0F) || (point >= 0xE0100 && point <= 0xE01EF)) return true;
  const int32_t block = ublock_getCode(point);
  if (block != UBLOCK_COMBINING_DIACRITICAL_MARKS && block != UBLOCK_COMBINING_MARKS_FOR_SYMBOLS) return false;
  return u_getCombiningClass(point) == 1 || point == 0x305 || point == 0x332 || point == 0x333 || point == 0x33F;
}

// True when the character `next`, which starts no piece by the normal form's own account, still goes on the piece:
// a mark always does, while a character that can only join a syllable before it (a Hangul vowel or final after a
// Latin letter) goes on it only when folding both together gives what folding each gives.
bool JoinsPiece(const icu::Normalizer2& folding, std::string_view piece, std::string_view next, UChar32 point) {
  if (u_getIntPropertyValue(point, UCHAR_LEAD_CANONICAL_COMBINING_CLASS) != 0) return true;
  UErrorCode error = U_ZERO_ERROR;
  const icu::UnicodeString both = icu::UnicodeString::fromUTF8(icu::StringPiece(piece.data(), int32_t(piece.size()))) +
                                  icu::UnicodeString::fromUTF8(icu::StringPiece(next.data(), int32_t(next.size())));
  const icu::UnicodeString together = folding.normalize(both, error);
  icu::UnicodeString apart = folding.normalize(
      icu::UnicodeString::fromUTF8(icu::StringPiece(piece.data(), int32_t(piece.size()))), error);
  apart += folding.normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(next.data(), int32_t(next.size()))), error);
  return U_FAILURE(error) || together != apart;
}

// The piece's text without its styling marks; none when it holds none.
std::optional<std::string> WithoutStylingMarks(std::string_view piece) {
  std::string out;
  bool styled = false;
  for (size_t k = 0; k < piece.size();) {
    const size_t start = k;
    const int32_t point = lumo::NextCodePoint(piece, k);
    if (point >= 0 && IsStylingMark(point)) {
      styled = true;
    } else {
      out.append(piece.substr(start, k - start));
    }
  }
  return styled ? std::make_optional(std::move(out)) : std::nullopt;
}

}  // namespace

bool ScriptChangesAt(std::string_view t, size_t i) { return i > 0 && WritingChangesAcross(t, i, i); }

bool WritingChangesAcross(std::string_view t, size_t before, size_t after) {
  if (before == 0 || after >= t.size() || before > after) return false;
  if (!IsHighByte(t[after]) && !IsHighByte(t[before - 1])) return false;  // ASCII on both sides: one writing
  size_t end = after;
  const int32_t next = lumo::NextCodePoint(t, end);
  if (next < 0) return false;
  const Writing second = WritingOf(char32_t(next));
  if (second != Writing::kAlphabet && second != Writing::kGlued) return false;
  const Writing first = WritingBefore(t, before);
  return (first == Writing::kAlphabet && second == Writing::kGlued) ||
         (first == Writing::kGlued && second == Writing::kAlphabet);
}

FoldedText::FoldedText(std::string_view t, bool turkic, bool plain) {
  folded_.reserve(t.size());
  const icu::Normalizer2* folding = Folding();
  icu::StringByteSink<std::string> sink(&folded_);
  bool blank_last = false;  // the last piece is a run of blanks, folded to one space
  size_t i = 0;
  while (i < t.size()) {
    const size_t begin = i;
    const size_t folded_begin = folded_.size();
    size_t end = i;
    const int32_t first = lumo::NextCodePoint(t, end);
    if ((first >= 0 && first < 0x20 && first != '\t' && first != '\n') || first == 0x7F ||
        (first >= 0x80 && first <= 0x9F)) {
      i = end;  // a control character that the cleaning drops: nothing, as in the text that is sent
    } else if (first < 0 || !folding) {
      // A byte of no valid sequence as it is; without the folding's data, a character with its ASCII case folded.
      for (; i < end; ++i) folded_.push_back(FoldCase(t[i]));
    } else {
      // The marks and whatever else the normal form reads together with the first character.
      int points = 1;
      while (end < t.size() && IsHighByte(t[end]) && points < kMostPiecePoints) {
        size_t next_end = end;
        const int32_t next = lumo::NextCodePoint(t, next_end);
        // A character that folds to nothing (a joiner, a soft hyphen) stands apart, so that a word ends before it
        // as it does in the text; a styling mark stays on its letter, even one that the normal form reads apart
        // (a circle around it).
        if (next < 0 || (!IsStylingMark(next) && (folding->hasBoundaryBefore(next) ||
                                                  u_hasBinaryProperty(next, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
                                                  !JoinsPiece(*folding, t.substr(begin, end - begin),
                                                              t.substr(end, next_end - end), next)))) {
          break;
        }
        end = next_end;
        ++points;
      }
      // A name styled with marks reads as the name; a piece of nothing but such marks folds to nothing.
      const std::optional<std::string> unstyled =
          points > 1 || first >= 0x300 ? WithoutStylingMarks(t.substr(begin, end - begin)) : std::nullopt;
      const std::string_view piece = unstyled ? std::string_view(*unstyled) : t.substr(begin, end - begin);
      if (piece.empty()) {
        // Nothing but styling marks (more than a piece holds, on the letter before): they stay with that letter.
        if (!pieces_.empty() && pieces_.back().source_end == begin) pieces_.back().source_end = end;
      } else if (turkic && HasTurkicCapital(piece)) {
        UErrorCode error = U_ZERO_ERROR;
        icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(piece.data(), int32_t(piece.size())));
        // Composed first, so that an I typed with a combining dot above is the İ; a dot above left on an i or a
        // dotless ı (the İ made small as other languages make it, "i̇dri̇s") is the i.
        if (const icu::Normalizer2* composing = Composing()) text = composing->normalize(text, error);
        text.foldCase(U_FOLD_CASE_EXCLUDE_SPECIAL_I);
        for (int32_t k = 0; k + 1 < text.length(); ++k) {
          if ((text[k] == u'i' || text[k] == u'\u0131') && text[k + 1] == u'\u0307') text.replace(k, 2, u'i');
        }
        const icu::UnicodeString normal = folding->normalize(text, error);
        if (U_FAILURE(error)) {
          folded_.append(piece);
        } else {
          normal.toUTF8String(folded_);
        }
      } else if (piece.size() == 1) {
        folded_.push_back(FoldCase(piece[0]));
      } else if (!unstyled && points == 1 && folding->isInert(first)) {
        folded_.append(piece);
      } else {
        UErrorCode error = U_ZERO_ERROR;
        folding->normalizeUTF8(0, icu::StringPiece(piece.data(), int32_t(piece.size())), sink, nullptr, error);
        if (U_FAILURE(error)) {
          folded_.resize(folded_begin);
          folded_.append(piece);
        }
      }
      i = end;
    }
    if (plain && HasLettersToMakePlain(std::string_view(folded_).substr(folded_begin))) {
      const std::string letters = PlainOfFolded(std::string_view(folded_).substr(folded_begin));
      folded_.resize(folded_begin);
      folded_ += letters;
    }
    if (folded_.size() == folded_begin) continue;  // folds to nothing
    // A run of blanks reads as one space, so that a name of two words is the name however many blanks part them.
    const bool blank = folded_.size() == folded_begin + 1 && (folded_.back() == ' ' || folded_.back() == '\t');
    if (blank) folded_.back() = ' ';
    if (blank && blank_last) {
      folded_.resize(folded_begin);
      pieces_.back().source_end = i;
      continue;
    }
    blank_last = blank;
    piece_at_.resize(folded_.size() + 1, 0);
    piece_at_[folded_begin] = uint32_t(pieces_.size() + 1);
    pieces_.push_back({begin, i});
  }
  piece_at_.resize(folded_.size() + 1, 0);
}

std::optional<std::pair<size_t, size_t>> FoldedText::SourceOf(size_t begin, size_t end) const {
  if (begin >= end || end > folded_.size() || piece_at_[begin] == 0) return std::nullopt;
  if (end < folded_.size() && piece_at_[end] == 0) return std::nullopt;
  const size_t last = end == folded_.size() ? pieces_.size() : piece_at_[end] - 1;  // 1 + the span's last piece
  return std::make_pair(pieces_[piece_at_[begin] - 1].source_begin, pieces_[last - 1].source_end);
}

std::string FoldedForm(std::string_view text, bool turkic) {
  if (IsPrintableAscii(text) && !(turkic && HasTurkicCapital(text)) && text.find("  ") == std::string_view::npos &&
      text.find('\t') == std::string_view::npos) {
    std::string folded(text);
    for (char& c : folded) c = FoldCase(c);
    return folded;
  }
  return FoldedText(text, turkic).folded();
}

namespace {

// The code points of a text in its canonical decomposition.
std::vector<UChar32> DecomposedPoints(std::string_view text) {
  std::vector<UChar32> points;
  const icu::Normalizer2* decomposing = Decomposing();
  if (!decomposing) return points;
  UErrorCode error = U_ZERO_ERROR;
  const icu::UnicodeString parts =
      decomposing->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size()))), error);
  if (U_FAILURE(error)) return points;
  for (int32_t k = 0; k < parts.length();) {
    const UChar32 point = parts.char32At(k);
    k += U16_LENGTH(point);
    points.push_back(point);
  }
  return points;
}

// The plain kin of a letter that has no mark to leave off (ı, ł, ø, đ, ħ, ŧ), or the letter itself.
UChar32 PlainKin(UChar32 point) {
  switch (point) {
    case 0x131: return 'i';  // ı
    case 0x142: return 'l';  // ł
    case 0xF8: return 'o';   // ø
    case 0x111: return 'd';  // đ
    case 0x127: return 'h';  // ħ
    case 0x167: return 't';  // ŧ
    default: return point;
  }
}

}  // namespace

bool HasLettersToMakePlain(std::string_view folded) {
  for (size_t k = 0; k < folded.size();) {
    if (!IsHighByte(folded[k])) {
      ++k;
      continue;
    }
    const int32_t point = lumo::NextCodePoint(folded, k);
    if ((point >= 0xC0 && point <= 0x52F) || (point >= 0x1E00 && point <= 0x1FFF) || IsGeneralMark(point)) return true;
  }
  return false;
}

std::string PlainOfFolded(std::string_view folded, size_t* letters) {
  icu::UnicodeString plain;
  size_t count = 0;
  for (const UChar32 point : DecomposedPoints(folded)) {
    if (IsGeneralMark(point)) continue;
    plain.append(PlainKin(point));
    ++count;
  }
  if (letters) *letters = count;
  std::string out;
  const icu::Normalizer2* composing = Composing();
  UErrorCode error = U_ZERO_ERROR;
  const icu::UnicodeString normal = composing ? composing->normalize(plain, error) : plain;
  (U_FAILURE(error) ? plain : normal).toUTF8String(out);
  return out;
}

std::string PlainLetterForm(std::string_view text) {
  const std::string folded = FoldedForm(text);
  if (IsPrintableAscii(folded)) return std::string();
  size_t letters = 0;
  const std::string out = PlainOfFolded(folded, &letters);
  return letters < 3 || out == folded ? std::string() : out;
}

bool IsWrittenPlainer(std::string_view written, std::string_view term) {
  const std::vector<UChar32> text = DecomposedPoints(written), name = DecomposedPoints(term);
  // Greek written without its accent puts a dialytika on an ι or υ that the accented vowel before kept from joining
  // it ("Μάικλ" in capitals is "ΜΑΪΚΛ"): the letters of the name, and how many letters ago one lost its accent.
  size_t letters = 0, accent_left_at = 0;
  size_t i = 0, j = 0;
  while (i < text.size() && j < name.size()) {
    if (text[i] == name[j] || (!IsGeneralMark(name[j]) && text[i] == PlainKin(name[j]))) {
      if (!IsGeneralMark(name[j])) ++letters;
      ++i;
      ++j;
    } else if (IsGeneralMark(name[j])) {
      if (name[j] == 0x301 && j > 0 && name[j - 1] >= 0x391 && name[j - 1] <= 0x3C9) accent_left_at = letters;
      ++j;  // a mark of the name left off
    } else if (text[i] == 0x308 && i > 0 && (text[i - 1] == 0x3B9 || text[i - 1] == 0x3C5) && letters >= 2 &&
               accent_left_at == letters - 1) {
      ++i;  // the dialytika that stands for the accent left off the vowel before
    } else {
      return false;  // another letter, or a mark the name does not have there
    }
  }
  // A dialytika on the name's last letter.
  if (i + 1 == text.size() && j == name.size() && text[i] == 0x308 && (text[i - 1] == 0x3B9 || text[i - 1] == 0x3C5) &&
      letters >= 2 && accent_left_at == letters - 1) {
    ++i;
  }
  while (j < name.size() && IsGeneralMark(name[j])) ++j;
  return i == text.size() && j == name.size();
}

namespace {

// True for a letter that may be written composed with a general mark: those of the Latin, Greek and Cyrillic
// alphabets (ò, ѐ, ŵ, ἄ).
bool MayComposeAGeneralMark(UChar32 point) {
  return (point >= 0xC0 && point <= 0x52F) || (point >= 0x1E00 && point <= 0x1FFF);
}

}  // namespace

std::optional<MappedText> WithoutMarksOnEveryLetter(std::string_view t) {
  // Every general combining mark is written with a lead byte of 0xCC, 0xCD, 0xE1, 0xE2 or 0xEF, and every letter
  // composed with one with a lead byte of 0xC3 to 0xD4 or of 0xE1.
  if (std::none_of(t.begin(), t.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b >= 0xC3 && b <= 0xD4) || b == 0xCC || b == 0xCD || b == 0xE1 || b == 0xE2 || b == 0xEF;
      })) {
    return std::nullopt;
  }
  const icu::Normalizer2* decomposing = Decomposing();
  const icu::Normalizer2* composing = Composing();
  if (!decomposing || !composing) return std::nullopt;
  // The letters of the current word, each with the marks on it, those it is composed with and those written behind
  // it (in `marks`, from `first_mark` to the next letter's), and its own letter without them (in `bases`).
  struct Letter {
    size_t begin, end;
    size_t first_mark;
    size_t first_base, base_length;
  };
  struct Edit {
    size_t begin, end;
    std::string text;
  };
  std::vector<Edit> edits;  // the letters read otherwise, in order
  std::vector<Letter> word;
  std::vector<UChar32> marks;
  icu::UnicodeString bases, decomposition;
  bool marked = true;  // every letter of the word so far carries a mark
  const auto close_word = [&](size_t end) {
    // A whole word of two letters or more: the marks its first letter shares with every other one go.
    if (marked && word.size() >= 2 && IsWordStartAt(t, word.front().begin) && IsWordEndAt(t, end)) {
      const auto marks_of = [&](size_t k) {
        const size_t from = word[k].first_mark;
        const size_t to = k + 1 < word.size() ? word[k + 1].first_mark : marks.size();
        return std::make_pair(marks.begin() + std::ptrdiff_t(from), marks.begin() + std::ptrdiff_t(to));
      };
      std::vector<UChar32> shared;
      constexpr ptrdiff_t kMostShared = 8;  // a letter with more marks than that styles no name
      for (auto [from, to] = marks_of(0); from != to && from - marks.begin() < kMostShared; ++from) {
        bool everywhere = true;
        for (size_t k = 1; everywhere && k < word.size(); ++k) {
          const auto [other, other_end] = marks_of(k);
          everywhere = std::find(other, other_end, *from) != other_end;
        }
        if (everywhere && std::find(shared.begin(), shared.end(), *from) == shared.end()) shared.push_back(*from);
      }
      for (size_t k = 0; !shared.empty() && k < word.size(); ++k) {
        // The letter with the marks it does not share, composed again.
        icu::UnicodeString letter(bases, int32_t(word[k].first_base), int32_t(word[k].base_length));
        for (auto [from, to] = marks_of(k); from != to; ++from) {
          if (std::find(shared.begin(), shared.end(), *from) == shared.end()) letter.append(*from);
        }
        UErrorCode error = U_ZERO_ERROR;
        const icu::UnicodeString composed = composing->normalize(letter, error);
        Edit edit{word[k].begin, word[k].end, std::string()};
        (U_FAILURE(error) ? letter : composed).toUTF8String(edit.text);
        edits.push_back(std::move(edit));
      }
    }
    word.clear();
    marks.clear();
    bases.remove();
    marked = true;
  };
  size_t i = 0;
  while (i < t.size()) {
    const size_t begin = i;
    size_t end = i;
    const int32_t point = lumo::NextCodePoint(t, end);
    if (point < 0 || !u_isalnum(point)) {
      close_word(i);
      i = end > i ? end : i + 1;
      continue;
    }
    if (!word.empty() && IsWordStartAt(t, i)) close_word(i);
    const size_t first_mark = marks.size();
    const size_t first_base = size_t(bases.length());
    if (marked && MayComposeAGeneralMark(point) && decomposing->getDecomposition(point, decomposition)) {
      for (int32_t k = 0; k < decomposition.length();) {
        const UChar32 part = decomposition.char32At(k);
        k += U16_LENGTH(part);
        if (IsGeneralMark(part)) {
          marks.push_back(part);
        } else {
          bases.append(part);
        }
      }
    } else if (marked) {
      bases.append(UChar32(point));
    }
    i = end;
    while (i < t.size() && IsHighByte(t[i])) {
      size_t next_end = i;
      const int32_t mark = lumo::NextCodePoint(t, next_end);
      if (mark < 0 || !IsGeneralMark(mark)) break;
      if (marked) marks.push_back(mark);
      i = next_end;
    }
    // A letter with no mark leaves its word as it is written: the rest of it is only passed over.
    if (marks.size() == first_mark) marked = false;
    word.push_back({begin, i, first_mark, first_base, size_t(bases.length()) - first_base});
  }
  close_word(t.size());
  if (edits.empty()) return std::nullopt;
  MappedText out;
  out.text.reserve(t.size());
  size_t copied = 0;
  for (const Edit& edit : edits) {
    for (; copied < edit.begin; ++copied) {
      out.text.push_back(t[copied]);
      out.source.push_back(copied);
    }
    out.text += edit.text;
    out.source.insert(out.source.end(), edit.text.size(), edit.begin);
    copied = edit.end;
  }
  for (; copied < t.size(); ++copied) {
    out.text.push_back(t[copied]);
    out.source.push_back(copied);
  }
  out.source.push_back(t.size());
  return out;
}

bool AlphabetFollowsGluedAt(std::string_view t, size_t i) {
  return ScriptChangesAt(t, i) && WritingBefore(t, i) == Writing::kGlued;
}

bool AlphabetFollowsHanNameAt(std::string_view t, size_t i) {
  // A name in Han characters: a Japanese or Chinese family or given name is of one to three, with the iteration mark
  // ("佐々木"), and four hold both.
  constexpr int kMostNameCharacters = 4;
  int characters = 0;
  size_t end = i;
  for (int steps = 0; end > 0 && steps <= kMostNameCharacters + kMostMarks; ++steps) {
    size_t start = 0;
    const int32_t point = PointBefore(t, end, start);
    if (point < 0) return false;
    const Writing writing = WritingOf(char32_t(point));
    if (writing == Writing::kAlphabet || writing == Writing::kOther) return characters > 0;
    end = start;
    if (writing == Writing::kMark) continue;
    const bool han = (point >= 0x3005 && point <= 0x3007) || (point >= 0x3400 && point <= 0x4DBF) ||
                     (point >= 0x4E00 && point <= 0x9FFF) || (point >= 0xF900 && point <= 0xFAFF) ||
                     (point >= 0x20000 && point <= 0x3FFFF);
    if (!han || ++characters > kMostNameCharacters) return false;
  }
  return false;
}

bool IsAlphabetLetterAt(std::string_view t, size_t i) {
  if (i >= t.size() || IsDigit(t[i])) return false;
  size_t end = i;
  const int32_t point = lumo::NextCodePoint(t, end);
  return point >= 0 && !(point >= 0xFF10 && point <= 0xFF19) && WritingOf(char32_t(point)) == Writing::kAlphabet;
}

bool EndsWord(char32_t point) {
  const Range* end = std::end(kWordEnds);
  const Range* range =
      std::upper_bound(std::begin(kWordEnds), end, point, [](char32_t p, const Range& r) { return p < r.first; });
  return range != std::begin(kWordEnds) && point <= (range - 1)->last;
}

size_t Utf8SequenceLength(std::string_view t, size_t i) {
  if (!IsHighByte(t[i])) return 0;
  size_t end = i;
  return lumo::NextCodePoint(t, end) < 0 ? 0 : end - i;
}

bool IsWordByteAt(std::string_view t, size_t i) {
  const char c = t[i];
  if (!IsHighByte(c)) return IsWordChar(c);
  // The sequence that holds the byte starts at the nearest byte before it that is no continuation byte.
  size_t start = i;
  while (start > 0 && i - start < 3 && (static_cast<unsigned char>(t[start]) & 0xC0) == 0x80) --start;
  size_t end = start;
  const int32_t point = lumo::NextCodePoint(t, end);
  if (point < 0 || end <= i) return true;  // in no valid sequence: part of the word around it
  return !EndsWord(static_cast<char32_t>(point));
}

}  // namespace pugil::redaction
