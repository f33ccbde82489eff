// The online queue and regulator settings: "online.cfg" over the defaults, the per-id file
// "regulators_<project>.cfg" in UTF-16 (with its mark, as python and iconv write it) and in
// UTF-8, the value conversions of the wide text stream, and when the engine makes the
// online interface.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/online_queue_cfg.h"
#include "support/test_support.h"
#include "system/app_paths.h"
#include "system/program_log.h"
#include "system/program_log_fixture.h"

namespace {

namespace fs = std::filesystem;

// Writes the text as UTF-16LE with a byte-order mark through python3 (or iconv).
bool write_utf16(const fs::path& path, const std::string& utf8, bool useIconv) {
    // The UTF-8 text goes to a side file first, so python3 and iconv convert the same bytes. Its
    // name ends in ".cfg.utf8", so it is not taken for the settings file itself.
    const fs::path source = path.string() + ".utf8";
    test::write_bytes(source, utf8);
    if (useIconv) {
        // Naming UTF-16LE makes iconv write no byte-order mark, so printf puts FF FE (octal 377
        // 376) in front. The parentheses send both outputs into the one file.
        const std::string command = "(printf '\\377\\376'; iconv -f UTF-8 -t UTF-16LE " +
                                    test::quoted(source) + ") > " + test::quoted(path);
        return test::run_command(command).status == 0;
    }
    // The doubled backslashes leave the escapes for python to read. The "utf-16-le" codec adds no
    // mark either, hence the explicit two bytes. "ok" is printed last, so it shows that the file
    // was written.
    const auto out = test::python_output(
        "import sys\n"
        "text = open(sys.argv[1], encoding='utf-8').read()\n"
        "open(sys.argv[2], 'wb').write(b'\\xff\\xfe' + text.encode('utf-16-le'))\n"
        "print('ok')\n",
        test::quoted(source) + " " + test::quoted(path));
    return out && *out == "ok\n";
}

class QueueCfg : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        ProgramLogTest::SetUp();
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/vantri"));
    }
    void TearDown() override {
        // The build flag belongs to the process, not to this object, so a test that set it must
        // not hand it on to the next one.
        set_engine_build(false);
        ProgramLogTest::TearDown();
    }
    fs::path Data(const std::string& name) const {
        // Each wide character is narrowed to one char, which holds for an ASCII directory path
        // only.
        const std::wstring d = app_paths().data_dir;
        return fs::path(std::string(d.begin(), d.end())) / name;
    }
    bool Logged(const std::string& text) const {
        for (const std::string& line : ProgramMessages()) {
            // Part of a line is enough, so a test can leave out the temporary directory that
            // stands in front of a file name.
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

TEST_F(QueueCfg, MissingFileGivesTheDefaultsAndUseQueueDependsOnTheBuild) {
    OnlineQueueCfg cfg;
    // Nothing has written "online.cfg" yet, so this load finds no file and must leave every value
    // at its default.
    cfg.Load(online_cfg_path());
    const RegulatorCfg defaults;
    EXPECT_EQ(cfg.GetUseQueue(), 1u);
    EXPECT_EQ(cfg.GetOptimalPacket(), 50000000);
    EXPECT_EQ(cfg.GetMemoryPackets(), 10);
    EXPECT_EQ(cfg.GetFilePackets(), 200);
    EXPECT_EQ(cfg.GetReportingInterval(), 86400);
    EXPECT_EQ(cfg.GetDefault().staticsIntervalSave, 21600);
    EXPECT_EQ(cfg.GetDefault().intervalCheckRunups, 86400);
    EXPECT_EQ(cfg.GetDefault().abs, L"\u00b5m,10;mm/s,0.3;g,0.5;mV,5;Hz,0.5");
    EXPECT_EQ(cfg.GetDefault().min, L"\u00b5m,5;mm/s,0.5;g,0.3;mV,5;Hz,0.01");
    EXPECT_DOUBLE_EQ(cfg.GetDefault().nMaxRel, 0.15);
    EXPECT_EQ(cfg.GetDefault().logLines, 5000u);

    // GetUseQueue gives the number as set, UseQueue the decision: 0 is off and 2 is on in either
    // build, while 1 follows the build, so it is true only with the engine.
    struct Case {
        int useQueue;
        bool engine;
        bool expected;
    } cases[] = {{0, false, false}, {1, false, false}, {2, false, true},
                 {0, true, false},  {1, true, true},   {2, true, true}};
    for (const Case& c : cases) {
        test::write_bytes(Data("online.cfg"),
                          "[Queue]\nuse queue=" + std::to_string(c.useQueue) + "\n");
        set_engine_build(c.engine);
        // The same object is loaded six times, so each load has to replace the value of the one
        // before.
        cfg.Load(online_cfg_path());
        EXPECT_EQ(cfg.UseQueue(), c.expected) << c.useQueue << " engine " << c.engine;
    }
}

TEST_F(QueueCfg, ValuesConvertAsTheWideStreamDid) {
    // Each line is one conversion case. A number is read from the start of the text and what
    // follows is ignored ("1abc" gives 1); where none can be read ("abc"), the value held before
    // stays.
    test::write_bytes(Data("online.cfg"),
                      "[Queue]\n"
                      "use queue=-1\n"
                      "optimal packet= 100 bytes\n"
                      "memory packets=+3\n"
                      "file packets=x7\n"
                      "reporting interval [sec]=99999999999\n"
                      "[Regulator]\n"
                      "statics interval save=1abc\n"
                      "short dynamics interval save=abc\n"
                      "all readings=yes\n"
                      "check heads=0\n"
                      "adaptive=2\n"
                      "always save first after condtion=1\n"
                      "n max rel=-2.5e-1x\n"
                      "signs rel=.5\n"
                      "n min rel=e5\n"
                      "rel=\n"
                      "log=-3\n"
                      "log lines=4294967295\n"
                      "param=4294967296\n"
                      "min interval [sec]=600\n");
    OnlineQueueCfg cfg;
    cfg.Load(online_cfg_path());
    EXPECT_EQ(cfg.GetUseQueue(), 1u);        // a minus sign keeps an unsigned value
    EXPECT_EQ(cfg.GetOptimalPacket(), 100);  // blanks first, stops at the letter
    EXPECT_EQ(cfg.GetMemoryPackets(), 3);
    EXPECT_EQ(cfg.GetFilePackets(), 200);          // no number at its start
    // 99999999999 does not fit in 32 bits, and it is neither cut nor clamped: the default 86400
    // stays.
    EXPECT_EQ(cfg.GetReportingInterval(), 86400);  // beyond int32
    const RegulatorCfg& r = cfg.GetDefault();
    EXPECT_EQ(r.staticsIntervalSave, 1);
    EXPECT_EQ(r.shortDynamicsIntervalSave, 21600);
    EXPECT_FALSE(r.allReadings);  // a word keeps the value
    EXPECT_FALSE(r.checkHeads);   // 0 clears
    EXPECT_TRUE(r.adaptive);      // only 0 and 1 are bools
    EXPECT_TRUE(r.alwaysSaveFirstAfterCondition);
    EXPECT_DOUBLE_EQ(r.nMaxRel, -0.25);
    EXPECT_DOUBLE_EQ(r.signsRel, 0.5);
    // An exponent without digits before it is no number, unlike ".5" above, so the default 0.3
    // stays.
    EXPECT_DOUBLE_EQ(r.nMinRel, 0.3);
    EXPECT_EQ(r.rel, L"");  // an empty text empties it
    // "abs" is not in the file at all and keeps its default, whereas "rel=" is there with an empty
    // text and is emptied.
    EXPECT_EQ(r.abs, RegulatorCfg().abs);
    EXPECT_EQ(r.log, 0u);
    // 4294967295 is the largest value of 32 unsigned bits and is taken; 4294967296 for "param" is
    // one more and leaves the 1 in place.
    EXPECT_EQ(r.logLines, 4294967295u);
    EXPECT_EQ(r.param, 1u);
    EXPECT_EQ(r.minInterval, 600);
}

TEST_F(QueueCfg, PerIdFileInUtf16AndUtf8GivesTheSameEntries) {
    // Five sections give four entries: the empty list "[]" makes none, and "[abc]" is read as id
    // 0, which is why Find(0) has the 0.3. Blanks around the ids do not matter.
    const std::string perId =
        "[ 7 , 8 ]\n"
        "adaptive=0\n"
        "log=2\n"
        "[]\n"
        "[abc]\n"
        "rel=0.3\n"
        "[5,6]\n"
        "n max abs=11\n"
        "[6]\n"
        "n max abs=22\n";
    test::write_bytes(Data("online.cfg"), "[Regulator]\nlog lines=77\n");
    // Form 0 is UTF-16 from python, 1 is UTF-16 from iconv and 2 is plain UTF-8. Each pass
    // overwrites the same file and must meet the same expectations.
    for (int form = 0; form < 3; ++form) {
        const fs::path path = Data("regulators_Plant.cfg");
        if (form == 2)
            test::write_bytes(path, perId);
        else
            ASSERT_TRUE(write_utf16(path, perId, form == 1));
        OnlineQueueCfg cfg;
        // The defaults must be loaded before the ids: an entry starts as a copy of the defaults
        // held at that moment, and a later Load does not reach it.
        cfg.Load(online_cfg_path());
        cfg.loadIds(regulators_cfg_path(L"Plant"));
        ASSERT_EQ(cfg.GetEntries().size(), 4u) << form;
        EXPECT_EQ(cfg.GetEntries()[0].ids, (std::vector<int32_t>{7, 8}));
        EXPECT_EQ(cfg.GetEntries()[1].ids, (std::vector<int32_t>{0}));
        EXPECT_EQ(cfg.GetEntries()[2].ids, (std::vector<int32_t>{5, 6}));
        EXPECT_FALSE(cfg.Find(8).adaptive);
        EXPECT_EQ(cfg.Find(7).log, 2u);
        EXPECT_EQ(cfg.Find(7).logLines, 77u);  // copied from the defaults of "online.cfg"
        EXPECT_EQ(cfg.Find(0).rel, L"0.3");
        // Id 6 is listed in both "[5,6]" and "[6]", so 11 is found and the 22 of the later section
        // is not.
        EXPECT_EQ(cfg.Find(6).nMaxAbs, 11);  // the first entry that lists the id
        EXPECT_EQ(cfg.Find(5).nMaxAbs, 11);
        EXPECT_EQ(cfg.Find(9).nMaxAbs, 50);  // the defaults
        // The section is logged as written between the brackets, blanks included, hence the two
        // spaces before the 7.
        EXPECT_TRUE(Logged("OnlineQueueCfg::loadIds: id 7 found in section  7 , 8 "));

        // A new load keeps the entries and their settings.
        test::write_bytes(Data("online.cfg"), "[Regulator]\nlog lines=5\n");
        cfg.Load(online_cfg_path());
        EXPECT_EQ(cfg.GetEntries().size(), 4u);
        EXPECT_EQ(cfg.Find(7).logLines, 77u);
        EXPECT_EQ(cfg.Find(9).logLines, 5u);
        // Puts the 77 back, because the next pass loads this file again and expects it.
        test::write_bytes(Data("online.cfg"), "[Regulator]\nlog lines=77\n");
    }
}

TEST_F(QueueCfg, AProjectNameThatLeavesTheDataDirectoryReadsNoFile) {
    test::write_bytes(Data("regulators_x.cfg"), "[1]\nlog=3\n");
    fs::create_directories(Data("sub"));
    test::write_bytes(Data("sub/regulators_x.cfg"), "[1]\nlog=3\n");
    OnlineQueueCfg cfg;
    cfg.loadIds(regulators_cfg_path(L"../x"));
    EXPECT_TRUE(cfg.GetEntries().empty());
    // Nothing stands between the two blanks: the project name was turned into an empty path, so
    // there was no file to try. A merely missing file is logged with its name and the system's
    // reason.
    EXPECT_TRUE(Logged("OnlineQueueCfg::loadIds: file  not opened ("));
    cfg.loadIds(regulators_cfg_path(L"missing"));
    EXPECT_TRUE(cfg.GetEntries().empty());
    EXPECT_TRUE(Logged("regulators_missing.cfg not opened (No such file or directory)"));
    // The same object that failed twice now reads a plain name, so a failed load does not block a
    // later one.
    cfg.loadIds(regulators_cfg_path(L"x"));
    ASSERT_EQ(cfg.GetEntries().size(), 1u);
    EXPECT_EQ(cfg.Find(1).log, 3u);
}

}  // namespace
