// The key-path text of the calibration settings: tokenizer, items, sections, the reading
// and writing rules of every value type, the records and the packet helpers, with python3
// as the independent oracle of "%g" and of the settings file's sections.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>

#include "engine/remote/key_path_tree.h"
#include "engine/remote/kp_records.h"
#include "platform/clock.h"
#include "support/test_support.h"

namespace {

// The two steps the packets go through: commas separate the items, then each is cut at its equals
// sign. A value therefore can't contain a comma.
KeyPathTree parse(const std::wstring& text) {
    return ParseItems(SplitItems(text, L","), L"=");
}

TEST(KeyPathTree, ItemsAndSections) {
    // Empty items vanish, so doubled, leading and trailing separators do no harm. The second
    // argument is a set of characters, each of which separates, not one long separator.
    EXPECT_EQ(SplitItems(L"a,,b,", L","), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_TRUE(SplitItems(L"", L",").empty());
    EXPECT_EQ(SplitItems(L"a;b,c", L";,"), (std::vector<std::wstring>{L"a", L"b", L"c"}));

    // The rules the cases pin down: a repeated key keeps its last value; blanks belong to the key
    // and the value; keys are case-sensitive; a value ends at the next equals sign, so
    // "csvPath=a=b" gives "a"; and leading equals signs are skipped, so "=5" gives the key "5"
    // without a value.
    struct Case {
        std::wstring text;
        KeyPathTree expected;
    };
    const Case cases[] = {
        {L"a=1,b=2,a=3", {{L"a", L"3"}, {L"b", L"2"}}},
        {L",,meas.board.fsc=65536,,", {{L"meas.board.fsc", L"65536"}}},
        {L"meas.board.fsc = 65536", {{L"meas.board.fsc ", L" 65536"}}},
        {L"csvPath=a=b", {{L"csvPath", L"a"}}},
        {L"flag", {{L"flag", L""}}},
        {L"=5", {{L"5", L""}}},
        {L"Meas.x=1,meas.x=2, meas.x=3",
         {{L" meas.x", L"3"}, {L"Meas.x", L"1"}, {L"meas.x", L"2"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
    // An item of separators only gives the empty key.
    EXPECT_EQ(ParseItems({L"=="}, L"="), (KeyPathTree{{L"", L""}}));

    // Keys sort by UTF-16 units: U+FF21 (one unit) after U+1F600 (a lead surrogate first).
    const KeyPathTree wide = parse(L"\uFF21=1,\U0001F600=2,z=3");
    std::vector<std::wstring> order;
    for (const auto& [k, v] : wide)
        order.push_back(k);
    EXPECT_EQ(order, (std::vector<std::wstring>{L"z", L"\U0001F600", L"\uFF21"}));

    const SectionMap sections =
        GroupSections({L"x=1", L"[a]", L"y=2", L"[]", L"[b]", L"[a]", L"z=3"});
    // Two sections, not three: "[b]" has no lines and is not stored, though asking for it gives an
    // empty list. Lines before the first header belong to the empty name, "[]" is an ordinary
    // line, and the second "[a]" continues the first.
    EXPECT_EQ(sections.size(), 2u);
    EXPECT_EQ(SectionLines(sections, L""), (std::vector<std::wstring>{L"x=1"}));
    EXPECT_EQ(SectionLines(sections, L"[a]"), (std::vector<std::wstring>{L"y=2", L"[]", L"z=3"}));
    EXPECT_TRUE(SectionLines(sections, L"[b]").empty());
}

TEST(KeyPathTree, ReadingRules) {
    struct Case {
        std::wstring value;
        // Reads the leading digits and ignores the rest. Out-of-range values stop at the limits,
        // so 3000000000 becomes 2147483647.
        int32_t signedValue;
        // A negative number wraps modulo 2^32: -3000000000 becomes 4294967296 - 3000000000 =
        // 1294967296. Once the magnitude itself doesn't fit into 32 bits, the result is 4294967295
        // for either sign.
        uint32_t unsignedValue;
        // The low byte of the signed result: 300 - 256 = 44. For 3000000000 the signed value is
        // first limited to 7FFFFFFF hex, whose low byte is 255, and the negative limit 80000000
        // hex gives 0.
        uint8_t byteValue;
        // True when the integer reading is not zero. Words such as "yes" are therefore false, and
        // so is ".5", although it reads as 0.5 for a real.
        bool flag;
        // An exponent without digits is ignored ("1e" is 1), while a number too large for a double
        // and the word "inf" both give 0. The smallest subnormal number survives.
        double real;
    };
    // Fields start at 7, 7u, 7, true and 7.5: a blank value leaves them so.
    const Case cases[] = {
        {L"", 7, 7u, 7, true, 7.5},
        {L"   ", 7, 7u, 7, true, 7.5},
        {L" 42xyz", 42, 42u, 42, true, 42.0},
        {L"xyz", 0, 0u, 0, false, 0.0},
        {L"yes", 0, 0u, 0, false, 0.0},
        {L"0", 0, 0u, 0, false, 0.0},
        {L"1", 1, 1u, 1, true, 1.0},
        {L"7", 7, 7u, 7, true, 7.0},
        {L"1,5", 1, 1u, 1, true, 1.0},
        {L"2.5e3", 2, 2u, 2, true, 2500.0},
        {L"1e", 1, 1u, 1, true, 1.0},
        {L"1e999", 1, 1u, 1, true, 0.0},
        {L"-1", -1, 4294967295u, 255, true, -1.0},
        {L"+12", 12, 12u, 12, true, 12.0},
        {L"300", 300, 300u, 44, true, 300.0},
        {L"258", 258, 258u, 2, true, 258.0},
        {L"3000000000", 2147483647, 3000000000u, 255, true, 3e9},
        {L"-3000000000", -2147483647 - 1, 1294967296u, 0, true, -3e9},
        {L"99999999999", 2147483647, 4294967295u, 255, true, 99999999999.0},
        {L"-99999999999", -2147483647 - 1, 4294967295u, 0, true, -99999999999.0},
        {L"inf", 0, 0u, 0, false, 0.0},
        {L"1e-05", 1, 1u, 1, true, 1e-05},
        {L".5", 0, 0u, 0, false, 0.5},
        {L"4.94066e-324", 4, 4u, 4, true, 5e-324},
    };
    for (const Case& c : cases) {
        const KeyPathTree tree{{L"p.v", c.value}};
        // Seeds that are neither 0 nor 1, so a field that was left alone can be told from one that
        // was set to a default.
        int32_t s = 7;
        uint32_t u = 7u;
        uint8_t b = 7;
        bool f = true;
        double r = 7.5;
        ReadField(tree, L"p", L"v", s);
        ReadField(tree, L"p", L"v", u);
        ReadField(tree, L"p", L"v", b);
        ReadField(tree, L"p", L"v", f);
        ReadField(tree, L"p", L"v", r);
        const std::string label(c.value.begin(), c.value.end());
        EXPECT_EQ(s, c.signedValue) << label;
        EXPECT_EQ(u, c.unsignedValue) << label;
        EXPECT_EQ(b, c.byteValue) << label;
        EXPECT_EQ(f, c.flag) << label;
        EXPECT_EQ(r, c.real) << label;
    }

    // An absent key leaves every type as it was; texts are taken unchanged.
    const KeyPathTree tree{{L"output.unit", L""}, {L"t", L" a b "}, {L"n", L"\u00E9\u4E00"}};
    std::wstring unit = L"mV";
    ReadField(tree, L"output", L"unit", unit);
    // An empty text is a value and replaces the old one, unlike an empty number, which leaves its
    // field alone. This is how a setting such as the unit can be cleared.
    EXPECT_EQ(unit, L"");
    std::wstring kept = L"k";
    ReadField(tree, L"output", L"missing", kept);
    EXPECT_EQ(kept, L"k");
    std::wstring text;
    // With an empty prefix the key is the bare name, without a leading dot.
    ReadField(tree, L"", L"t", text);
    EXPECT_EQ(text, L" a b ");
    std::string narrow;
    ReadField(tree, L"", L"n", narrow);
    EXPECT_EQ(narrow, "\xE9?");  // the ANSI page (1252) lacks the second character
}

TEST(KeyPathTree, Writers) {
    KeyValueLines lines;
    WriteField(lines, L"", L"i", L"=", int32_t{-5});
    WriteField(lines, L"a", L"u", L"=", uint32_t{4294967295u});
    WriteField(lines, L"a.b", L"byte", L"=", uint8_t{255});
    WriteField(lines, L"", L"f", L"=", true);
    WriteField(lines, L"", L"g", L"=", false);
    // Six significant digits, as "%g" gives: 1234567 is written as 1.23457e+06 and 3.14159265 as
    // 3.14159. A real read back can thus differ from the one written.
    for (double x : {0.1, 1e-05, 65536.0, 1234567.0, 0.0001, 1.0, 3.14159265})
        WriteField(lines, L"", L"r", L"=", x);
    WriteField(lines, L"", L"t", L"=", std::wstring(L"x=y"));
    // Narrow text is taken as code page 1252, where the byte E9 is the letter e with an acute
    // accent. This is the reverse of the narrow read tested above.
    WriteField(lines, L"", L"n", L"=", std::string("\xE9"));
    EXPECT_EQ(lines, (KeyValueLines{L"i=-5", L"a.u=4294967295", L"a.b.byte=255", L"f=1", L"g=0",
                                    L"r=0.1", L"r=1e-05", L"r=65536", L"r=1.23457e+06", L"r=0.0001",
                                    L"r=1", L"r=3.14159", L"t=x=y", L"n=\u00E9"}));

    KeyValueLines output;
    WriteRecord(output, L"", L"=", KpOutput{});
    // Pins the defaults as well as the order of the lines, since WriteRecord appends the fields
    // one after the other.
    EXPECT_EQ(output, (KeyValueLines{L"value=0", L"unit=mV", L"tolerance=10", L"maxDvt=0.1"}));
}

TEST(KpRecords, PacketsAndPayloads) {
    // One command letter, then a colon and the payload if there is one, then a semicolon. An empty
    // payload drops the colon too. Taking the payload out also works when the closing semicolon is
    // absent.
    EXPECT_EQ(BuildPacket('1', ""), "1;");
    EXPECT_EQ(BuildPacket('1', "x"), "1:x;");
    EXPECT_EQ(PacketPayload("s:a=1;"), "a=1");
    EXPECT_EQ(PacketPayload("s;"), "");
    EXPECT_EQ(PacketPayload("s:a=1"), "a=1");

    KpResults results;
    // For each of the first two series its count and then its values, with a blank after every
    // number, the last included. An empty series still sends its 0, so a reader always finds both
    // counts. The samples in series[2] are not sent.
    EXPECT_EQ(FormatResultsPayload(results), "0 0 ");
    results.series[0] = {1.5, 2};
    results.series[1] = {0.25};
    results.series[2] = {9, 9};
    EXPECT_EQ(FormatResultsPayload(results), "2 1.5 2 1 0.25 ");
}

TEST(KpRecords, ConfigPayloads) {
    // Time moves only through Advance, so the stamps below are exact, and all the payloads after
    // this are applied within the same tick.
    platform::ManualClock clock;
    platform::ScopedClock use(clock);
    clock.Advance(5000);

    KpConfig config;
    ApplyConfigPayload("meas.board.fsc=65536,meas.board.icp=1", config);
    EXPECT_EQ(config.timeStamp, 5000u);
    EXPECT_EQ(config.meas.board.fsc, 65536);
    EXPECT_TRUE(config.meas.board.icp);
    KpConfig expected(5000);
    expected.meas.board.fsc = 65536;
    expected.meas.board.icp = true;
    KeyValueLines a;
    KeyValueLines b;
    WriteRecord(a, L"", L"=", config);
    WriteRecord(b, L"", L"=", expected);
    // Comparing the written lines covers all fields the record writes, including those the payload
    // did not name, which must keep their defaults.
    EXPECT_EQ(a, b);

    // A second packet within the same tick still gets a new stamp, and the copy follows.
    KpConfig engineCopy;
    EXPECT_TRUE(CopyIfNewer(config, engineCopy));
    ApplyConfigPayload("kt7.csvPath=D:\\out.csv,output.unit=,meas.sensor.file= name.txt ", config);
    // Were the stamp just the clock's tick, it would be 5000 again and CopyIfNewer would skip the
    // new settings.
    EXPECT_NE(config.timeStamp, engineCopy.timeStamp);
    EXPECT_TRUE(CopyIfNewer(config, engineCopy));
    EXPECT_EQ(engineCopy.kt7.csvPath, L"D:\\out.csv");
    EXPECT_EQ(engineCopy.output.unit, L"");
    // The blanks around the file name are removed, although ReadField itself keeps them in a text.
    // The trimming belongs to this field, not to the parser.
    EXPECT_EQ(engineCopy.meas.sensor.file, L"name.txt");
    EXPECT_EQ(engineCopy.meas.board.fsc, 65536);  // absent keys keep their values

    ApplyConfigPayload("kt7.csvPath=a,b", config);
    // The comma ends the value, and the rest, "b", becomes a key that matches no field and is
    // ignored.
    EXPECT_EQ(config.kt7.csvPath, L"a");
    const uint32_t before = config.timeStamp;
    ApplyConfigPayload("", config);
    // Even a payload without any item counts as a change and renews the stamp, while the fields
    // stay as they are.
    EXPECT_NE(config.timeStamp, before);
    EXPECT_EQ(config.kt7.csvPath, L"a");
    // Payloads are UTF-8: C2 B5 is the micro sign. The lone FF is not valid UTF-8 and becomes the
    // replacement character U+FFFD instead of rejecting the payload.
    ApplyConfigPayload("output.unit=\xC2\xB5m,kt7.csvPath=\xFF", config);
    EXPECT_EQ(config.output.unit, L"\u00B5m");
    EXPECT_EQ(config.kt7.csvPath, L"\uFFFD");

    // Equal stamps copy nothing even when the fields differ.
    KpConfig other(config.timeStamp);
    EXPECT_FALSE(CopyIfNewer(other, config));
    EXPECT_EQ(config.output.unit, L"\u00B5m");
}

// 10,000 doubles across the whole range: "%g" equals python's, and a normal one reads back
// as python's float() of that text.
TEST(KeyPathTree, RealsMatchPythonFormatting) {
    // A fixed seed, so a failure shows up again on the next run with the same library.
    std::mt19937_64 random(17);
    // Edge values for the formatting: signed zeros, the ends of the range, and numbers where
    // rounding to six digits decides the form. 999999.5 rounds up to 1000000 and is therefore
    // written as 1e+06.
    std::vector<double> values = {
        0.0,   -0.0,     5e-324,   -2.2250738585072e-308, 1.7976931348623157e308, 0.1,
        1e-05, 123456.5, 999999.5, 9.999995e-05};
    std::uniform_int_distribution<int> exponent(-320, 308);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    while (values.size() < 10000) {
        // Exponents down to -320 reach the subnormal numbers. At 308 a large mantissa overflows to
        // infinity, which is compared as text too but left out of the reading check.
        const double x = mantissa(random) * std::pow(10.0, exponent(random));
        values.push_back(random() % 2 ? x : -x);
    }
    std::ostringstream input;
    input.precision(17);
    for (double x : values) {
        // The bit pattern goes to python as hex, so both sides format the very same double and no
        // decimal conversion comes in between.
        uint64_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        input << std::hex << bits << std::dec << '\n';
    }
    const auto python = test::run_python_on(R"(
import struct, sys
for line in open(sys.argv[1]):
    x = struct.unpack('<d', struct.pack('<Q', int(line, 16)))[0]
    print('%g' % x)
)",
                                            input.str());
    if (!python)
        GTEST_SKIP() << "python3 missing";
    std::istringstream lines(*python);
    std::string expected;
    for (double x : values) {
        ASSERT_TRUE(std::getline(lines, expected));
        KeyValueLines out;
        WriteField(out, L"", L"r", L"=", x);
        // Cuts off the "r=" in front.
        const std::wstring written = out.front().substr(2);
        ASSERT_EQ(std::string(written.begin(), written.end()), expected) << x;
        // Zeros, subnormal numbers and infinities are left out: an infinity would read back as 0,
        // and std::stod may throw on a subnormal result.
        if (std::isnormal(x)) {
            double back = 0.0;
            ReadField(KeyPathTree{{L"r", written}}, L"", L"r", back);
            // Compared with the value of the text, not with x, because six digits don't identify
            // x.
            EXPECT_EQ(back, std::stod(expected)) << expected;
        }
    }
}

// A default configuration written as the calibration module writes its settings file is
// read by python's configparser as the same pairs, and reads back into an equal record.
TEST(KpRecords, SettingsFileSectionsRoundTrip) {
    KpConnection connection;
    connection.descriptor = "USB Serial Converter";
    connection.baud = 115200;
    const KpConfig config;
    // A vector rather than a map keeps the sections in file order, which matters because python's
    // output is compared as one text.
    std::vector<std::pair<std::wstring, KeyValueLines>> sections(4);
    sections[0].first = L"[connection]";
    WriteRecord(sections[0].second, L"", L"=", connection);
    sections[1].first = L"[device]";
    WriteRecord(sections[1].second, L"", L"=", config.meas);
    sections[2].first = L"[output]";
    WriteRecord(sections[2].second, L"", L"=", config.output);
    sections[3].first = L"[kt7]";
    WriteRecord(sections[3].second, L"", L"=", config.kt7);

    std::vector<std::wstring> fileLines;
    std::string text;
    std::string pairs;
    // Builds the same content in three forms: the lines for our own reader, the file text with
    // CRLF for configparser, and the "section key=value" lines python should print.
    for (const auto& [header, lines] : sections) {
        fileLines.push_back(header);
        text += std::string(header.begin(), header.end()) + "\r\n";
        for (const std::wstring& line : lines) {
            fileLines.push_back(line);
            const std::string narrow(line.begin(), line.end());
            text += narrow + "\r\n";
            pairs += std::string(header.begin() + 1, header.end() - 1);
            pairs += " " + narrow + "\n";
        }
    }
    // The options switch off configparser's own rules, which would get in the way: it treats
    // percent signs as references, accepts a colon as a separator and turns keys into lower case.
    const auto python = test::run_python_on(R"(
import configparser, sys
p = configparser.ConfigParser(interpolation=None, delimiters=('=',))
p.optionxform = str
p.read(sys.argv[1], encoding='cp1252')
for s in p.sections():
    for k, v in p.items(s):
        print(s, k + '=' + v)
)",
                                            text);
    if (!python)
        GTEST_SKIP() << "python3 missing";
    EXPECT_EQ(*python, pairs);

    const SectionMap map = GroupSections(fileLines);
    KpConnection connectionBack;
    KpConfig back(0);
    // Values that differ from the expected ones, so the comparison at the end fails if the reader
    // skips these fields.
    back.meas.board.fsc = 1;  // overwritten by the file
    back.output.unit = L"x";
    ReadRecord(ParseItems(SectionLines(map, L"[connection]"), L"="), L"", connectionBack);
    // The prefix is empty because the section name takes its place: the file has "board.fsc" under
    // [device], whereas a packet says "meas.board.fsc".
    ReadRecord(ParseItems(SectionLines(map, L"[device]"), L"="), L"", back.meas);
    ReadRecord(ParseItems(SectionLines(map, L"[output]"), L"="), L"", back.output);
    ReadRecord(ParseItems(SectionLines(map, L"[kt7]"), L"="), L"", back.kt7);
    EXPECT_EQ(connectionBack.descriptor, connection.descriptor);
    EXPECT_EQ(connectionBack.baud, connection.baud);
    KeyValueLines a;
    KeyValueLines b;
    WriteRecord(a, L"", L"=", back);
    WriteRecord(b, L"", L"=", config);
    EXPECT_EQ(a, b);
}

}  // namespace
