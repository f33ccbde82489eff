#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/signal_group.h"
#include "params/limit_band_mask.h"
#include "support/test_support.h"

namespace {

using r6600::LimitBandMask;
using r6600::SignalGroup;
namespace stdfs = std::filesystem;

constexpr double kOpen = DBL_MAX;

struct Band {
    Band() : group(L"A", std::make_shared<r6600::SignalCharacteristicsAmpl>()) {
        mask.signals = &group;
        mask.binStep = 0.5;
        mask.binCount = 8;
    }
    r6600::Ret Parse(const std::string& text) {
        std::istringstream in(text);
        return mask.Parse(in);
    }
    const std::vector<double>& Lower() const { return group.GetPacketSamples(1); }
    const std::vector<double>& Upper() const { return group.GetPacketSamples(2); }

    SignalGroup group;
    LimitBandMask mask;
};

// A private directory for the files python3 writes.
class BandFiles : public ::testing::Test {
  protected:
    // Writes name with the lines joined by the line end (a python escape such as "\\n"),
    // through python3.
    stdfs::path Write(const std::string& name, const std::vector<std::string>& lines,
                      const std::string& pyLineEnd) {
        const stdfs::path path = dir_ / name;
        std::string arguments = test::quoted(path) + " " + test::quoted(pyLineEnd);
        for (const std::string& line : lines)
            arguments += " " + test::quoted(line);
        EXPECT_EQ(test::python_output("import sys\n"
                                      "end = sys.argv[2].encode().decode('unicode_escape')\n"
                                      "text = end.join(sys.argv[3:]) + end\n"
                                      "open(sys.argv[1], 'wb').write(text.encode())\n",
                                      arguments),
                  "");
        return path;
    }

    test::TempDir dir_;
};

TEST_F(BandFiles, LfAndCrlfGiveTheSameBand) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    const std::vector<std::string> lines = {"f;lower;upper", "1.0;1;5", "2.6;2;6;comment",
                                            "3.5;1,5;7"};
    for (const char* end : {"\\n", "\\r\\n"}) {
        SCOPED_TRACE(end);
        Band band;
        band.mask.files = {L"", Write("band.txt", lines, end).wstring()};
        band.mask.current = 1;
        ASSERT_EQ(band.mask.LoadCurrent(), r6600::NoError);
        EXPECT_TRUE(band.mask.loaded);
        // Bins 2 and 5 (2.6 / 0.5 = 5.2) and 7, with "1,5" read as 1.
        EXPECT_EQ(band.Lower(), (std::vector<double>{-kOpen, -kOpen, 1, 1, 1, 2, 2, 1}));
        EXPECT_EQ(band.Upper(), (std::vector<double>{kOpen, kOpen, 5, 5, 5, 6, 6, 7}));
    }
}

TEST_F(BandFiles, OpenFailuresAndFileList) {
    Band band;
    EXPECT_EQ(band.mask.CurrentFileName(), L"");
    band.mask.Next();
    EXPECT_EQ(band.mask.current, 0u);
    EXPECT_EQ(band.mask.LoadCurrent(), r6600::FileDescriptor);
    band.group.WritableSamples(1) = {4};
    band.mask.files = {(dir_ / "missing.txt").wstring(), L"b"};
    EXPECT_EQ(band.mask.LoadCurrent(), r6600::FileDescriptor);
    EXPECT_FALSE(band.mask.loaded);
    EXPECT_EQ(band.Lower(), std::vector<double>{4});  // untouched
    band.mask.Next();
    EXPECT_EQ(band.mask.CurrentFileName(), L"b");
    band.mask.Next();
    EXPECT_EQ(band.mask.current, 0u);

    test::write_bytes(dir_ / "empty.txt", "");
    EXPECT_EQ(band.mask.LoadFile((dir_ / "empty.txt").string()), r6600::NoData);
    EXPECT_TRUE(band.Lower().empty());  // emptied before the header was missed
}

TEST(LimitBandMask, HeaderOnlyPassesEverything) {
    Band band;
    ASSERT_EQ(band.Parse("header"), r6600::NoError);
    EXPECT_EQ(band.Lower(), std::vector<double>(8, -kOpen));
    EXPECT_EQ(band.Upper(), std::vector<double>(8, kOpen));
    band.mask.loaded = true;
    band.group.WritableSamples(0) = {0, 1e300, -1e300, 3, 4, 5, 6, 7};
    std::vector<bool> bits;
    EXPECT_TRUE(band.mask.Check(bits));
    EXPECT_EQ(bits, std::vector<bool>(8, true));
}

TEST(LimitBandMask, MalformedLinesStopWithTheirNumber) {
    struct Case {
        std::string text;
        int32_t line;
    };
    const Case cases[] = {
        {"h\n1;0;1\n1.2;0;1\n", 3},    // a second point in bin 2
        {"h\n2;0;1\n1;0;1\n", 3},      // going back
        {"h\n1;0\n", 2},               // two fields
        {"h\n1;0;x\n", 2},             // not a number
        {"h\n1;0;1\n\n", 3},           // an empty line
        {"h\n5e11;0;1\n", 2},          // bin 1e12: far beyond any line table
        {"h\n1;0;1\r\n1;0;1\r\n", 3},  // CRLF: the same bin twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Band band;
        EXPECT_EQ(band.Parse(c.text), r6600::CompatibilityError);
        EXPECT_EQ(band.mask.errorLine, c.line);
        EXPECT_LT(band.Lower().size(), 8u);  // no open entries after a failure
    }

    Band zeroStep;
    zeroStep.mask.binStep = 0.0;
    EXPECT_EQ(zeroStep.Parse("h\n1;0;1\n"), r6600::CompatibilityError);
    EXPECT_EQ(zeroStep.mask.errorLine, 2);
    EXPECT_EQ(zeroStep.Parse("h\n"), r6600::NoError);  // nothing to place
    zeroStep.mask.binStep = NAN;
    EXPECT_EQ(zeroStep.Parse("h\n0;0;1\n"), r6600::CompatibilityError);

    Band late;  // the first point kept, the rest not appended
    EXPECT_EQ(late.Parse("h\n1.0;3;4\nx;1;1\n"), r6600::CompatibilityError);
    EXPECT_EQ(late.Lower(), (std::vector<double>{-kOpen, -kOpen, 3}));
}

// Throws once the first n bytes are served: the stream ends up bad, not at its end.
class FailingBuffer : public std::streambuf {
  public:
    explicit FailingBuffer(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

  protected:
    int_type underflow() override { throw std::runtime_error("device gone"); }

  private:
    std::string text_;
};

TEST(LimitBandMask, ReadErrorStillOpensTheBand) {
    Band band;
    FailingBuffer buffer("h\n1;0;1\n");
    std::istream in(&buffer);
    EXPECT_EQ(band.mask.Parse(in), r6600::Read);
    EXPECT_EQ(band.Lower().size(), 8u);
}

TEST(LimitBandMask, CheckComparesUpToTheCurve) {
    Band band;
    ASSERT_EQ(band.Parse("h\n1;1;2\n2;3;4\n5.5;0;0\n"), r6600::NoError);
    ASSERT_EQ(band.Lower().size(), 12u);  // the band is longer than the 8-bin curve
    std::vector<bool> bits{false};
    EXPECT_TRUE(band.mask.Check(bits));  // not loaded: passes, bits untouched
    EXPECT_EQ(bits.size(), 1u);
    band.mask.loaded = true;

    band.group.WritableSamples(0) = {0, 0, 1, 2, 4, 0, NAN, 3};
    EXPECT_FALSE(band.mask.Check(bits));
    // Limits equal to the value are inside; NaN is not a failure; bins 8.. lie beyond the
    // curve and pass.
    EXPECT_EQ(bits, (std::vector<bool>{true, true, true, true, true, false, true, true, true, true,
                                       true, true}));
    band.group.WritableSamples(0) = {0, 0, 1.5, 2, 3};
    EXPECT_TRUE(band.mask.Check(bits));
}

}  // namespace
