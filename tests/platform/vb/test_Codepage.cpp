#include "platform/vb/Codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Codepage, DecodesTheWindowsRangeByTable) {
  // 0x80-0x9F is where Windows-1252 differs from Latin-1; the five undefined bytes keep their C1 value.
  const char* const expected[32] = {
      "€",      "\u0081", "‚", "ƒ", "„", "…", "†",      "‡", "ˆ", "‰", "Š",      "‹", "Œ",      "\u008D", "Ž", "\u008F",
      "\u0090", "‘",      "’", "“", "”", "•", "–",      "—", "˜", "™", "š",      "›", "œ",      "\u009D", "ž", "Ÿ",
  };
  for (int b = 0x80; b <= 0x9F; ++b)
    EXPECT_EQ(vb::decodeCp1252(std::string(1, static_cast<char>(b))), expected[b - 0x80]) << std::hex << b;
  EXPECT_EQ(vb::decodeCp1252("caf\xE9 \xA0\xFF"), "café \u00A0ÿ");
}

TEST(Codepage, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(vb::encodeCp1252(vb::decodeCp1252(all)), all);
}

TEST(Codepage, EncodesWhatItHoldsAndQuestionMarksTheRest) {
  EXPECT_EQ(vb::encodeCp1252("a€b—Ÿ"), "a\x80" "b\x97\x9F");
  EXPECT_EQ(vb::encodeCp1252("Ā日😀x"), "???x");  // one "?" per character, also outside the BMP
  EXPECT_EQ(vb::encodeCp1252("\u0080"), "?");     // U+0080 is not byte 0x80: that is the euro sign
  EXPECT_EQ(vb::cp1252Byte(U'€'), 0x80);
  EXPECT_EQ(vb::cp1252Byte(U'Ł'), -1);
}

TEST(Codepage, Utf16CountsSurrogatePairsAsTwoUnits) {
  const std::u16string u = vb::toUtf16("a😀é");
  ASSERT_EQ(u.size(), 4u);
  EXPECT_EQ(u[1], 0xD83D);
  EXPECT_EQ(u[2], 0xDE00);
  EXPECT_EQ(vb::toUtf8(u), "a😀é");
}

TEST(Codepage, CutSurrogatesRejoinIntoOneCharacter) {
  const std::u16string u = vb::toUtf16("😀");
  const std::string high = vb::toUtf8(u.substr(0, 1)), low = vb::toUtf8(u.substr(1));
  EXPECT_EQ(high.size(), 3u);
  EXPECT_EQ(vb::toUtf8(vb::toUtf16(high + low)), "😀");
}

// Every lead of a two-byte form against every second byte: a continuation makes one character of
// both; anything else, or the end of the text, leaves the lead alone as U+FFFD.
TEST(Codepage, TwoByteFormsDecodeOrStepOneByte) {
  for (int lead = 0xC0; lead <= 0xDF; ++lead) {
    for (int second = 0; second < 256; ++second) {
      const std::string text{static_cast<char>(lead), static_cast<char>(second)};
      std::size_t pos = 0;
      const char32_t cp = vb::nextCodePoint(text, pos);
      const bool valid = lead >= 0xC2 && second >= 0x80 && second <= 0xBF;
      EXPECT_EQ(cp, valid ? char32_t(((lead & 0x1F) << 6) | (second & 0x3F)) : char32_t(0xFFFD)) << lead << " " << second;
      EXPECT_EQ(pos, valid ? 2u : 1u) << lead << " " << second;
    }
    std::size_t pos = 0;
    EXPECT_EQ(vb::nextCodePoint(std::string(1, static_cast<char>(lead)), pos), char32_t(0xFFFD));
    EXPECT_EQ(pos, 1u);
  }
}

TEST(Codepage, MalformedUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(vb::toUtf8(vb::toUtf16("a\xFF" "b\xC3")), "a\uFFFDb\uFFFD");
  EXPECT_EQ(vb::toUtf8(vb::toUtf16("\xC0\xAF")), "\uFFFD\uFFFD");  // overlong "/"
}

}  // namespace
