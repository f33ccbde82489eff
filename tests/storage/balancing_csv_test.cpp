// The balancing CSV report, read back by python's csv module (";" separated, bytes as
// latin-1) and compared with python's own "%.4g" of the values.

#include <fmt/format.h>
#include <fmt/printf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "balancing_test_util.h"
#include "core/stream_mem.h"
#include "storage/project_balancer.h"
#include "system/test_files.h"

namespace {

using namespace r6600;
using namespace balancing_test;
using C = std::complex<double>;
namespace fs = std::filesystem;

// A cell python formats itself ("%.4g" of a double) or a text compared as it is.
using Cell = std::variant<double, std::string>;
using Row = std::vector<Cell>;

// Builds a Python expression: a bytes literal decoded as latin-1, so each byte of the report
// becomes one character. Quotes, backslashes and non-printable bytes go out as two-digit hex
// escapes; the degree byte 0xB0 becomes \xb0, and a name holding a quote cannot end the literal
// early.
std::string py_text(const std::string& bytes) {
    std::string out = "b'";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '\'' && c != '\\')
            out += static_cast<char>(c);
        else
            out += fmt::format("\\x{:02x}", c);
    }
    return out + "'.decode('latin-1')";
}

// Renders the expected rows as a Python list of lists. Numbers are left as '%.4g' % x expressions,
// so Python does the rounding and the C++ formatting is checked against an independent one.
std::string py_rows(const std::vector<Row>& rows) {
    std::ostringstream out;
    // 17 significant digits carry a double through text without loss, so Python rounds the same
    // value that the report rounded.
    out.precision(17);
    out << "[\n";
    for (const Row& row : rows) {
        out << " [";
        for (const Cell& cell : row) {
            if (const double* x = std::get_if<double>(&cell))
                out << "'%.4g' % " << *x << ",";
            else
                out << py_text(std::get<std::string>(cell)) << ",";
        }
        out << "],\n";
    }
    out << "]\n";
    return out.str();
}

// Runs after an EXPECTED = ... line that check() puts in front. newline='' keeps the line ends as
// they are in the file. zip stops at the shorter list, so the closing row counts are what reveal
// missing or surplus rows.
const char* kReader = R"PY(
import csv, io, sys
text = open(sys.argv[1], 'rb').read().decode('latin-1')
rows = list(csv.reader(io.StringIO(text, newline=''), delimiter=';'))
if rows == EXPECTED:
    print('same')
else:
    for i, (got, want) in enumerate(zip(rows, EXPECTED)):
        if got != want:
            print(i, ascii(got), '!=', ascii(want))
    print(len(rows), 'rows for', len(EXPECTED))
)PY";

// Writes the report to memory, then hands the same bytes to the file for Python and to the caller
// for text searches. The date is a fixed string, so the second row can be compared exactly.
std::string report(const ProjectBalancer& b, const fs::path& file) {
    StreamMem mem;
    std::vector<uint8_t> bytes;
    mem.AttachVector(&bytes);
    EXPECT_TRUE(b.WriteCsvReport(mem, "2024-05-01 10:00", BalancingCsvLabels()));
    test::write_bytes(file, std::string(bytes.begin(), bytes.end()));
    return std::string(bytes.begin(), bytes.end());
}

// Returns what the script printed: "same", or the differing rows, which then show up in the
// failure message of the calling test.
std::string check(const ProjectBalancer& b, const std::vector<Row>& expected) {
    test::TempDir dir;
    report(b, dir / "report.csv");
    return test::run_python("EXPECTED = " + py_rows(expected) + kReader, dir / "report.csv");
}

const std::string kDegreeWr = "\xB0wr";

TEST(BalancingCsv, InitialRunOnly) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    ProjectBalancer b;
    // No trial weight and one reading: only the initial run is measured. The rows for trial and
    // correction runs must therefore be absent, and values that were never set appear as "-".
    build(b, setup_for(1), {}, {C(10, 0)});
    b.name = L"Rotor \u00e4";
    // The two UTF-8 bytes of the umlaut are read as two latin-1 characters on both sides, so the
    // comparison still works byte by byte.
    const std::vector<Row> expected = {
        {"name", "Rotor \xC3\xA4"},  // UTF-8 bytes
        {"date and time", "2024-05-01 10:00"},
        {"planes", "1"},
        {"operating speed", "-", "RPM"},
        {"balancing speed", 1500.0, "RPM"},
        {"rotor mass", "-", "kg"},
        {"correction radius"},
        {"plane 1", "-", "mm"},
        {"quality grade", "-"},
        {"permissible unbalance", "-", "gm"},
        {"remove trial weight"},
        {"plane 1", "-"},
        {"components"},
        {"plane 1", "-"},
        {"df11", "-", "-", "-", kDegreeWr},
        {"initial run"},
        {"point A", 10.0, "mm/s RMS", 0.0, kDegreeWr},
    };
    EXPECT_EQ(check(b, expected), "same");
    // Narrow bytes, "\n" line ends, the degree sign one byte.
    test::TempDir dir;
    const std::string bytes = report(b, dir / "r.csv");
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    // The df11 row has three dashes because without a trial run there is no dynamic factor to
    // show.
    EXPECT_NE(bytes.find(";-;-;-;\xB0wr\n"), std::string::npos);
}

// Worked job: the trial weight of 10 g at 0 degrees turns 10 into 10+10i, a change of 10i, or 1i
// per gram. Cancelling 10 then takes -10/i = 10i, which is 10 g at 90 degrees. The reading of 1
// left after that asks for another 1 g at 90 degrees.
TEST(BalancingCsv, CorrectionRunsWithUnbalanceAndQuality) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    BalancingSetup s = setup_for(1);
    s.radius1 = 200.0;
    s.qualityGrade = 2.5;
    // Changes the unit column from "mm/s RMS" to "mm/s 0P". The weights stay the same, since they
    // come from ratios of readings in one unit.
    s.detection = 1;
    s.components1 = 2;  // too few to split
    // Residual 1 g at 200 mm is 0.2 g m; G = 0.2 / M x 2 pi 25 = 2.1 mm/s.
    s.rotorMass = 0.2 * 2 * kPi * 25 / 2.1;
    ProjectBalancer b;
    build(b, s, {C(10, 0)}, {C(10, 0), C(10, 10), C(1, 0)});
    ASSERT_EQ(b.LastCompleteRun(), 2);
    b.name = L"r";

    // An entry holds the weight worked out from its own run: run 1 supplies "correction weight 1"
    // and run 2 supplies "correction weight 2".
    const BalancingRun& trial = *b.Entry(1, 0);
    const BalancingRun& correction = *b.Entry(2, 0);
    double permissible = 0, quality1 = 0, unbalance1 = 0, quality2 = 0, unbalance2 = 0;
    ASSERT_TRUE(b.PermissibleUnbalance(0, 0, permissible));
    ASSERT_TRUE(b.RunUnbalance(1, quality1, unbalance1));
    ASSERT_TRUE(b.RunUnbalance(2, quality2, unbalance2));
    EXPECT_NEAR(quality2, 2.1, 1e-9);
    // Weights, factor and unbalances are taken from the balancer itself, so this list tests row
    // order, units and formatting, not the calculation. The literal cells are the entered
    // readings, such as |10+10i| = 14.14 at 45 degrees, and the verdicts: 2.1 is "in" for a grade
    // of 2.5.
    const std::vector<Row> expected = {
        {"name", "r"},
        {"date and time", "2024-05-01 10:00"},
        {"planes", "1"},
        {"operating speed", "-", "RPM"},
        {"balancing speed", 1500.0, "RPM"},
        {"rotor mass", s.rotorMass, "kg"},
        {"correction radius"},
        {"plane 1", 200.0, "mm"},
        {"quality grade", 2.5},
        {"permissible unbalance", permissible, "gm"},
        {"remove trial weight"},
        {"plane 1", "1"},
        {"components"},
        {"plane 1", "-"},
        {"df11", trial.dfAmplitude, "-", trial.dfPhase, kDegreeWr},
        {"initial run"},
        {"point A", 10.0, "mm/s 0P", 0.0, kDegreeWr},
        {"trial weight 1", 10.0, "g", 0.0, kDegreeWr},
        {"trial run 1"},
        {"point A", std::abs(C(10, 10)), "mm/s 0P", 45.0, kDegreeWr},
        {"initial unbalance and quality", unbalance1, "gm", quality1, "out"},
        {"correction weight 1"},
        {"plane 1", trial.mass, "g", trial.massAngle, kDegreeWr},
        {"correction run 1"},
        {"point A", 1.0, "mm/s 0P", 0.0, kDegreeWr},
        {"residual unbalance and quality", unbalance2, "gm", quality2, "in"},
        {"correction weight 2"},
        {"plane 1", correction.mass, "g", correction.massAngle, kDegreeWr},
    };
    EXPECT_EQ(check(b, expected), "same");

    // A residual grade of 3.0 is out of a 2.5 grade.
    s = b.GetSetup();
    // The residual unbalance stays at 0.2 g m; only the mass shrinks, by 2.1/3.0, which raises the
    // grade to 3.0.
    s.rotorMass = 0.2 * 2 * kPi * 25 / 3.0;
    ASSERT_TRUE(b.ApplySetup(&s));
    test::TempDir dir;
    const std::string text = report(b, dir / "r.csv");
    // %.4g drops trailing zeros, so the grade is printed as "3" and not "3.000". Finding this row
    // also shows that a new rotor mass keeps the measured runs.
    EXPECT_NE(text.find(fmt::sprintf("residual unbalance and quality;%.4g;gm;3;out\n", unbalance2)),
              std::string::npos)
        << text;
}

TEST(BalancingCsv, ComponentsAndTwoAngles) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    BalancingSetup s = setup_for(1);
    // Six components stand 60 degrees apart, so 90 degrees lies midway between number 2 at 60 and
    // number 3 at 120. Each takes 10 / (2 cos 30) = 5.774 g.
    s.components1 = 6;
    s.angleAgainstRotation = 1;
    ProjectBalancer b;
    build(b, s, {C(10, 0)}, {C(10, 0), C(10, 10)});  // 10 g at 90
    double m1 = 0, m2 = 0;
    int c1 = 0, c2 = 0;
    ProjectBalancer::SplitToNeighbours(90, 10, 6, c1, c2, m1, m2);
    test::TempDir dir;
    std::string text = report(b, dir / "r.csv");
    EXPECT_NE(text.find("components\nplane 1;6\n"), std::string::npos) << text;
    EXPECT_NE(text.find(fmt::sprintf("plane 1;%.4g;g;2;ar;%.4g;g;3;ar\n", m1, m2)),
              std::string::npos)
        << text;
    // With angles counted against rotation, no row may keep the other direction's suffix.
    EXPECT_EQ(text.find("wr"), std::string::npos);

    s = b.GetSetup();
    s.components1 = 0;
    ASSERT_TRUE(b.ApplySetup(&s));
    // Must follow ApplySetup, because a change of the component count clears stored split angles.
    // 90 degrees halves the range from 45 to 135, so each part is 10 / (2 cos 45) = 7.071 g.
    b.SetSplitAngles(1, 0, 45, 135);
    text = report(b, dir / "r.csv");
    const double half = 10 / std::sqrt(2.0);
    // The literal is broken after \xB0 because a hex escape takes in every hex digit that follows,
    // and the "a" of "ar" is one.
    EXPECT_NE(text.find(fmt::sprintf("plane 1;%.4g;g;45;\xB0"
                                     "ar;%.4g;g;135;\xB0"
                                     "ar\n",
                                     half, half)),
              std::string::npos)
        << text;
}

}  // namespace
