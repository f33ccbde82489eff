/*
 * Checks how a text section registers, writes and reads its translatable strings, and how the line
 * reader beneath it cuts a UTF-16 file into lines. The section gets pointers to wstring members of
 * a small derived class, so results are read straight from those members. For reading, a table of
 * file bodies goes through one helper that writes a temporary file, opens the reader, takes off
 * the header line and lets the section parse what follows. The last cases drive the reader alone,
 * at its limit of 1,023 units and at an odd trailing byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/local_text.h"
#include "platform/utf16.h"
#include "support/test_support.h"
#include "texts/language_line_reader.h"
#include "texts/text_section.h"

namespace {

// A small section of its own, so the registration rules can be seen without the program's
// sections.
class SampleSection : public TextSection {
  public:
    SampleSection() : TextSection(L"Sample") {}
    // The section writes through pointers to these members, so they must live as long as it does.
    // They start empty, which is how a slot that no registration filled is recognised.
    std::wstring First, Second, Third;
};

// Puts the little-endian mark FF FE before the text, so L"A" becomes the four bytes FF FE 41 00.
std::string utf16_file(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    platform::append_utf16le(bytes, text);
    return bytes;
}

TEST(TextSection, FirstRegistrationOfAKeyWins) {
    SampleSection section;
    section.Add(&section.First, L"Key", L"first", L"note");
    // The key is taken, so this adds no entry and does not copy its default either; Second is
    // still empty when the next call claims it.
    section.Add(&section.Second, L"Key", L"second");
    section.Add(&section.Second, L"key", L"other case");  // keys are case-sensitive
    section.Add(&section.Third, nullptr, L"no key");
    section.Add(&section.Third, L"NoDefault", nullptr);
    // Five calls leave two entries, "Key" and "key": a repeated key, a null key and a null default
    // each register nothing.
    ASSERT_EQ(section.GetEntries().size(), 2u);
    EXPECT_EQ(section.First, L"first");
    EXPECT_EQ(section.Second, L"other case");
    EXPECT_TRUE(section.Third.empty());
    EXPECT_STREQ(section.GetEntries()[0].comment, L"note");
    EXPECT_TRUE(section.GetEntries()[0].untranslated);
}

TEST(TextSection, LocalTextIsRedirectedEvenForARepeatedKey) {
    SampleSection section;
    r6600::LocalText taken(L"taken", L"a note");
    r6600::LocalText repeated(L"repeated");
    section.AddLocalText(&section.First, L"Key", taken);
    section.AddLocalText(&section.Second, L"Key", repeated);
    ASSERT_EQ(section.GetEntries().size(), 1u);
    EXPECT_STREQ(section.GetEntries()[0].comment, L"a note");
    // Get hands out the address of the slot, so later changes to the member show through the
    // LocalText without another registration.
    EXPECT_EQ(taken.Get(), &section.First);
    EXPECT_EQ(repeated.Get(), &section.Second);  // redirected to a slot nobody fills
    EXPECT_EQ(repeated.GetDefault(), L"repeated");
}

TEST(TextSection, WritesEscapedLinesAndResets) {
    SampleSection section;
    section.Add(&section.First, L"A", L"two\nlines", L"why");
    section.Add(&section.Second, L"B", L"plain");
    // Changed directly in the member, not through the section, so the entry keeps its untranslated
    // flag and is still written with a star.
    section.Second = L"changed";
    std::wstring out;
    section.WriteEntries(out);
    // A line is the key, "=", a star while untranslated, the text with its line break written as
    // backslash and n, and then " #" with the note if there is one.
    EXPECT_EQ(out, L"A=*two\\nlines #why\r\nB=*changed\r\n");
    section.ResetToDefaults();
    EXPECT_EQ(section.Second, L"plain");
    EXPECT_TRUE(section.HasUntranslated());
}

// ReadEntries from a file holding the lines after the header; the result, then the
// section's texts and flags.
struct ReadResult {
    // True when the file did not hold exactly the registered entries in their order, or when a
    // text was refused.
    bool differs;
    std::wstring first, second, third;
    bool firstUntranslated;
    std::wstring rest;  // the next line the reader hands out after the section
};

ReadResult read_entries(const std::wstring& lines) {
    test::TempDir dir;
    test::write_bytes(dir / "lang.txt", utf16_file(lines));
    SampleSection section;
    // The %s makes this the entry on which the argument check shows; the other two defaults take
    // no arguments.
    section.Add(&section.First, L"First", L"one %s");
    section.Add(&section.Second, L"Second", L"two");
    section.Add(&section.Third, L"Third", L"three");
    LanguageLineReader reader;
    EXPECT_TRUE(reader.Open(dir.Wide("lang.txt")));
    std::wstring bom;
    // The reader does not strip the mark, and the section expects to start on its first entry, so
    // this line has to be taken off before ReadEntries.
    reader.ReadLine(bom);  // the mark and the header line
    ReadResult r;
    r.differs = section.ReadEntries(reader);
    r.first = section.First;
    r.second = section.Second;
    r.third = section.Third;
    r.firstUntranslated = section.GetEntries()[0].untranslated;
    // A marker of its own keeps the end of the file apart from a line that was read.
    if (!reader.ReadLine(r.rest))
        r.rest = L"<end>";
    return r;
}

TEST(TextSection, ReadEntriesRules) {
    struct Case {
        const char* what;
        std::wstring lines;
        ReadResult want;
    };
    const std::wstring head = L"[Sample]\r\n";
    // Every row is read against the defaults "one %s", "two" and "three", so a default in the
    // wanted texts means that the file gave that entry nothing usable. In the row with %d, "a %d"
    // does not match the %s of "one %s": the default stays, the flag stays set and the result is
    // true. An empty value, in contrast, is accepted as a translation.
    const Case cases[] = {
        {"all in order",
         head + L"First=a %s\r\nSecond=b\r\nThird=c\r\n\r\nnext\r\n",
         {false, L"a %s", L"b", L"c", false, L"next\r\n"}},
        {"blanks around key and value, comment dropped",
         head + L"  First =  a %s  # note\r\nSecond=b\r\nThird=c\r\n",
         {false, L"a %s", L"b", L"c", false, L"<end>"}},
        {"stars mark untranslated",
         head + L"First=**x %s\r\nSecond=b\r\nThird=c\r\n",
         {false, L"x %s", L"b", L"c", true, L"<end>"}},
        {"empty value",
         head + L"First=a %s\r\nSecond=\r\nThird=c\r\n",
         {false, L"a %s", L"", L"c", false, L"<end>"}},
        {"line break escape",
         head + L"First=a\\nb %s\r\nSecond=b\r\nThird=c\r\n",
         {false, L"a\nb %s", L"b", L"c", false, L"<end>"}},
        {"hash cuts the text",
         head + L"First=x %s\r\nSecond=x#y\r\nThird=c\r\n",
         {false, L"x %s", L"x", L"c", false, L"<end>"}},
        {"missing key",
         head + L"First=a %s\r\nThird=c\r\n\r\n",
         {true, L"a %s", L"two", L"c", false, L"<end>"}},
        {"out of order and unknown",
         head + L"Third=c\r\nNope=z\r\nFirst=a %s\r\n",
         {true, L"a %s", L"two", L"c", false, L"<end>"}},
        {"repeated key takes the last",
         head + L"First=a %s\r\nFirst=b %s\r\nSecond=b\r\nThird=c\r\n",
         {true, L"b %s", L"b", L"c", false, L"<end>"}},
        {"wrong arguments refused",
         head + L"First=a %d\r\nSecond=b\r\nThird=c\r\n",
         {true, L"one %s", L"b", L"c", true, L"<end>"}},
        {"a line without = ends the section and is consumed",
         head + L"First=a %s\r\n[Next]\r\nSecond=b\r\n",
         {true, L"a %s", L"two", L"three", false, L"Second=b\r\n"}},
        {"a line starting with = is no entry",
         head + L"=x\r\nSecond=b\r\n",
         {true, L"one %s", L"two", L"three", true, L"Second=b\r\n"}},
        {"end of file before any entry", head, {true, L"one %s", L"two", L"three", true, L"<end>"}},
        {"line feed alone ends lines",
         head + L"First=a %s\nSecond=b\nThird=c\n",
         {false, L"a %s", L"b", L"c", false, L"<end>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult r = read_entries(c.lines);
        EXPECT_EQ(r.differs, c.want.differs);
        EXPECT_EQ(r.first, c.want.first);
        EXPECT_EQ(r.second, c.want.second);
        EXPECT_EQ(r.third, c.want.third);
        EXPECT_EQ(r.firstUntranslated, c.want.firstUntranslated);
        EXPECT_EQ(r.rest, c.want.rest);
    }
}

TEST(LanguageLineReader, CutsLongLinesIntoPiecesOfUnits) {
    test::TempDir dir;
    // A line of 1,500 units comes as two pieces; a line of 1,021 units, a character
    // outside the BMP (two units) and CR LF fills one piece exactly and leaves its line
    // end to the next. The mark FF FE is a unit of the first line like any other.
    std::wstring line(1500, L'x');
    std::wstring pair_line(1021, L'y');
    // Added as one wchar_t, so the string counts it once while the file holds it as two units; the
    // reader's limit counts the file's units.
    pair_line += L'\U0001F600';
    pair_line += L"\r\n";
    test::write_bytes(dir / "a.txt", utf16_file(line + L"\r\n" + pair_line));
    LanguageLineReader reader;
    ASSERT_TRUE(reader.Open(dir.Wide("a.txt")));
    std::wstring piece;
    ASSERT_TRUE(reader.ReadLine(piece));
    EXPECT_EQ(piece.size(), 1023u);  // the mark and 1,022 x
    ASSERT_TRUE(reader.ReadLine(piece));
    // 1,500 less the 1,022 already delivered leaves 478, and the line end fits behind them.
    EXPECT_EQ(piece, std::wstring(478, L'x') + L"\r\n");
    ASSERT_TRUE(reader.ReadLine(piece));
    EXPECT_EQ(piece, std::wstring(1021, L'y') + L'\U0001F600');  // 1,023 units exactly
    ASSERT_TRUE(reader.ReadLine(piece));
    EXPECT_EQ(piece, L"\r\n");
    EXPECT_FALSE(reader.ReadLine(piece));
}

TEST(LanguageLineReader, SplitsASurrogatePairAtTheLimitAndDropsAnOddByte) {
    test::TempDir dir;
    std::wstring text(1022, L'z');
    text += L'\U0001F600';
    std::string bytes;
    platform::append_utf16le(bytes, text);
    bytes += '\x41';  // odd last byte
    test::write_bytes(dir / "b.txt", bytes);
    LanguageLineReader reader;
    ASSERT_TRUE(reader.Open(dir.Wide("b.txt")));
    std::wstring piece;
    ASSERT_TRUE(reader.ReadLine(piece));
    // 1,022 z and the high half fill the 1,023 units. Each half is decoded in its own piece, so
    // neither finds its partner and both become U+FFFD.
    EXPECT_EQ(piece, std::wstring(1022, L'z') + L'\uFFFD');
    ASSERT_TRUE(reader.ReadLine(piece));
    EXPECT_EQ(piece, L"\uFFFD");
    EXPECT_FALSE(reader.ReadLine(piece));
    // Opening a missing file fails also on a reader that has already been used.
    EXPECT_FALSE(reader.Open(dir.Wide("missing.txt")));
}

}  // namespace
