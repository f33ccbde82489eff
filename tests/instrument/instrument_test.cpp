/*
 * Exercises the one global instrument and its modules, with a fake source factory and fake players
 * standing in for records and WAV files. The fixture rebuilds the modules before each test; a test
 * then edits module setups or hands in a player, calls the instrument, and reads the outcome
 * through it or straight from the modules. Global channel indexes run through the modules in
 * order, normally four AC inputs to a module, so AC index 5 means input 1 of module 1. The log
 * list, source factory, multiplexer settings and instrument globals are shared between tests as
 * well, so the fixture or the test itself has to put them back.
 */
#include "instrument/instrument.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "instrument/port_settings.h"
#include "instrument/source_factory.h"
#include "core/log_sink.h"
#include "core/meas_param_limits.h"
#include "core/param_texts.h"
#include "core/speed_source_param.h"
#include "storage/recording_format.h"
#include "support/fake_record_player.h"

namespace {

using Lines = std::vector<std::wstring>;

// Static because the sink lambda captures nothing. Rebuild empties it, so a test sees the lines
// logged since its last Rebuild.
std::vector<std::wstring>& logged() {
    static std::vector<std::wstring> lines;
    return lines;
}

using FakePlayer = test::FakeRecordPlayer;

// Carries a name and nothing to play: every seek and read fails. That is enough to check which
// reader was opened and who holds it.
class FakeWav : public WavFileReader {
  public:
    explicit FakeWav(std::wstring fileName) : fileName_(std::move(fileName)) {}
    void Close() override {}
    std::wstring GetFileName() const override { return fileName_; }
    const r6600::RecordingFormat& GetFormat() const override { return format_; }
    bool Rewind() override { return false; }
    bool SeekDataStart() override { return false; }
    bool ReadFrame(std::span<uint8_t>) override { return false; }

  private:
    std::wstring fileName_;
    r6600::RecordingFormat format_;
};

// Opens the records it knows (frame count and module by name) and the WAV files it knows.
class FakeFactory : public SourceFactory {
  public:
    std::unique_ptr<RecordPlayer> OpenRecord(const std::wstring& directory,
                                             const std::wstring& fileName, int32_t) override {
        // The name is noted before the lookup, so failed attempts show up too, in the order they
        // were made.
        tried.push_back(fileName);
        const auto found = records.find(fileName);
        if (found == records.end())
            return nullptr;
        // The player receives the address of closed and reports its file name there when it is
        // closed. The factory therefore has to outlive the players it made.
        return std::make_unique<FakePlayer>(directory, fileName, found->second.first,
                                            found->second.second, &closed);
    }
    std::unique_ptr<WavFileReader> OpenWav(const std::wstring& fileName,
                                           const std::wstring&) override {
        if (wavFiles.count(fileName) == 0)
            return nullptr;
        return std::make_unique<FakeWav>(fileName);
    }

    std::map<std::wstring, std::pair<int64_t, int32_t>> records;  // frames, module
    std::set<std::wstring> wavFiles;
    std::vector<std::wstring> tried;
    std::vector<std::wstring> closed;
};

// Every test starts from fresh modules of the global instrument, with a recording log sink
// and the fake factory registered.
class InstrumentTest : public ::testing::Test {
  protected:
    // Rebuild comes last, so the modules are made after the multiplexer settings are back at their
    // defaults, and the test starts with an empty log.
    void SetUp() override {
        previousSink_ =
            utils::set_log_sink([](int, const std::wstring& line) { logged().push_back(line); });
        set_source_factory(&factory);
        multiplexer_settings() = MultiplexerSettings();
        inst.hardwareMissing = false;
        inst.recordSource = L"live";
        Rebuild(1, 1);
    }
    // The sources are closed first, because players made by the factory point into its closed list
    // and the factory is destroyed with the fixture. InitCnt(1, 0) then leaves no module behind
    // for the next test.
    void TearDown() override {
        inst.CloseRecordSources();
        inst.InitCnt(1, 0);
        set_source_factory(nullptr);
        utils::set_log_sink(previousSink_);
    }
    // Fresh modules even when the counts are the current ones.
    void Rebuild(uint32_t groups, uint32_t count) {
        // Going through a count of 0 drops the old modules. Without this step InitCnt would return
        // early on equal counts and the settings of the previous test would survive. Pointers into
        // the old modules are no longer valid afterwards.
        inst.InitCnt(groups, 0);
        inst.InitCnt(groups, count);
        logged().clear();
    }
    // The module owns the player; the returned pointer is good only until the module gets another
    // source or is rebuilt. The player has 10 frames and, with nullptr as its last argument,
    // reports its closing nowhere.
    FakePlayer* GivePlayer(uint32_t module, std::wstring name = L"rec") {
        auto player = std::make_unique<FakePlayer>(L"dir", std::move(name), 10, 0, nullptr);
        FakePlayer* raw = player.get();
        // SetRecordSource also switches the module to the record source, which
        // SetModuleRecordPlayer does not.
        inst.modules[module].SetRecordSource(std::move(player));
        return raw;
    }

    Instrument& inst = instrument();
    FakeFactory factory;

  private:
    utils::LogSink previousSink_ = nullptr;
};

TEST_F(InstrumentTest, InitCntWithTheSameCountsKeepsTheModules) {
    inst.InitCnt(1, 0);
    inst.InitCnt(1, 1);
    const InstrumentModule* module = &inst.modules[0];
    inst.InitCnt(1, 1);
    // The unchanged address shows that the module was not built anew. The third call logs its own
    // entry and the "same as before" line, but no new channel counts.
    EXPECT_EQ(&inst.modules[0], module);
    EXPECT_EQ(logged(), (Lines{L"Instrument::InitCnt 1 0", L"InitChannelsCnt::InitCnt 4 4",
                               L"Instrument::InitCnt 1 1", L"InitChannelsCnt::InitCnt 4 4",
                               L"Instrument::InitCnt 1 1", L"Instrument::InitCnt same as before"}));

    // A group size of 0 counts as groups of one module.
    inst.InitCnt(0, 3);
    // With the group size raised to 1, module 2 gets group 2 / 1 = 2 and position 2 % 1 = 0.
    EXPECT_EQ(inst.groupSize, 1u);
    EXPECT_EQ(inst.modules[2].positionInGroup, 0);
    EXPECT_EQ(inst.modules[2].groupIndex, 2);
    EXPECT_EQ(inst.modules[2].index, 2);
}

// DC and tacho inputs exist on every module only while they are multiplexed.
TEST_F(InstrumentTest, ChannelCountsFollowTheMultiplexingOfDcAndTachoInputs) {
    multiplexer_settings().dcAndTachoMultiplexed = false;
    Rebuild(2, 4);
    // Four modules in groups of two: AC counts all of them, 4 x 4 = 16, while DC and tacho count
    // two, giving 2 x 4 = 8 and 2. Module 3 sits in group 3 / 2 = 1 at position 3 % 2 = 1.
    EXPECT_EQ(inst.GetAcChannelCount(), 16u);
    EXPECT_EQ(inst.GetDcChannelCount(), 8u);
    EXPECT_EQ(inst.GetTachoChannelCount(), 2u);
    EXPECT_EQ(r6600::meas_param_limits().maxDcChannels.load(), 8);
    EXPECT_EQ(r6600::meas_param_limits().moduleCount.load(), 2);
    EXPECT_EQ(inst.modules[3].positionInGroup, 1);
    EXPECT_EQ(inst.modules[3].groupIndex, 1);
    multiplexer_settings().dcAndTachoMultiplexed = true;
    // No Rebuild is needed here: the counts are worked out from the setting at the time of the
    // call.
    EXPECT_EQ(inst.GetDcChannelCount(), 16u);
    EXPECT_EQ(inst.GetTachoChannelCount(), 4u);
}

TEST_F(InstrumentTest, InputsPerModuleShrinkOnlyOnASingleModule) {
    struct Case {
        uint32_t modules;
        int32_t ac;
        int32_t dc;
        uint32_t acPerModule;
        uint32_t dcPerModule;
        uint8_t acTotal;
    };
    // The total is the count per module times the modules. One module accepts 2 and 3 as given;
    // two modules go back to 4 and 4, so the total is 8; and 0 and 5 are replaced by 4 and 4 even
    // on a single module.
    const Case cases[] = {
        {1, 2, 3, 2, 3, 2},
        {2, 2, 3, 4, 4, 8},
        {1, 0, 5, 4, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modules << " modules, " << c.ac << ", " << c.dc);
        Rebuild(1, c.modules);
        // The supply is switched on everywhere first, so that an input losing it in InitCnt can be
        // seen.
        for (InstrumentModule& module : inst.modules)
            for (r6600::AcSensorSettings& sensor : module.setup.acSensors)
                sensor.icp = true;
        InitChannelsCnt::InitCnt(c.ac, c.dc);
        EXPECT_EQ(inst.acPerModule, c.acPerModule);
        EXPECT_EQ(inst.dcPerModule, c.dcPerModule);
        EXPECT_EQ(r6600::meas_param_limits().maxAcChannels.load(), c.acTotal);
        for (const InstrumentModule& module : inst.modules) {
            // The modules keep the counts they were given, and lose the supply of the
            // inputs they lack.
            EXPECT_EQ(module.acCount, c.ac);
            EXPECT_EQ(module.dcCount, c.dc);
            // The supply follows the count as given, not acPerModule: with two modules and a count
            // of 2, inputs 2 and 3 lose it although acPerModule is 4, and a count of 0 takes it
            // from all four.
            for (int32_t k = 0; k < 4; ++k)
                EXPECT_EQ(module.setup.acSensors[k].icp, k < c.ac) << "input " << k;
        }
    }
    // The log shows the arguments as they were passed, before 0 and 5 are replaced.
    EXPECT_EQ(logged().back(), L"InitChannelsCnt::InitCnt 0 5");
}

TEST_F(InstrumentTest, GlobalIndexesFallBackToModuleZeroOrAnswerNone) {
    Rebuild(1, 2);
    // AC index 9 lies beyond the two modules: module 0, channel 1 for the sensor; none for
    // the per-channel records of the modules.
    EXPECT_EQ(inst.GetInputRecord(9), &inst.modules[0].setup.acSensors[1]);
    EXPECT_EQ(inst.GetInputRecordRaw(9), &inst.modules[0].setup.acSensors[1]);
    EXPECT_EQ(inst.GetChannelRecord(9), nullptr);
    EXPECT_EQ(inst.GetChannelOptions(9), nullptr);
    // Inside the range the same split applies: 6 is channel 2 of module 1, and DC index 5 below is
    // its channel 1.
    EXPECT_EQ(inst.GetChannelRecord(6), &inst.modules[1].setup.bearings[2]);
    EXPECT_EQ(inst.GetDcRecord(5), &inst.modules[1].setup.dcSensors[1]);
    EXPECT_EQ(inst.GetTachoRecord(1), &inst.modules[1].setup.tacho);
    // Index 2 is the first past the two modules. GetModule and GetStartMode answer null, whereas
    // GetBoardSettings falls back to module 0, so its callers cannot use the result to test
    // whether a module exists.
    EXPECT_EQ(inst.GetModule(2), nullptr);
    EXPECT_EQ(inst.GetStartMode(2), nullptr);
    EXPECT_EQ(inst.GetBoardSettings(2), &inst.modules[0].setup.trigger);

    // Setters ignore what lies outside.
    r6600::AcSensorSettings sensor;
    sensor.sensitivity = 55.0f;
    // Reading and writing differ here: GetInputRecord(9) reads module 0, input 1, but a write to 9
    // must not land there, so that input keeps its default of 100.
    inst.SetInputRecord(9, &sensor);
    inst.SetInputRecord(1, nullptr);
    EXPECT_EQ(inst.modules[0].setup.acSensors[1].sensitivity, 100.0f);
    inst.SetAllInputRecords(&sensor);
    EXPECT_EQ(inst.modules[1].setup.acSensors[3].sensitivity, 55.0f);

    // The chain of all setups, one block per module.
    inst.modules[1].setup.blockValue = 2.5;
    r6600::SensorSetupBlock chain;
    // The blocks come in module order, so the value set on module 1 is found at position 1.
    inst.GetSensorSetup(chain);
    ASSERT_EQ(chain.GetChain().size(), 2u);
    EXPECT_EQ(chain.GetChain()[1]->blockValue, 2.5);

    // With no modules there is no module 0 to fall back to either, and the lookups answer null.
    inst.InitCnt(1, 0);
    EXPECT_EQ(inst.GetModuleSetup(0), nullptr);
    EXPECT_EQ(inst.GetInputRecord(0), nullptr);
    EXPECT_EQ(inst.GetFirstInputRecord(), nullptr);
}

TEST_F(InstrumentTest, ARecordModuleAnswersFromItsPlayer) {
    Rebuild(1, 2);
    EXPECT_FALSE(inst.HasRecordModule());
    // A null player still makes this a record module: HasRecordModule goes by the source, not by
    // whether a player is present.
    inst.modules[1].SetRecordSource(nullptr);
    EXPECT_TRUE(inst.HasRecordModule());

    // Without its player the module has no records and no enabled input.
    EXPECT_EQ(inst.GetInputRecord(4), nullptr);
    EXPECT_EQ(inst.GetDcRecord(4), nullptr);
    EXPECT_EQ(inst.GetTachoRecord(1), nullptr);
    // The raw lookup bypasses the player and reaches the module's own setup, so it works even
    // while the redirected one answers null.
    EXPECT_EQ(inst.GetInputRecordRaw(4), &inst.modules[1].setup.acSensors[0]);
    EXPECT_FALSE(inst.IsInputEnabled(4));
    EXPECT_EQ(inst.modules[1].GetIcpFlags(), (std::array<uint8_t, 4>{0, 0, 0, 0}));

    FakePlayer* player = GivePlayer(1);
    EXPECT_EQ(inst.GetInputRecord(4), &player->ac[0]);
    EXPECT_EQ(inst.GetTachoRecord(1), &player->tacho);
    // Indexes 6 and 5 are inputs 2 and 1 of the record module and are answered from its player.
    // Index 1 belongs to module 0, which is still on the board.
    EXPECT_TRUE(inst.IsInputEnabled(6));
    EXPECT_FALSE(inst.IsInputEnabled(5));
    EXPECT_FALSE(inst.IsInputEnabled(8));  // beyond the modules
    EXPECT_TRUE(inst.IsInputEnabled(1));

    // Records written through the redirection land in the record, raw ones in the setup.
    r6600::AcSensorSettings sensor;
    sensor.sensitivity = 42.0f;
    inst.SetInputRecord(5, &sensor);
    EXPECT_EQ(player->ac[1].sensitivity, 42.0f);
    EXPECT_EQ(inst.modules[1].setup.acSensors[1].sensitivity, 100.0f);
    sensor.sensitivity = 43.0f;
    inst.SetInputRecordRaw(5, &sensor);
    EXPECT_EQ(inst.modules[1].setup.acSensors[1].sensitivity, 43.0f);
    EXPECT_EQ(player->ac[1].sensitivity, 42.0f);
    r6600::DcSensorSettings dc;
    dc.sensitivity = 7.0f;
    // With four DC inputs per module this is index 5, input 1 of module 1. Twice dcPerModule, used
    // below, is 8, the first index past both modules.
    inst.SetDcRecordRaw(inst.dcPerModule + 1, &dc);
    EXPECT_EQ(inst.modules[1].setup.dcSensors[1].sensitivity, 7.0f);
    inst.SetDcRecordRaw(2 * inst.dcPerModule, &dc);  // beyond the modules: ignored
    inst.SetDcRecordRaw(1, nullptr);
    r6600::TachoSensorSettings tacho;
    tacho.pulsesPerRevolution = 3.0;
    inst.SetTachoRecordRaw(1, &tacho);
    EXPECT_EQ(inst.modules[1].setup.tacho.pulsesPerRevolution, 3.0);
    EXPECT_NE(player->tacho.pulsesPerRevolution, 3.0);  // the record keeps its own
    inst.SetTachoRecordRaw(2, &tacho);                  // beyond the modules: ignored

    // Player queries.
    EXPECT_EQ(inst.FindRecordPlayer(), player);
    // The directory comes first, then the file name; both have to match in that order.
    EXPECT_TRUE(inst.FindRecordByFileNames(L"dir", L"rec"));
    EXPECT_FALSE(inst.FindRecordByFileNames(L"rec", L"dir"));
    // Module 0 is on the board and has no player, yet it does not stop the "all" queries from
    // answering true: just the record modules are asked.
    EXPECT_TRUE(inst.AllRecordSourcesAtStart());
    EXPECT_FALSE(inst.AnyRecordSourceRepositioned());
    player->readPosition = 100;
    player->atOpenedPosition = false;
    EXPECT_FALSE(inst.AllRecordSourcesAtStart());
    EXPECT_TRUE(inst.AnyRecordSourceRepositioned());
    EXPECT_FALSE(inst.AllRecordSourcesFinished());
    player->finished = true;
    EXPECT_TRUE(inst.AllRecordSourcesFinished());
    inst.SetPlayerPosition(7);
    EXPECT_EQ(player->position, 7);
}

// Only modules that play a record take part: a player held by a module of another source
// is neither asked nor moved.
TEST_F(InstrumentTest, PlayerPositionReachesOnlyTheModulesPlayingARecord) {
    Rebuild(1, 3);
    auto held = std::make_unique<FakePlayer>(L"dir", L"held", 10, 0, nullptr);
    FakePlayer* idle = held.get();
    // This stores the player without changing the source of the module, which gives the case of a
    // player that is held but not played.
    inst.SetModuleRecordPlayer(0, std::move(held));
    ASSERT_NE(inst.modules[0].sourceType, InstrumentModule::kSourceRecord);
    FakePlayer* first = GivePlayer(1, L"a");
    FakePlayer* second = GivePlayer(2, L"b");

    // The held player alone reports a moved position, and the answer must stay false. One playing
    // module, second, is then enough to turn it true.
    idle->atOpenedPosition = false;
    EXPECT_FALSE(inst.AnyRecordSourceRepositioned());
    second->atOpenedPosition = false;
    EXPECT_TRUE(inst.AnyRecordSourceRepositioned());

    inst.SetPlayerPosition(1234);
    EXPECT_EQ(first->position, 1234);
    EXPECT_EQ(second->position, 1234);
    // -1 is the position the fake starts with, so the held player was never moved.
    EXPECT_EQ(idle->position, -1);
}

TEST_F(InstrumentTest, ARecordOpensForTheModuleItWasMadeOn) {
    // The pairs are the frame count and the module the record was made on: "two" has 10 frames and
    // belongs to module 1, "empty" has none.
    factory.records = {{L"two", {10, 1}}, {L"empty", {0, 0}}};
    Rebuild(1, 2);
    ASSERT_TRUE(inst.OpenRecordSource(L"dir", L"two", 1));
    // Every module switches to the record source, but only the one the record was made on gets the
    // player. Module 0 is left without one.
    EXPECT_EQ(inst.modules[0].sourceType, InstrumentModule::kSourceRecord);
    EXPECT_EQ(inst.modules[0].recordPlayer, nullptr);
    ASSERT_NE(inst.modules[1].recordPlayer, nullptr);
    EXPECT_EQ(inst.GetSourceName(), L"two");

    // A record without frames or one that cannot be opened leaves every module on the
    // board, and the previous player is closed.
    EXPECT_FALSE(inst.OpenRecordSource(L"dir", L"empty", 1));
    // "two" is closed when the next record is requested. "empty" was opened, found to have no
    // frames and closed again, so it appears here as well, after "two".
    EXPECT_EQ(factory.closed, (Lines{L"two", L"empty"}));
    EXPECT_FALSE(inst.OpenRecordSource(L"dir", L"missing", 1));
    for (const InstrumentModule& module : inst.modules)
        EXPECT_EQ(module.sourceType, InstrumentModule::kSourceHardware);

    // A single module plays any record; without a factory nothing opens.
    Rebuild(1, 1);
    // "two" was made on module 1, but with one module the match is waived and module 0 plays it.
    EXPECT_TRUE(inst.OpenRecordSource(L"dir", L"two", 1));
    EXPECT_NE(inst.modules[0].recordPlayer, nullptr);
    set_source_factory(nullptr);
    // The failed call also takes away the player opened just before, so no record module remains.
    EXPECT_FALSE(inst.OpenRecordSource(L"dir", L"two", 1));
    EXPECT_FALSE(inst.HasRecordModule());
}

TEST_F(InstrumentTest, TheSourceNameFollowsModuleZero) {
    factory.wavFiles = {L"a.wav"};
    Rebuild(1, 2);
    EXPECT_EQ(inst.GetSourceName(), L"Live");
    // The instrument's own input is shown in the chosen language.
    const std::wstring translated = L"Živě";
    // Redirect gets the address of a local string and the text object is shared, so the default
    // has to be put back before translated goes out of scope.
    r6600::param_text::SignalSource::Live().Redirect(&translated);
    EXPECT_EQ(inst.GetSourceName(), translated);
    r6600::param_text::SignalSource::Live().Redirect(
        &r6600::param_text::SignalSource::Live().GetDefault());

    inst.SetAllDemo(L"demo1.txt");
    EXPECT_EQ(inst.GetSourceName(), L"demo1.txt");
    inst.SetAllGenerator(L"sweep");
    EXPECT_EQ(inst.GetSourceName(), L"sweep");
    ASSERT_TRUE(inst.OpenWavSource(L"a.wav"));
    // The instrument owns the reader and module 0 only points to it. Module 1 is not touched by
    // the WAV file and stays on the generator.
    EXPECT_EQ(inst.modules[0].wavReader, inst.wavReader.get());
    EXPECT_EQ(inst.modules[1].sourceType, InstrumentModule::kSourceGenerator);
    EXPECT_EQ(inst.GetSourceName(), L"a.wav");
    inst.SetAllSoundCard();
    // Changing the source releases the reader, so a pointer to it must not be kept across the
    // call.
    EXPECT_EQ(inst.wavReader, nullptr);
    EXPECT_EQ(inst.GetSourceName(), L"Sound Card");
    inst.SetAllMath();
    EXPECT_EQ(inst.GetSourceName(), L"Math");
    inst.modules[0].sourceType = 9;
    EXPECT_EQ(inst.GetSourceName(), L"???");
    // A record player anywhere names the source.
    GivePlayer(1, L"run-up");
    EXPECT_EQ(inst.GetSourceName(), L"run-up");
}

TEST_F(InstrumentTest, SignalSourcesComeFromTheSettings) {
    factory.wavFiles = {L"a.wav"};
    Rebuild(1, 3);
    SignalSourceSettings settings;
    // Entry i configures module i and holds the source number, the file name and the sound card
    // id. Here 2 selects the demo, 5 the sound card and 6 the math source.
    settings.modules = {{2, L"demo1.txt", 0}, {5, L"", 3}, {6, L"", 0}};
    inst.ConfigureSignalSources(settings);
    EXPECT_EQ(inst.modules[0].sourceType, InstrumentModule::kSourceDemo);
    EXPECT_EQ(inst.modules[0].name, L"demo1.txt");
    EXPECT_EQ(inst.modules[1].sourceType, InstrumentModule::kSourceSoundCard);
    EXPECT_EQ(inst.modules[1].soundCardId, 3);
    EXPECT_EQ(inst.modules[2].sourceType, InstrumentModule::kSourceMath);

    // A WAV file that is missing leaves every module on the board.
    settings.modules = {{4, L"missing.wav", 0}};
    // The sources set up by the previous call are undone as well: modules 1 and 2 have no entry
    // now and return to the board with module 0.
    inst.ConfigureSignalSources(settings);
    for (const InstrumentModule& module : inst.modules)
        EXPECT_EQ(module.sourceType, InstrumentModule::kSourceHardware);
    settings.modules = {{4, L"a.wav", 0}, {7, L"", 0}};
    inst.ConfigureSignalSources(settings);
    EXPECT_EQ(inst.modules[0].sourceType, InstrumentModule::kSourceWav);
    EXPECT_EQ(inst.modules[1].sourceType, InstrumentModule::kSourceHardware);

    // A record named on the command line wins over the settings.
    factory.records = {{L"b", {5, 0}}, {L"c", {5, 0}}};
    // The settings still name a.wav for module 0, which opened a moment ago, so the result shows
    // the precedence and not a fallback.
    settings.commandLineRecord = L"c";
    inst.ConfigureSignalSources(settings);
    EXPECT_EQ(inst.GetSourceName(), L"c");
}

TEST_F(InstrumentTest, WithoutABoardTheFirstRecordThatOpensIsReplayed) {
    factory.records = {{L"b", {5, 0}}, {L"c", {5, 0}}};
    SignalSourceSettings settings;
    settings.recordsDir = L"records";
    settings.listRecords = [] { return std::vector<std::wstring>{L"a", L"b", L"c"}; };

    // With a board the records are not looked at.
    inst.ConfigureSignalSources(settings);
    EXPECT_TRUE(factory.tried.empty());

    inst.hardwareMissing = true;
    inst.ConfigureSignalSources(settings);
    // The search ends at the first success: "a" is unknown to the factory, "b" opens, and "c" is
    // not tried. The "live" that SetUp put in recordSource is not tried as a record name.
    EXPECT_EQ(factory.tried, (Lines{L"a", L"b"}));
    EXPECT_EQ(inst.GetSourceName(), L"b");
    EXPECT_EQ(inst.modules[0].recordPlayer->GetDirectory(), L"records");

    // The record of the last session comes first.
    factory.tried.clear();
    // "c" is last in the list but is tried first now, and since it opens, the list is not walked
    // at all.
    inst.recordSource = L"c";
    inst.ConfigureSignalSources(settings);
    EXPECT_EQ(factory.tried, (Lines{L"c"}));

    // A module that is configured to another source needs no record.
    factory.tried.clear();
    // The board is still marked as missing, but the one module has a demo source, so there is
    // nothing a record would have to replace.
    settings.modules = {{2, L"demo1.txt", 0}};
    inst.ConfigureSignalSources(settings);
    EXPECT_TRUE(factory.tried.empty());
}

TEST_F(InstrumentTest, TachoPulsesMustBeAWholeCount) {
    Rebuild(1, 2);
    // The second column is 1 where the value must be refused. Zero passes, and so does 4294967296,
    // which is 2^32, while 5e9 is over the limit. NaN and infinity count as invalid too.
    const double cases[][2] = {
        {1.0, 0},
        {60.0, 0},
        {0.0, 0},
        {4294967296.0, 0},
        {1.5, 1},
        {-1.0, 1},
        {5e9, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1},
        {std::numeric_limits<double>::infinity(), 1},
    };
    for (const auto& c : cases) {
        inst.modules[1].setup.tacho.pulsesPerRevolution = c[0];
        EXPECT_EQ(inst.HasInvalidTachoPulses(), c[1] != 0) << c[0];
    }
    // A record module without its player has no tacho to check.
    inst.modules[1].SetRecordSource(nullptr);
    EXPECT_FALSE(inst.HasInvalidTachoPulses());
    GivePlayer(1)->tacho.pulsesPerRevolution = 2.25;
    EXPECT_TRUE(inst.HasInvalidTachoPulses());
}

TEST_F(InstrumentTest, IcpSnapshotsTellWhichBoardsNeedTheirSettingsAgain) {
    Rebuild(1, 2);
    // Before the first snapshot a module counts as changed, so its board gets the settings at
    // least once.
    EXPECT_TRUE(inst.modules[0].IcpChanged());
    inst.SaveIcpSnapshots();
    EXPECT_FALSE(inst.modules[0].IcpChanged());
    // One flipped input marks its own module and leaves module 0 unchanged.
    inst.modules[1].setup.acSensors[2].icp = !inst.modules[1].setup.acSensors[2].icp;
    EXPECT_FALSE(inst.modules[0].IcpChanged());
    EXPECT_TRUE(inst.modules[1].IcpChanged());
    // Without its snapshot, module 0 counts as changed again although its values are the same.
    inst.DiscardIcpSnapshots();
    EXPECT_TRUE(inst.modules[0].IcpChanged());

    for (InstrumentModule& module : inst.modules)
        for (r6600::AcSensorSettings& sensor : module.setup.acSensors)
            sensor.icp = false;
    EXPECT_FALSE(inst.AnyIcpOn());
    inst.modules[1].setup.acSensors[3].icp = true;
    EXPECT_TRUE(inst.AnyIcpOn());
}

TEST_F(InstrumentTest, DialogsCompareAllChannelsAndApplyOnlyEditedFields) {
    Rebuild(1, 2);
    inst.modules[1].setup.acSensors[3].sensitivity = 50.0f;
    MultiEditMarks state;
    // Field ids up to 100 are used below, so the marks need 101 entries.
    state.Resize(101);
    // A field is mixed when the channels disagree on it. Field 68 is the sensitivity: the last
    // input has 50 and the others keep 100.
    inst.CompareInputRecords(state);
    EXPECT_TRUE(state.IsMixed(68));
    EXPECT_FALSE(state.IsMixed(67));
    EXPECT_FALSE(state.IsMixed(64));

    r6600::AcSensorSettings edited;
    edited.sensitivity = 10.0f;
    // This differs from the channels but is not marked as changed, so applying must leave their
    // supply on.
    edited.icp = false;
    state.MarkChanged(68);
    inst.ApplyInputRecords(edited, state);
    for (uint32_t a = 0; a < 8; ++a) {
        EXPECT_EQ(inst.GetInputRecord(a)->sensitivity, 10.0f);
        EXPECT_TRUE(inst.GetInputRecord(a)->icp);
    }

    // Tacho inputs, one per module.
    inst.modules[0].setup.tacho.minimumSpeed = 2.0;
    state.Resize(101);
    inst.CompareTachoRecords(state);
    EXPECT_TRUE(state.IsMixed(75));
    EXPECT_FALSE(state.IsMixed(73));
    r6600::TachoSensorSettings tacho;
    tacho.pulsesPerRevolution = 3.0;
    tacho.minimumSpeed = 9.0;
    // Field 73 is the pulse count and 75 the minimum speed. Only 73 is marked, so the 9.0 in the
    // edited record is dropped and module 0 keeps 2.0.
    state.MarkChanged(73);
    inst.ApplyTachoRecords(tacho, state);
    EXPECT_EQ(inst.modules[1].setup.tacho.pulsesPerRevolution, 3.0);
    EXPECT_EQ(inst.modules[0].setup.tacho.minimumSpeed, 2.0);

    // Applied options and channel records count as the same in all channels afterwards.
    r6600::ChannelOption options;
    options.option2 = 3;
    state.Resize(101);
    state.MarkChanged(90);
    inst.ApplyChannelOptions(options, state);
    EXPECT_EQ(inst.GetChannelOptions(7)->option2, 3);
    EXPECT_EQ(inst.GetChannelOptions(7)->option1, 0);
    EXPECT_FALSE(state.IsChanged(90));
    EXPECT_FALSE(state.IsMixed(89));

    // A channel whose bearing is given by its geometry takes the edited geometry even
    // when the bearing choice was not edited.
    r6600::ChannelBearing bearing;
    bearing.bearing.rollingElements = 9.0;
    // Channel 2 alone is set to the geometry option. It therefore takes the 9 rolling elements,
    // while channel 3 keeps its 1; the marked field 92, outerRaceRotates, reaches both.
    inst.GetChannelRecord(2)->bearingOption = r6600::ChannelBearing::kOptionGeometry;
    state.Resize(101);
    state.MarkChanged(92);
    bearing.outerRaceRotates = 1;
    inst.ApplyChannelRecords(bearing, state);
    EXPECT_EQ(inst.GetChannelRecord(2)->bearing.rollingElements, 9.0);
    EXPECT_EQ(inst.GetChannelRecord(3)->bearing.rollingElements, 1.0);
    EXPECT_EQ(inst.GetChannelRecord(3)->outerRaceRotates, 1);
    // The marks are reset by the apply, not compared anew: channels 2 and 3 still differ in
    // rolling elements, 9 against 1, and yet no field shows as mixed.
    for (uint32_t id = 91; id <= 100; ++id)
        EXPECT_FALSE(state.IsMixed(id)) << id;
}

TEST_F(InstrumentTest, RunTimeSettingsReachEveryModule) {
    Rebuild(1, 2);
    // Pairs of trigger mode and expected start mode. Modes outside 1 to 5, here 0 and 9, give
    // start mode 2.
    const int32_t triggerToStart[][2] = {{1, 5}, {2, 4}, {3, 3}, {4, 7}, {5, 1}, {0, 2}, {9, 2}};
    for (const auto& c : triggerToStart) {
        inst.modules[1].setup.trigger.triggerMode = c[0];
        inst.SetModulesStartModeFromTrigger();
        EXPECT_EQ(*inst.GetStartMode(1), c[1]) << c[0];
    }
    inst.modules[0].setup.trigger.trigger = 1;
    // The start mode is taken from each module's own trigger field, so module 1 gets 0 although
    // module 0 has 1.
    inst.SetModulesStartModeFromBoard();
    EXPECT_EQ(inst.modules[0].startMode, 1);
    EXPECT_EQ(inst.modules[1].startMode, 0);

    // A level trigger on one input cannot start several modules.
    inst.modules[0].setup.trigger.triggerMode = 3;
    // Mode 3 is the level trigger. With two modules it is reset to 0 in the stored setup as well
    // as in the run settings, so the user's choice is not kept for later.
    inst.UpdateModules();
    EXPECT_EQ(inst.GetRunBoard(0)->triggerMode, 0);
    EXPECT_EQ(inst.modules[0].setup.trigger.triggerMode, 0);
    EXPECT_EQ(inst.modules[0].startMode, 0);

    // Channel 6 is global: 6 / 4 picks module 1, and 6 % 4 = 2 is its threshold channel. Module 0
    // does not get the level trigger.
    inst.SetModuleTrigger(0.25f, 6);
    EXPECT_EQ(inst.GetRunBoard(1)->triggerMode, 3);
    EXPECT_EQ(inst.GetRunBoard(1)->thresholdChannel, 2);
    EXPECT_EQ(inst.GetRunBoard(1)->thresholdLevel, 0.25f);
    EXPECT_EQ(inst.GetRunBoard(0)->triggerMode, 0);

    Rebuild(1, 1);
    inst.modules[0].setup.trigger.triggerMode = 3;
    // With a single module the input and the started module are the same, so the level trigger
    // stays.
    inst.UpdateModules();
    EXPECT_EQ(inst.GetRunBoard(0)->triggerMode, 3);

    // A set's speed information: the speed's double in the first two words, whether it is
    // given in the third; the set's roller diameter as it is.
    Rebuild(1, 2);
    inst.SetModulesSpeedInfo(12.5, true);
    for (const InstrumentModule& m : inst.modules) {
        // Joining the two words again in memory order checks the value without depending on which
        // half of the double comes first.
        EXPECT_EQ(std::bit_cast<double>(std::array<int32_t, 2>{m.speedInfo[0], m.speedInfo[1]}),
                  12.5);
        EXPECT_EQ(m.speedInfo[2], 1);
        EXPECT_EQ(m.speedInfo[3], 0);
        EXPECT_EQ(m.GetNominalSpeed(), 12.5);
    }
    // Only a speed above 0 stands in for a missing measured one.
    for (const double given : {-3.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        // Infinity is above 0 too and still yields 0, so the speed must also be finite.
        inst.SetModulesSpeedInfo(given, true);
        EXPECT_EQ(inst.modules[0].GetNominalSpeed(), 0.0) << given;
    }
    // The online unit's: each module's default speed of its settings block, the last two
    // words 0.
    inst.modules[0].setup.blockValue = 20.0;
    inst.modules[1].setup.blockValue = 0.0;
    // All four words are filled first, so that any word ResetSpeedInfo failed to write would show.
    // A default speed of 0.0 has two zero words, which makes module 1 all zeros.
    inst.SetModulesSpeedInfo(1, 2, 3, 4);
    inst.ResetSpeedInfo();
    EXPECT_EQ(inst.modules[0].GetNominalSpeed(), 20.0);
    EXPECT_EQ(inst.modules[1].GetNominalSpeed(), 0.0);
    EXPECT_EQ(inst.modules[1].speedInfo, (std::array<int32_t, 4>{0, 0, 0, 0}));
    const r6600::ValueWithUnit diameter(0.3, r6600::kUnitMetre);
    inst.SetModulesSetInfo(diameter);
    EXPECT_EQ(inst.modules[1].setInfo.GetValue(), 0.3);

    // The run flag and the analyser's speed block go into every module, each its own copy.
    inst.SetModulesRunFlag(1);
    EXPECT_EQ(inst.GetRunBoard(0)->trigger, 1);
    EXPECT_EQ(inst.GetRunBoard(1)->trigger, 1);
    inst.SetModulesRunFlag(0);
    EXPECT_EQ(inst.GetRunBoard(1)->trigger, 0);
    const std::unique_ptr<r6600::SpeedSourceParam> block =
        r6600::SpeedSourceParam::Create(r6600::SpeedSourceTacho);
    // The caller keeps its block. Each module holds a copy that is equal in content but has its
    // own address, so changing one cannot affect another. A null block, passed below, clears the
    // copies.
    inst.SetModulesSpeedBlock(block.get());
    for (const InstrumentModule& m : inst.modules) {
        ASSERT_NE(m.setup.speedSource, nullptr);
        EXPECT_NE(m.setup.speedSource.get(), block.get());
        EXPECT_TRUE(m.setup.speedSource->Equals(*block));
    }
    EXPECT_NE(inst.modules[0].setup.speedSource.get(), inst.modules[1].setup.speedSource.get());
    inst.SetModulesSpeedBlock(nullptr);
    EXPECT_EQ(inst.modules[0].setup.speedSource, nullptr);
}

TEST_F(InstrumentTest, TheVibrationChannelPrefersVelocityOverDisplacement) {
    Rebuild(1, 2);
    r6600::AcSensorSettings* sensors = inst.modules[1].setup.acSensors.data();
    sensors[0].unit = r6600::kUnitAmpere;
    sensors[1].unit = r6600::kUnitMicrometre;
    sensors[2].unit = r6600::kUnitGAcceleration;
    sensors[3].unit = r6600::kUnitAmpere;
    EXPECT_TRUE(inst.IsCurrentChannel(4));
    EXPECT_FALSE(inst.IsCurrentChannel(6));
    // Index 7 only picks the module; the answer is again a global index. The acceleration on input
    // 2 yields velocity and wins over the displacement on input 1, although that comes earlier.
    EXPECT_EQ(inst.FindVibrationChannelOfModule(7), 6u);
    int32_t order = -9;
    int32_t kind = -9;
    // Kind 0 is velocity, reached from acceleration by one integration, hence order 1. The
    // micrometre channel 5 gives kind 1 with order 0, as it already is a displacement. The presets
    // of -9 show that both outputs are written.
    ASSERT_TRUE(inst.GetVibrationKind(6, order, kind));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(order, 1);
    ASSERT_TRUE(inst.GetVibrationKind(5, order, kind));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(order, 0);
    // A current channel has no vibration kind; the return value says so, and the outputs should
    // not be read.
    EXPECT_FALSE(inst.GetVibrationKind(4, order, kind));

    sensors[2].unit = r6600::kUnitAmpere;
    EXPECT_EQ(inst.FindVibrationChannelOfModule(4), 5u);
    sensors[1].unit = r6600::kUnitAmpere;
    // Once all four inputs measure current there is no index to return, so the call throws and
    // callers must be ready for that.
    EXPECT_THROW(inst.FindVibrationChannelOfModule(4), std::runtime_error);
}

TEST_F(InstrumentTest, ADefinitionsChannelsGiveItsUnitsAndIntegration) {
    Rebuild(1, 2);
    r6600::DataCellTypeParam definition;  // an overall value in mm/s on input 0
    *definition.GetFirstChannelPtr() = 5;
    EXPECT_EQ(inst.GetDefinitionChannelCount(definition), 8u);
    // The first channel of the definition, 5, is global: module 5 / 4 = 1, channel 5 % 4 = 1. The
    // options and units below are found by the same split.
    EXPECT_EQ(inst.GetModuleOfDefinition(definition), &inst.modules[1]);
    EXPECT_EQ(inst.GetChannelOptionsOfDefinition(definition),
              &inst.modules[1].setup.channelOptions[1]);
    inst.modules[1].setup.acSensors[1].unit = r6600::kUnitGAcceleration;
    const std::vector<const r6600::Unit*> units = inst.GetDefinitionUnits(definition);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(*units[0], r6600::kUnitGAcceleration);
    // The definition is in mm/s and its input measures acceleration, so one integration is needed.
    EXPECT_EQ(inst.GetDefinitionIntegrationOrder(definition), 1);
    // Without a record there is no unit to integrate from.
    inst.modules[1].SetRecordSource(nullptr);
    EXPECT_EQ(inst.GetDefinitionIntegrationOrder(definition), 0);
    *definition.GetFirstChannelPtr() = 9;
    EXPECT_EQ(inst.GetModuleOfDefinition(definition), nullptr);
}

TEST_F(InstrumentTest, TheChannelSetupDescribesTheInstrument) {
    InstrumentGlobals& globals = instrument_globals();
    // The globals are shared by the whole program. They are restored right after both setups are
    // built and before the first check, so a failing ASSERT cannot leave them altered for other
    // tests.
    const InstrumentGlobals saved = globals;
    globals.frequencyUnit = 24;  // CPM
    globals.speedUnit = 14;      // RPM
    globals.precisionParams = 5;
    globals.unitsType = 1;
    Rebuild(2, 2);
    inst.modules[1].setup.tacho.minimumSpeed = 0.75;

    const auto online = inst.GetChannelSetup(true);
    const auto setup = inst.GetChannelSetup(false);
    globals = saved;
    EXPECT_EQ(online->Context, 3);
    EXPECT_EQ(setup->Context, 4);
    EXPECT_EQ(setup->UnitSystem, 1);
    ASSERT_EQ(setup->AcInputs.size(), 8u);
    // The setup points at the module's own sensor records instead of copying them, so it must not
    // be used after the modules are rebuilt.
    EXPECT_EQ(setup->AcInputs[5], &inst.modules[1].setup.acSensors[1]);
    EXPECT_EQ(setup->DcInputs.size(), 8u);
    ASSERT_EQ(setup->Boards.size(), 2u);
    // This is the tacho's minimum speed of module 1, as set above.
    EXPECT_EQ(setup->Boards[1]->capability, 0.75);
    EXPECT_EQ(setup->NumberFormat.digits, 5);
    // CPM counts cycles per minute, so one hertz is 60 of them.
    EXPECT_EQ(setup->FrequencyScale.factor, 60.0);
    EXPECT_EQ(*setup->FrequencyScale.unitText, L"CPM");
    EXPECT_EQ(*setup->OrderScale.unitText, L"RPM");
    EXPECT_EQ(setup->SpeedUnit, r6600::kUnitRpm);
    EXPECT_EQ(setup->VelocityUnit, r6600::kUnitIps);
    EXPECT_EQ(setup->ChannelNaming, 0);
    EXPECT_EQ(setup->BoardLimitA, 4194304);
    EXPECT_EQ(setup->BoardLimitB, 8);
    EXPECT_EQ(setup->BoardCount, 2);
}

// A plain TEST, since the default sensors need neither the instrument nor the fixture. The first
// three inputs have no supply and a sensitivity of 10; the fourth has its supply on and 100.
TEST(McaSensors, StartAsThreeCurrentClampsAndAnAccelerometer) {
    const auto sensors = default_mca_sensors();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(sensors[i].icp);
        EXPECT_EQ(sensors[i].sensitivity, 10.0f);
        EXPECT_EQ(sensors[i].unit.GetType(), 23);
    }
    EXPECT_TRUE(sensors[3].icp);
    EXPECT_EQ(sensors[3].sensitivity, 100.0f);
    EXPECT_EQ(sensors[3].unit.GetType(), 8);
}

}  // namespace
