// The balancing CSV report as a file on the instrument disc: where it lands, its rows as
// python's csv reads them, its bytes (CR LF, the one-byte degree sign, the UTF-8 name), the
// date of the project file, and a write that fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "balancing/balancing_csv_report.h"
#include "balancing_jobs.h"
#include "support/test_support.h"
#include "system/app_paths.h"
#include "system/instrument_disc.h"
#include "system/instrument_disc_path.h"
#include "system/message_box.h"

namespace balancing_test {
namespace {

namespace fs = std::filesystem;

std::vector<std::wstring>& boxes() {
    static std::vector<std::wstring> shown;
    return shown;
}

int record_box(const std::wstring& text, const std::wstring&, int answer) {
    boxes().push_back(text);
    return answer;
}

std::wstring the_disc() {
    return instrument_disc_path();
}

std::wstring no_disc() {
    return L"";
}

class BalancingCsvReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/vantri"));
        disc_ = dir_ / "work/KT9_DISC";
        ASSERT_EQ(test::wide(disc_), app_paths().disc_fallback_dir);
        fs::create_directories(disc_);
        fs::create_directories(dir_ / "work/data/KT7balancer");
        previousWait_ = set_instrument_disc_wait(the_disc);
        previousBox_ = set_message_box(record_box);
        boxes().clear();
    }
    void TearDown() override {
        set_message_box(previousBox_);
        set_instrument_disc_wait(previousWait_);
    }

    // The job saved under the name and opened again, as the balancer screen holds it.
    ProjectBalancer Saved(ProjectBalancer job, const std::wstring& name) {
        job.directory = dir_.Wide("work/data/KT7balancer");
        job.name = name;
        EXPECT_EQ(job.Save(), r6600::NoError);
        ProjectBalancer open;
        EXPECT_EQ(open.Open(job.directory, name), r6600::NoError);
        return open;
    }
    fs::path Report(const std::string& name) const {
        return disc_ / "KT7balancer_protocol" / (name + ".csv");
    }

    test::TempDir dir_;
    fs::path disc_;
    InstrumentDiscWait previousWait_ = nullptr;
    MessageBoxHook previousBox_ = nullptr;
};

// Reads the report as a spreadsheet would and prints what the test compares.
const char* kCheck = R"PY(
import csv, io, os, sys, time
data = open(sys.argv[1], 'rb').read()
rows = list(csv.reader(io.StringIO(data.decode('latin-1'), newline=''), delimiter=';'))
print('|'.join(r[0] for r in rows))
print(rows[0][1].encode('latin-1').decode('utf-8'))
print(data.count(b'\n') == data.count(b'\r\n') and data.count(b'\r') == data.count(b'\r\n'))
print(b'\xb0wr' in data and b'\xc2\xb0' not in data and data.count(b'wr') == data.count(b'\xb0wr') + data.count(b';wr'))
print(rows[1][1] == time.strftime('%Y-%m-%d %H:%M:%S', time.localtime(os.path.getmtime(sys.argv[2]))))
print(next(r for r in rows if r[0] == 'initial unbalance and quality')[4:])
)PY";

TEST_F(BalancingCsvReportTest, OnePlaneReportLandsOnTheDisc) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    BalancingSetup s = setup_for(1);
    s.radius1 = 200.0;
    s.rotorMass = 20.0;
    ProjectBalancer job;
    one_plane_job(job, s);
    ASSERT_EQ(job.LastCompleteRun(), 2);
    // A grade equal to the quality reached after the trial run is "in".
    double quality = 0, unbalance = 0;
    ASSERT_TRUE(job.RunUnbalance(1, quality, unbalance));
    s = job.GetSetup();
    s.qualityGrade = quality;
    ASSERT_TRUE(job.ApplySetup(&s));
    ASSERT_EQ(job.LastCompleteRun(), 2);

    const ProjectBalancer open = Saved(job, L"F\u00e4n 2");
    ASSERT_TRUE(write_balancing_csv_report(open));
    EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Balancing Report saved"});
    const fs::path file = Report("F\xC3\xA4n 2");
    ASSERT_TRUE(fs::is_regular_file(file));
    const std::string out = test::run_python_script(
        kCheck, test::quoted(file) + " " + test::quoted(dir_ / "work/data/KT7balancer/F\xC3\xA4n 2")).output;
    EXPECT_EQ(out,
              "name|date and time|planes|operating speed|balancing speed|rotor mass|"
              "correction radius|plane 1|quality grade|permissible unbalance|"
              "remove trial weight|plane 1|components|plane 1|df11|initial run|point A|"
              "trial weight 1|trial run 1|point A|initial unbalance and quality|"
              "correction weight 1|plane 1|correction run 1|point A|"
              "residual unbalance and quality|correction weight 2|plane 1\n"
              "F\xC3\xA4n 2\nTrue\nTrue\nTrue\n['in']\n");
}

TEST_F(BalancingCsvReportTest, NameWithSeparatorIsQuoted) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    ProjectBalancer job;
    one_plane_job(job);
    ASSERT_TRUE(write_balancing_csv_report(Saved(job, L"=x;\"y")));
    const std::string bytes = test::read_bytes(Report("=x;\"y"));
    EXPECT_EQ(bytes.substr(0, 15), "name;\"=x;\"\"y\"\r\n");
    const std::string read = test::run_python(
        "import csv,sys\nprint(next(csv.reader(open(sys.argv[1], newline='', encoding='latin-1'), "
        "delimiter=';')))",
        Report("=x;\"y"));
    EXPECT_EQ(read, "['name', '=x;\"y']");
}

TEST_F(BalancingCsvReportTest, FailedWriteLeavesNoFile) {
    ProjectBalancer job;
    one_plane_job(job);
    const ProjectBalancer open = Saved(job, L"rotor");
    // The report's place is taken by a directory: the rename over it fails.
    fs::create_directories(Report("rotor"));
    EXPECT_FALSE(write_balancing_csv_report(open));
    EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Balancing Report not saved"});
    EXPECT_TRUE(fs::is_directory(Report("rotor")));
    for (const auto& entry : fs::directory_iterator(disc_ / "KT7balancer_protocol"))
        EXPECT_EQ(entry.path().filename(), "rotor.csv");

    // Without an open project nothing is written and nothing shown.
    boxes().clear();
    EXPECT_FALSE(write_balancing_csv_report(job));
    EXPECT_TRUE(boxes().empty());

    // Without the disc (its wait given up): nothing written, no box of ours.
    set_instrument_disc_wait(no_disc);
    fs::remove_all(Report("rotor"));
    EXPECT_FALSE(write_balancing_csv_report(open));
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(fs::exists(Report("rotor")));
}

TEST(BalancingReportDate, FieldsOfTheLocalFileTime) {
    test::TempDir dir;
    test::write_bytes(dir / "p", "x");
    const std::string text = balancing_report_date_text(dir.Wide("p"));
    const std::string python = test::run_python(
        "import os,sys,time\nprint(time.strftime('%Y-%m-%d %H:%M:%S', "
        "time.localtime(os.path.getmtime(sys.argv[1]))))",
        dir / "p");
    if (test::have_python()) {
        EXPECT_EQ(text, python);
    }
    EXPECT_EQ(text.size(), 19u);
}

}  // namespace
}  // namespace balancing_test
