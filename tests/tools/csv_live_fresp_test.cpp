// The CSV export of a frequency response measured live: the processor fills the item's
// buffer from a played signal, the export writes what the graph shows, and python3's csv
// module reads the file back (the abscissa title and units, the abscissa by the record's
// step, a note holding the separator as one field).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "job_owner.h"
#include "processors/data_processor_fresp.h"
#include "processors/waveform_road.h"
#include "storage/data_buffer_fresp.h"
#include "tools/csv_convertor.h"

namespace {

// Prints each row of the file as its fields, one field a line, rows ended by "--".
constexpr const char* kCsvFields = R"PY(
import csv, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    for row in csv.reader(f, delimiter=';'):
        for field in row:
            print(field)
        print('--')
)PY";

std::vector<std::vector<std::string>> csv_rows(const test::fs::path& file) {
    std::vector<std::vector<std::string>> rows(1);
    std::istringstream in(test::run_python(kCsvFields, file));
    for (std::string line; std::getline(in, line);) {
        if (line == "--")
            rows.emplace_back();
        else
            rows.back().push_back(line);
    }
    rows.pop_back();
    return rows;
}

class LiveFrespExport : public test::WaveformRoad {
  protected:
    void SetUp() override {
        test::WaveformRoad::SetUp();
        saved_ = instrument_globals();
        instrument_globals().csvExtension = L"csv";
        instrument_globals().csvInViewUnit = false;
    }
    void TearDown() override {
        instrument_globals() = saved_;
        test::WaveformRoad::TearDown();
    }
    InstrumentGlobals saved_;
};

TEST_F(LiveFrespExport, TitleLineAndAbscissaFollowTheMeasuredRecord) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    // 400 lines over 25600 Hz: 64 Hz a line at 65536 Hz, a block of 1024 samples.
    auto definition = test::definition_of(r6600::DataTypeFresp);
    auto* s = definition.GetSettings<r6600::FrespSettings>();
    s->channel = 0;
    s->channel2 = 1;
    s->range = 25600.0f;
    s->lines = 400;
    s->numAvg = 2;
    s->window.type = r6600::WindowRectangular;
    s->window2.type = r6600::WindowRectangular;
    SetSensors();
    auto buffer = test::item_buffer(3, definition);
    DataProcessorFresp processor;
    Attach(processor, buffer.get());
    // The response is the excitation doubled: a 1 kHz tone on input 0, twice it on input 1.
    StartSource(
        [](int64_t sample, int32_t channel) {
            const double x = 100000.0 * std::sin(2.0 * M_PI * 1000.0 * double(sample) / 65536.0);
            return static_cast<int32_t>(std::lround(channel == 1 ? 2.0 * x : x));
        },
        {}, {1, 1, 0, 0});
    ASSERT_TRUE(Prepare());
    for (int block = 0; block < 64 && !buffer->IsFinal(); ++block)
        rig.Run(1);
    ASSERT_TRUE(buffer->IsFinal()) << "no reading finished";
    ASSERT_TRUE(CsvConvertor::CanExport(buffer.get(), true));

    test::TempDir dir;
    CsvConvertor job(true, "bearing 2; after \"repair\"");
    job.AddItem(buffer.get(), dir.Wide("frf"));
    tools_test::Owner owner;
    EXPECT_TRUE(owner.Run(job, {}).empty());
    const auto rows = csv_rows(dir / "frf.csv");
    ASSERT_GE(rows.size(), 3u);

    // The header line: the step, and the note whole as one field.
    const std::vector<std::string>& header = rows[0];
    EXPECT_NE(std::find(header.begin(), header.end(), "d:64"), header.end());
    EXPECT_NE(std::find(header.begin(), header.end(), "note: bearing 2; after \"repair\""),
              header.end());
    // The title line: the abscissa in Hz, then the groups with their units.
    const std::vector<std::string>& titles = rows[1];
    ASSERT_GE(titles.size(), 6u);
    EXPECT_EQ(titles[0], "f[Hz]");
    EXPECT_EQ(titles[1].rfind("Re[", 0), 0u) << titles[1];
    EXPECT_EQ(titles[2].rfind("Im[", 0), 0u) << titles[2];
    // One line per line of the record, its abscissa 64 Hz on from the last.
    ASSERT_EQ(rows.size(), 2u + processor.LineCount());
    for (size_t i = 0; i < processor.LineCount(); ++i) {
        ASSERT_EQ(rows[2 + i].size(), titles.size()) << i;
        ASSERT_EQ(std::stod(rows[2 + i][0]), 64.0 * double(i)) << i;
    }
    rig.processors.clear();
}

}  // namespace
