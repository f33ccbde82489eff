// The RTF balancing report: the placeholder scanner and the key texts on small templates,
// and the shipped two-plane template end to end, read back by unrtf and python.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "balancing/bal_report.h"
#include "balancing/balancing_vector_diagram.h"
#include "balancing_jobs.h"
#include "core/text_utils.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/enhanced_metafile.h"
#include "support/file_size_limit.h"
#include "support/test_support.h"
#include "system/app_paths.h"

namespace balancing_test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder tree, with one place for the user's templates and one for the
// program's. SetUp creates neither template folder, so a test chooses where Write finds a template
// by filling one of them, and the failure test can start with none at all.
class BalReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The path handed over for the program ends in the name of an executable that is never
        // created; its folder is enough. The asserts below pin how both template folders follow
        // from these two paths, since the tests put their files exactly there.
        fs::create_directories(dir_ / "prog/bin");
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/vantri"));
        userTemplates_ = dir_ / "work/data/KT7template";
        programTemplates_ = dir_ / "prog/bin/KT7template";
        ASSERT_EQ(test::wide(userTemplates_), app_paths().user_template_dir);
        ASSERT_EQ(test::wide(programTemplates_), app_paths().program_template_dir);
    }
    // The report of a template text (the two-plane template of the data directory).
    std::string ReportOf(BalReport& report, const ProjectBalancer& job, const std::string& templ) {
        // The text goes under the two-plane name, so the job must have two planes for Write to
        // pick it up. Repeated calls overwrite the template and, for the same job name, the
        // report. The check in here is an EXPECT because a function that returns a value cannot
        // use ASSERT.
        fs::create_directories(userTemplates_);
        test::write_bytes(userTemplates_ / "bal2_templ.rtf", templ);
        EXPECT_TRUE(report.Write(dir_.Wide("out"), job));
        return test::read_bytes(dir_ / "out" / (r6600::to_utf8(job.name) + ".rtf"));
    }

    test::TempDir dir_;
    fs::path userTemplates_;
    fs::path programTemplates_;
};

TEST_F(BalReportTest, ScannerAndKeys) {
    ProjectBalancer job;
    // Run 2 as the last complete one sets the limits for the indexes in the table below: run 3,
    // run -1 and plane 7 lie outside the measured data.
    build(job, setup_for(2), {std::complex<double>(10, 0), std::complex<double>(0, 8)},
          {{10, 0}, {10, 0}, {10, 10}, {10, 2}, {10, 2}, {10, 10}});
    ASSERT_EQ(job.LastCompleteRun(), 2);
    job.name = L"Fan 2";
    const std::string fan = "\\u70?\\u97?\\u110?\\u32?\\u50?";
    const std::string notUsed = "\\u78?\\u111?\\u116?\\u32?\\u117?\\u115?\\u101?\\u100?";
    // Two opening characters, 253 letters and two closing ones make 257. A placeholder this long
    // is expected to stay in the report as plain text, where a short unknown key such as XYZ
    // vanishes.
    const std::string longKey = "$&" + std::string(253, 'A') + "&&";  // 257 bytes
    // The rows separate three outcomes. Text stays as it is when a key has no end or when RUN has
    // no numbers. A key gives nothing when its name is unknown or empty, or when VECTOR, MASS or
    // QUALITY_VAL has an unusable index. RUN and EFFECT with an index out of range give "Not
    // used". Numbering differs by key: TRIM_MASS 0 reads "Correction Weight 1", TRIAL_RUN 2 reads
    // "Trial Run 2" and POINT 2 reads "Point B".
    const struct {
        std::string templ;
        std::string report;
    } cases[] = {
        {"[$$&NAME_VAL&&]", "[$" + fan + "]"},
        {"[$&&&&]", "[]"},
        {"[$&&&x&&]", "[]"},
        {"[" + longKey + "]", "[" + longKey + "]"},
        {"[$x$&]", "[$x$&]"},
        {"[$&RUN&&]", "[$&RUN&&]"},
        {"[$&XYZ&&]", "[]"},
        {"[$&VECTOR&&$&VECTOR 3&&$&DF2 x&&]", "[]"},
        {"[$&PLANESX&&]", "[\\u80?\\u108?\\u97?\\u110?\\u101?\\u115?]"},
        {"[$&RUN 3 0&&|$&MASS 3 0&&]", "[" + notUsed + "|]"},
        {"[$&RUN -1 0&&|$&RUN 0 7&&|$&EFFECT 0 -3&&|$&MASS -1 0&&|$&QUALITY_VAL 2 9&&]",
         "[" + notUsed + "|" + notUsed + "|" + notUsed + "||]"},
        {"[$&POINT 2&&]", "[\\u80?\\u111?\\u105?\\u110?\\u116?\\u32?\\u66?]"},
        {"[$&TRIM_MASS 0&&]", "[\\u67?\\u111?\\u114?\\u114?\\u101?\\u99?\\u116?\\u105?\\u111?"
                              "\\u110?\\u32?\\u87?\\u101?\\u105?\\u103?\\u104?\\u116?\\u32?\\u49?]"},
        {"[$&TRIAL_RUN 2&&]", "[\\u84?\\u114?\\u105?\\u97?\\u108?\\u32?\\u82?\\u117?\\u110?"
                              "\\u32?\\u50?]"},
        {"[$&NA", "[$&NA"},
        {"[$&", "[$&"},
    };
    // One object writes all the reports of this test, so anything it carried over from one
    // template to the next would show up as a wrong text in a later row.
    BalReport report;
    for (const auto& c : cases)
        EXPECT_EQ(ReportOf(report, job, c.templ), c.report) << c.templ;

    // Two QUALITY keys: the initial one first, and again first in the next report.
    const std::string init = ReportOf(report, job, "$&QUALITY&&|$&QUALITY&&");
    // The three escapes have 5, 6 and 6 characters, which gives the 17 compared here.
    EXPECT_EQ(init.substr(0, 17), "\\u73?\\u110?\\u105?");  // "Ini"
    EXPECT_NE(init.find("|\\u82?\\u101?\\u115?"), std::string::npos);  // "|Res"
    // The two keys are identical, so their meaning depends on the order in which they are met.
    // Equality with the first report shows that this count starts again with each Write.
    EXPECT_EQ(ReportOf(report, job, "$&QUALITY&&|$&QUALITY&&"), init);

    // A phase ends with the direction suffix: degree sign, superscript W and R.
    EXPECT_NE(ReportOf(report, job, "$&RUN 0 0&&").find("\\u176?\\u7490?\\u7487?"),
              std::string::npos);
    // Beyond the basic plane: one escape per UTF-16 unit.
    job.name = L"\U0001F508";
    // U+1F508 less 0x10000 is 0xF508. Its upper ten bits, 61, give 0xD800 + 61 = 55357, and its
    // lower ten, 264, give 0xDC00 + 264 = 56584.
    EXPECT_EQ(ReportOf(report, job, "$&NAME_VAL&&"), "\\u55357?\\u56584?");
}

// An independent reader of the report's pictures: every enhanced-metafile block of the RTF
// (argument 1) is walked record by record and its bitmap compared with the reference
// pictures (the further arguments, binary PPM files, one per block in order). One line for
// the file, then one per block; the report's line ends last.
const char* kPictures = R"PY(
import re, struct, sys
data = open(sys.argv[1], 'rb').read()
references = sys.argv[2:]
blocks = re.findall(rb'\{\\pict\\emfblip\\picwgoal(\d+)\\pichgoal(\d+)\r*\n([0-9a-f]*)\r*\n\}', data)
print(len(blocks), data.count(b'\\pict'))

def ppm(path):
    magic, size, depth, pixels = open(path, 'rb').read().split(b'\n', 3)
    w, h = map(int, size.split())
    return w, h, pixels

for index, (goal_w, goal_h, digits) in enumerate(blocks):
    emf = bytes.fromhex(digits.decode())
    records, pos, faults = [], 0, []
    while pos < len(emf):
        kind, size = struct.unpack_from('<II', emf, pos)
        if size < 8 or size % 4 or pos + size > len(emf):
            faults.append('bad record at %d' % pos)
            break
        records.append((kind, emf[pos:pos + size]))
        pos += size
    kinds = [k for k, _ in records]
    head = records[0][1]
    bounds = struct.unpack_from('<4i', head, 8)
    frame = struct.unpack_from('<4i', head, 24)
    (signature, version, total, count, handles, reserved, descriptions, description_at,
     palette) = struct.unpack_from('<IIIIHHIII', head, 40)
    device = struct.unpack_from('<2i', head, 72)
    millimetres = struct.unpack_from('<2i', head, 80)
    if signature != 0x464D4520 or version != 0x10000 or reserved != 0 or handles < 1:
        faults.append('header fields')
    if total != len(emf) or count != len(records):
        faults.append('totals %d %d' % (total, count))
    if len(head) >= 108 and struct.unpack_from('<2i', head, 100) != (millimetres[0] * 1000, millimetres[1] * 1000):
        faults.append('micrometres')
    # The frame is the bounds at the reference device's resolution.
    for axis in (0, 1):
        pixels = bounds[2 + axis] - bounds[axis] + 1
        hundredths = frame[2 + axis] - frame[axis]
        if abs(pixels * millimetres[axis] * 100 / device[axis] - hundredths) > 1:
            faults.append('frame against bounds')
    end_kind, end = records[-1]
    palette_entries, palette_at, size_last = struct.unpack_from('<III', end, 8)
    if end_kind != 14 or size_last != len(end) or palette_entries != 0:
        faults.append('end record')
    stretch = [r for k, r in records if k == 81][0]
    (x_dest, y_dest, x_src, y_src, cx_src, cy_src, bmi_at, bmi_size, bits_at, bits_size,
     usage, rop, cx_dest, cy_dest) = struct.unpack_from('<14i', stretch, 24)
    (info_size, width, height, planes, bpp, compression) = struct.unpack_from('<IiiHHI', stretch, bmi_at)
    stride = (width * bpp + 31) // 32 * 4
    if (bmi_size < 40 or info_size != 40 or planes != 1 or bpp != 24 or compression != 0
            or bits_at + bits_size > len(stretch) or bits_size < stride * abs(height)):
        faults.append('bitmap')
    if (x_dest, y_dest, cx_dest, cy_dest) != (bounds[0], bounds[1], bounds[2] - bounds[0] + 1, bounds[3] - bounds[1] + 1):
        faults.append('destination')
    if (x_src, y_src, cx_src, cy_src) != (0, 0, width, abs(height)) or usage != 0 or rop != 0x00CC0020:
        faults.append('source')
    rows = []
    for y in range(abs(height)):
        row = stretch[bits_at + y * stride:bits_at + y * stride + width * 3]
        rows.append(b''.join(row[x * 3:x * 3 + 3][::-1] for x in range(width)))
    if height > 0:
        rows.reverse()
    rgb = b''.join(rows)
    ref_w, ref_h, ref = ppm(references[index])
    colours = len({rgb[i:i + 3] for i in range(0, len(rgb), 3)})
    print(goal_w.decode(), goal_h.decode(), kinds, bounds, frame,
          '%.2fx%.2f in' % ((frame[2] - frame[0]) / 2540, (frame[3] - frame[1]) / 2540),
          (width, height) == (ref_w, ref_h) and rgb == ref, colours > 2, faults)
lines = data.split(b'\n')
print(all(l.endswith(b'\r') for l in lines[:-1]), lines[0] == b'{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\r')
)PY";

// The digits must be lower case because the reader's pattern for a picture block accepts 0-9 and
// a-f alone; a capital would make the block go unfound.
std::string lower_hex_of(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // The loop variable is unsigned so that a byte from 0x80 up does not become a negative table
    // index: 0xD7 gives indexes 13 and 7, hence "d7".
    for (unsigned char c : bytes)
        hex += {kDigits[c >> 4], kDigits[c & 15]};
    return hex;
}

// The picture as a binary PPM file for the reader.
std::string ppm_of(const gfx::Image& image) {
    // The reader splits the file at its first three newlines, so the header must have exactly
    // these three lines. Pixel bytes that happen to equal a newline then stay in the picture data.
    std::string ppm = "P6\n" + std::to_string(image.Width()) + " " +
                      std::to_string(image.Height()) + "\n255\n";
    // Rows run from the top down and each pixel is red, green, blue. The reader brings the
    // metafile's bitmap into this same order, turning blue-green-red triples round and reversing
    // bottom-up rows, before it compares the bytes.
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const gfx::Colour c = image.GetPixel(x, y);
            ppm += {char(c.r), char(c.g), char(c.b)};
        }
    }
    return ppm;
}

// The vector picture of a plane as drawn for the report: 4 inches at 96 pixels per inch.
fs::path vector_reference(const fs::path& dir, const ProjectBalancer& job, int plane) {
    // The diagram is given pointers to the table and the job, so both are declared outside the
    // block in which it draws and outlive it.
    r6600::BalancingVectorTable table;
    job.FillVectorTable(table);
    gfx::Image image(384, 384);
    {
        // The inner block ends the drawing context before the pixels are read out of the image.
        gfx::DrawContext dc(image);
        BalancingVectorDiagram diagram;
        diagram.Init(&table, &job);
        diagram.DrawPoint(dc, plane, gfx::Rect(0, 0, 384, 384));
    }
    // The plane number in the name keeps the two references of a two-plane job apart; both are
    // written before the reader starts.
    const fs::path path = dir / ("plane" + std::to_string(plane) + ".ppm");
    test::write_bytes(path, ppm_of(image));
    return path;
}

// The reader's line for one 4-inch vector picture of the report.
const std::string kVectorPicture =
    "5760 5760 [1, 81, 14] (0, 0, 383, 383) (0, 0, 10160, 10160) 4.00x4.00 in True True []";

TEST_F(BalReportTest, ShippedTemplateEndToEnd) {
    BalancingSetup s = setup_for(2);
    s.components2 = 6;
    // Permissible unbalance grows with rotor mass and quality grade. A grade of 1000 therefore
    // gives a very wide tolerance, which the expected text "in tolerance" further down relies on.
    s.radius1 = 150;
    s.rotorMass = 100;
    s.qualityGrade = 1000;
    ProjectBalancer job;
    two_plane_job(job, s);
    ASSERT_EQ(job.LastCompleteRun(), 3);
    // The split must leave the measured runs complete, hence the same assert before and after it.
    job.SetSplitAngles(2, 0, 45, 135);
    ASSERT_EQ(job.LastCompleteRun(), 3);
    job.name = L"rotor";

    // Only the program's own templates, as installed.
    fs::create_directories(programTemplates_);
    // The user's template folder does not exist in this test, so the report can succeed only if
    // Write goes on to the program's folder.
    fs::copy_file(fs::path(R6600_SOURCE_DIR) / "data/KT7template/bal2_templ.rtf",
                  programTemplates_ / "bal2_templ.rtf");
    BalReport report;
    ASSERT_TRUE(report.Write(dir_.Wide("out"), job));
    const fs::path file = dir_ / "out/rotor.rtf";
    ASSERT_TRUE(fs::is_regular_file(file));
    // The temporary name must be gone once the report stands under its final name.
    EXPECT_FALSE(fs::exists(dir_ / "out/rotor.rtf.tmp"));

    // Without python this part is passed over rather than skipping the test, because the checks
    // after it have a condition of their own.
    if (test::have_python()) {
        const std::string references = test::quoted(vector_reference(dir_.path(), job, 0)) + " " +
                                       test::quoted(vector_reference(dir_.path(), job, 1));
        // The first line counts the picture blocks matched and the picture keywords found, so an
        // unreadable picture would make the two differ. In the lines between, 4 inches are 4 x
        // 1440 = 5760 twips and 4 x 2540 = 10160 hundredths of a millimetre; records 1, 81 and 14
        // are the header, the bitmap and the end. The last line confirms CR LF line ends and the
        // report's opening line.
        EXPECT_EQ(test::python_output(kPictures, test::quoted(file) + " " + references),
                  "2 2\n" + kVectorPicture + "\n" + kVectorPicture + "\nTrue True\n");
    }
    // The skip comes this late so that the checks above have already run on a machine without
    // unrtf; a failure among them still counts.
    if (!fs::exists("/usr/bin/unrtf")) {
        GTEST_SKIP() << "no unrtf";
    }
    // unrtf keeps the Unicode escapes as HTML character references; python decodes them.
    // It writes the report's pictures into the folder it runs in: the test's own.
    const std::string html = test::run_command("cd " + test::quoted(dir_.path()) +
                                               " && /usr/bin/unrtf --html " + test::quoted(file) +
                                               " 2>/dev/null").output;
    // Tags are removed before the character references are decoded. The other way round, a decoded
    // "<" in the text could be taken for the start of a tag and swallow what follows. A space
    // replaces each tag so that words from neighbouring elements do not run together.
    const std::optional<std::string> decoded = test::run_python_on(
        "import html, re, sys\n"
        "text = open(sys.argv[1], encoding='utf-8', errors='replace').read()\n"
        "sys.stdout.write(html.unescape(re.sub(r'<[^>]*>', ' ', text)))\n",
        html);
    if (!decoded)
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    const std::string& text = *decoded;
    for (const char* expected : {"Plane 2", "Trial Run 2", "Not used", "(Plane2)", "Component ",
                                 "\xE2\x87\x92 in tolerance"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Both positions are asserted before they are compared: npos is the largest size_t, so a
    // missing second heading would otherwise pass as "later than the first".
    const size_t init = text.find("Init. Unbalance&Quality");
    const size_t res = text.find("Res. Unbalance&Quality");
    ASSERT_NE(init, std::string::npos) << text;
    ASSERT_NE(res, std::string::npos) << text;
    EXPECT_LT(init, res);
}

TEST_F(BalReportTest, ShippedOnePlaneTemplate) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    ProjectBalancer job;
    one_plane_job(job);
    job.name = L"fan";
    fs::create_directories(programTemplates_);
    // Both templates are installed, so finding a single picture also shows that the number of
    // planes decided which one was used.
    for (const char* name : {"bal1_templ.rtf", "bal2_templ.rtf"})
        fs::copy_file(fs::path(R6600_SOURCE_DIR) / "data/KT7template" / name, programTemplates_ / name);
    BalReport report;
    ASSERT_TRUE(report.Write(dir_.Wide("out"), job));
    const std::string bytes = test::read_bytes(dir_ / "out/fan.rtf");
    // One plane: one picture, and no placeholder left behind.
    EXPECT_EQ(test::python_output(kPictures, test::quoted(dir_ / "out/fan.rtf") + " " +
                                                  test::quoted(vector_reference(dir_.path(), job, 0))),
              "1 1\n" + kVectorPicture + "\nTrue True\n");
    EXPECT_EQ(bytes.find("$&"), std::string::npos);
    // "Trial Run" without a number.
    EXPECT_NE(bytes.find("\\u84?\\u114?\\u105?\\u97?\\u108?\\u32?\\u82?\\u117?\\u110?}"),
              std::string::npos);
}

TEST_F(BalReportTest, FailuresLeaveNoReport) {
    ProjectBalancer job;
    one_plane_job(job);
    job.name = L"rotor";
    BalReport report;
    // No template in either place.
    EXPECT_FALSE(report.Write(dir_.Wide("out"), job));
    EXPECT_FALSE(fs::exists(dir_ / "out/rotor.rtf"));

    // A write that fails part way (the file size limit) and a report place that is taken.
    fs::create_directories(userTemplates_);
    // 20000 characters exceed the 4096-byte limit set below several times over, so the output
    // cannot be completed. The name is the one-plane one because the job has one plane.
    test::write_bytes(userTemplates_ / "bal1_templ.rtf",
                      std::string(20000, 'x') + "$&NAME_VAL&&\r\n$&VECTOR 1&&");
    // Starting from true means that the check can pass only if Write itself returned false.
    bool written = true;
    {
        // The limit lasts for this block alone; the checks and later files are not subject to it.
        test::FileSizeLimit limit(4096);
        written = report.Write(dir_.Wide("out"), job);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(fs::exists(dir_ / "out/rotor.rtf"));
    EXPECT_FALSE(fs::exists(dir_ / "out/rotor.rtf.tmp"));

    // A folder with the report's name cannot be replaced by a file. Write must report the failure,
    // leave the folder in place and clear away its temporary file.
    fs::create_directories(dir_ / "out/rotor.rtf");
    EXPECT_FALSE(report.Write(dir_.Wide("out"), job));
    EXPECT_TRUE(fs::is_directory(dir_ / "out/rotor.rtf"));
    EXPECT_FALSE(fs::exists(dir_ / "out/rotor.rtf.tmp"));
}

TEST(BalReportSections, DuplicateSectionCopiesWithRenamedKeys) {
    std::string text = "a$&S1&&b$&K1&&c$&END&&d";
    // The section runs from the S1 key up to, but not including, the END key. With false the
    // renamed copy goes behind the original, directly before END, which itself is not doubled.
    BalReport::DuplicateSection(text, "S1", "S2", "K1", "K2", "END", false);
    EXPECT_EQ(text, "a$&S1&&b$&K1&&c$&S2&&b$&K2&&c$&END&&d");
    text = "a$&S1&&b$&END&&";
    // With true the copy goes in front of the original. The second pair of names replaces plain
    // text too, not just keys: "b" becomes "B" in the copy, while the original keeps its "b".
    BalReport::DuplicateSection(text, "S1", "S2", "b", "B", "END", true);
    EXPECT_EQ(text, "a$&S2&&B$&S1&&b$&END&&");
    text = "a$&END&&b$&S1&&";  // the end before the start: nothing
    BalReport::DuplicateSection(text, "S1", "S2", "K", "L", "END", true);
    EXPECT_EQ(text, "a$&END&&b$&S1&&");
}

}  // namespace
}  // namespace balancing_test

namespace balancing_test {
namespace {

// The pattern must match the whole file, so stray bytes before or after the block make the script
// fail and the comparison with it. It then prints the block's size fields, the 40-byte bitmap
// header and a few chosen pixels; rows[0] is the first row stored, which is the bottom of the
// picture.
const char* kDib = R"PY(
import re, struct, sys
data = open(sys.argv[1], 'rb').read()
m = re.fullmatch(rb'\{\\pict\\dibitmap0\\picw(\d+)\\pich(\d+)\\wbmbitspixel24\\wbmplanes1'
                 rb'\\wbmwidthbytes(\d+)\\picwgoal(\d+)\\pichgoal(\d+)\r\n([0-9a-f]*)\r\n\}', data)
w, h, stride, gw, gh = (int(m.group(i)) for i in range(1, 6))
bits = bytes.fromhex(m.group(6).decode())
head = struct.unpack('<IiiHHIIiiII', bits[:40])
rows = [bits[40 + y * stride:40 + (y + 1) * stride] for y in range(h)]
print(w, h, stride, gw, gh, head, len(bits) == 40 + stride * h)
print(rows[0][:3].hex(), rows[0][6:9].hex(), rows[1][:3].hex(), rows[0][9:].hex())
)PY";

TEST(BalReportPictures, DibBlockHasPaddedBottomUpRows) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    gfx::Image image(3, 2);
    {
        gfx::DrawContext dc(image);
        // The white ground gives the other pixels a known value. The three marked corners have
        // different colours, so a picture turned upside down, mirrored or with red and blue
        // exchanged would print other digits.
        dc.FillSolidRect({0, 0, 3, 2}, gfx::Colour(255, 255, 255));
        dc.SetPixel(0, 0, gfx::Colour(10, 20, 30));   // top left
        dc.SetPixel(0, 1, gfx::Colour(40, 50, 60));   // bottom left
        dc.SetPixel(2, 1, gfx::Colour(70, 80, 90));   // bottom right
    }
    test::TempDir dir;
    test::write_bytes(dir / "dib", BalReport::DibPictureBlock(image, 300, 200));
    // Three pixels of 24 bits are 72 bits, rounded up to 96, so a row takes 12 bytes and ends in
    // three zero bytes. The bottom left pixel (40, 50, 60) comes first, stored as blue, green,
    // red: 3c3228. The top left pixel follows in the second row as 1e140a.
    EXPECT_EQ(test::run_python(kDib, dir / "dib"),
              "3 2 12 300 200 (40, 3, 2, 1, 24, 0, 0, 0, 0, 0, 0) True\n"
              "3c3228 5a5046 1e140a 000000");
}

// A picture whose rows need padding, through the same reader: the frame is its size at
// 96 pixels per inch (3 x 2 pixels: 0.79 by 0.53 mm).
TEST(BalReportPictures, MetafileHoldsThePictureAsOneBitmap) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    gfx::Image image(3, 2);
    {
        gfx::DrawContext dc(image);
        // White and the two marked pixels make three colours, just enough for the reader's test
        // for more than two.
        dc.FillSolidRect({0, 0, 3, 2}, gfx::Colour(255, 255, 255));
        dc.SetPixel(0, 0, gfx::Colour(10, 20, 30));
        dc.SetPixel(2, 1, gfx::Colour(70, 80, 90));
    }
    test::TempDir dir;
    test::write_bytes(dir / "picture.ppm", ppm_of(image));
    test::write_bytes(dir / "picture.rtf",
                      "{\\rtf1\r\n{\\pict\\emfblip\\picwgoal45\\pichgoal30\r\n" +
                          lower_hex_of(gfx::enhanced_metafile_of(image, 96)) + "\r\n}}");
    // At 96 pixels per inch, 3 pixels are 45 twips and 79.4 hundredths of a millimetre, written as
    // 79; 2 pixels are 30 twips and 52.9, written as 53. The final False is expected: this small
    // wrapper does not begin with the report's full opening line.
    EXPECT_EQ(test::python_output(kPictures, test::quoted(dir / "picture.rtf") + " " +
                                                 test::quoted(dir / "picture.ppm")),
              "1 1\n45 30 [1, 81, 14] (0, 0, 2, 1) (0, 0, 79, 53) 0.03x0.02 in True True []\n"
              "True False\n");
}

}  // namespace
}  // namespace balancing_test
