// Records converted to CSV: the file compared line by line with what an independent
// python3 decoder of the frames expects, a data file cut inside a frame, and the overwrite
// question answered No.

#include "tools/record_csv_converter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/unit.h"
#include "acquisition/records/record_fixture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The CSV lines the record must give: "%g" of code x 1725 / 1048576 / 100 for each flagged
// AC channel, DC word 1 x 0.7354736328125 of the frame, the tacho bit of the sample.
constexpr const char* kExpectedLines = R"PY(
import struct, sys
path, B, frames = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
F = (24 + 1) * B + 16
data = open(path, 'rb').read()
scale = 1725.0 / 1048576.0 / 100.0
for n in range(frames):
    f = data[n * F:(n + 1) * F]
    rows, head = f[:-16], f[-16:]
    dc = struct.unpack('>h', head[7:9])[0] * 0.7354736328125
    for l in range(8 * B):
        g, i = divmod(l, 8)
        o = g * 25 + i * 3
        code = int.from_bytes(rows[o:o + 3], 'little', signed=True)
        trig = (rows[g * 25 + 24] >> i) & 1
        print('%g;%g;%d;' % (code * scale, dc, trig))
)PY";

std::vector<std::string> csv_lines(const fs::path& file) {
    std::vector<std::string> lines;
    const std::string text = test::read_bytes(file);
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "a line without CR LF at the end";
    return lines;
}

class RecordCsv : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::have_python())
            GTEST_SKIP() << "no python3";
        shape_.ac = {1, 0, 0, 0};
        shape_.dc = {1, 0, 0, 0};
        shape_.tacho = true;
        shape_.blockLength = 8;
        shape_.frames = 3;
        ASSERT_TRUE(test::make_record(dir_.path(), "rec", shape_));
        test::edit_record_format(dir_.path(), "rec", [](r6600::RecordingFormat& f) {
            f.selection.acCount = 2;  // a second AC input without its flag
            f.acSensors[0].unit = r6600::kUnitGAcceleration;
            f.dcSensors[0].unit = r6600::kUnitVolt;
        });
    }

    // A converter made as the recorder makes it, with the scripted answer to questions.
    std::shared_ptr<r6600::Converter> Make(int32_t answer) {
        Tools::RecordConverterCreator creator(
            std::make_shared<Tools::EcoderCsvCreator>(),
            [this, answer](const std::wstring& text, uint32_t style, const std::wstring&) {
                asked_.push_back({text, style});
                return answer;
            });
        return creator.Create(dir_.Wide("rec"), dir_.Wide("out"), nullptr);
    }

    std::vector<std::string> Expected(int64_t frames) {
        const std::string out = test::run_python_script(
            kExpectedLines, test::quoted(dir_ / "rec" / "data") + " 8 " + std::to_string(frames)).output;
        std::vector<std::string> lines = {"fs:65536;", "AC1[g];DC1[V];TRIG;"};
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    test::TempDir dir_;
    test::RecordShape shape_;
    std::vector<std::pair<std::wstring, uint32_t>> asked_;
};

TEST_F(RecordCsv, EveryDecodedSampleIsOneLine) {
    auto converter = Make(8);
    EXPECT_EQ(converter->GetSize(), fs::file_size(dir_ / "rec" / "data"));
    ASSERT_EQ(converter->Run(), r6600::NoError);
    const auto lines = csv_lines(dir_ / "out.csv");
    ASSERT_EQ(lines.size(), 2u + 3 * 64);
    EXPECT_EQ(lines, Expected(3));
    EXPECT_TRUE(asked_.empty());
}

TEST_F(RecordCsv, DataCutInsideAFrameEndsWithReadAfterTheCompleteFrames) {
    fs::resize_file(dir_ / "rec" / "data", fs::file_size(dir_ / "rec" / "data") - 10);
    EXPECT_EQ(Make(8)->Run(), r6600::Read);
    const auto lines = csv_lines(dir_ / "out.csv");
    EXPECT_EQ(lines, Expected(2));
}

TEST_F(RecordCsv, NoToTheOverwriteQuestionKeepsTheFile) {
    test::write_bytes(dir_ / "out.csv", "old;\r\n");
    EXPECT_EQ(Make(4)->Run(), r6600::NoError);
    EXPECT_EQ(test::read_bytes(dir_ / "out.csv"), "old;\r\n");
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].first, L"Overwrite out.csv?");
    EXPECT_EQ(asked_[0].second, 12u);

    // Yes replaces it.
    EXPECT_EQ(Make(8)->Run(), r6600::NoError);
    EXPECT_EQ(csv_lines(dir_ / "out.csv").size(), 2u + 3 * 64);
}

TEST_F(RecordCsv, AMissingRecordIsAReadFailure) {
    Tools::RecordConverterCreator creator(std::make_shared<Tools::EcoderCsvCreator>(), nullptr);
    EXPECT_EQ(creator.Create(dir_.Wide("none"), dir_.Wide("x"), nullptr)->Run(), r6600::Read);
}

}  // namespace
