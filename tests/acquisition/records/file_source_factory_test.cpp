// The program's source factory: the instrument opens records and WAV files through it when
// its signal sources are configured.

#include "acquisition/records/file_source_factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "acquisition/records/record_player.h"
#include "record_fixture.h"
#include "system/app_paths.h"
#include "system/program_log_fixture.h"
#include "wav_fixture.h"

namespace {

class FileSourceFactoryTest : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        ProgramLogTest::SetUp();
        init_app_paths(dir_.Wide("work"), dir_.Wide("program/bin/prog"));
        const std::wstring wavDir = wav_dir();
        wavPath_ = test::fs::path(std::string(wavDir.begin(), wavDir.end()));
        test::fs::create_directories(wavPath_);
        test::fs::create_directories(dir_ / "records");
        records::install_file_source_factory();
        instrument_.InitCnt(1, 1);
    }
    void TearDown() override {
        instrument_.CloseRecordSources();
        set_source_factory(nullptr);
        ProgramLogTest::TearDown();
    }
    // Module 0 configured from "SIGNAL SOURCE 0" of the given type and name.
    InstrumentModule& Configure(int32_t type, const std::wstring& name) {
        SignalSourceSettings settings;
        settings.recordsDir = dir_.Wide("records");
        settings.modules.push_back({type, name, -1});
        instrument_.ConfigureSignalSources(settings);
        return *instrument_.GetModule(0);
    }

    Instrument instrument_;
    test::fs::path wavPath_;
};

TEST_F(FileSourceFactoryTest, ConfiguredModulesReplayTheRecordOrTheWavFile) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    ASSERT_NE(dynamic_cast<records::FileSourceFactory*>(source_factory()), nullptr);
    test::RecordShape shape;
    ASSERT_TRUE(test::make_record(dir_ / "records", "rec", shape));
    ASSERT_TRUE(test::write_wav(wavPath_ / "a.wav", "plain", 48000, 2, 9000));

    InstrumentModule& recordModule = Configure(InstrumentModule::kSourceRecord, L"rec");
    EXPECT_EQ(recordModule.sourceType, InstrumentModule::kSourceRecord);
    ASSERT_NE(recordModule.recordPlayer, nullptr);
    EXPECT_EQ(recordModule.recordPlayer->GetFrameCount(), shape.frames);
    EXPECT_EQ(recordModule.recordPlayer->GetDirectory(), dir_.Wide("records"));
    EXPECT_EQ(instrument_.GetSourceName(), L"rec");

    InstrumentModule& wavModule = Configure(InstrumentModule::kSourceWav, L"a.wav");
    EXPECT_EQ(wavModule.sourceType, InstrumentModule::kSourceWav);
    ASSERT_NE(instrument_.wavReader, nullptr);
    EXPECT_EQ(wavModule.wavReader, instrument_.wavReader.get());
    EXPECT_EQ(instrument_.GetSourceName(), L"a.wav");
    EXPECT_EQ(wavModule.recordPlayer, nullptr);

    // A record on the command line comes first.
    SignalSourceSettings settings;
    settings.recordsDir = dir_.Wide("records");
    settings.commandLineRecord = L"rec";
    settings.modules.push_back({InstrumentModule::kSourceWav, L"a.wav", -1});
    instrument_.ConfigureSignalSources(settings);
    EXPECT_NE(instrument_.GetModule(0)->recordPlayer, nullptr);
    EXPECT_EQ(instrument_.wavReader, nullptr);
}

TEST_F(FileSourceFactoryTest, NamesOutsideTheirDirectoryAndUnreadableFilesOpenNothing) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    ASSERT_TRUE(test::make_record(dir_ / "records", "rec", test::RecordShape()));
    ASSERT_TRUE(test::write_wav(wavPath_ / "a.wav", "plain", 48000, 2, 9000));
    ASSERT_TRUE(test::write_wav(wavPath_ / "short.wav", "plain", 48000, 2, 100, 2));
    // Both would name a file that exists.
    test::fs::create_directories(dir_ / "records" / "sub");
    ASSERT_TRUE(test::make_record(dir_ / "records" / "sub", "inner", test::RecordShape()));

    struct Case {
        int32_t type;
        const wchar_t* name;
    };
    const Case cases[] = {
        {InstrumentModule::kSourceRecord, L"sub/inner"},
        {InstrumentModule::kSourceRecord, L"missing"},
        {InstrumentModule::kSourceRecord, L""},
        {InstrumentModule::kSourceWav, L"../wav/a.wav"},
        {InstrumentModule::kSourceWav, L"missing.wav"},
        {InstrumentModule::kSourceWav, L"short.wav"},  // 16 bits
        {InstrumentModule::kSourceWav, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.type << " " << std::string(c.name, c.name + wcslen(c.name)));
        const InstrumentModule& module = Configure(c.type, c.name);
        EXPECT_EQ(module.sourceType, InstrumentModule::kSourceHardware);
        EXPECT_EQ(module.recordPlayer, nullptr);
        EXPECT_EQ(instrument_.wavReader, nullptr);
    }
    const std::vector<std::string> lines = ProgramMessages();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Wav header format error (not 24bit wav)"), 1);
}

TEST_F(FileSourceFactoryTest, TheModeBuildsTheRecordsPreview) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    ASSERT_TRUE(test::make_record(dir_ / "records", "rec", test::RecordShape()));
    records::FileSourceFactory factory;
    for (const int32_t mode : {0, 1}) {
        std::unique_ptr<::RecordPlayer> opened =
            factory.OpenRecord(dir_.Wide("records"), L"rec", mode);
        auto* player = dynamic_cast<records::RecordPlayer*>(opened.get());
        ASSERT_NE(player, nullptr) << mode;
        EXPECT_EQ(player->GetPreview().GetChannelCount() > 0, mode != 0) << mode;
    }
}

}  // namespace
