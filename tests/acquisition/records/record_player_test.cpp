// The record player: header placement, the replay position through readings, seeks and
// loop modes, refused record geometry and names, the sensor-record copy and the channel
// scales of the preview strip.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "acquisition/records/record_player.h"
#include "record_fixture.h"
#include "texts/unit_factors.h"

namespace {

using records::PreviewChannel;
using records::RecordPlayer;
using test::RecordShape;

class RecordPlayerTest : public ::testing::Test {
  protected:
    bool Make(const RecordShape& shape, const std::string& name = "rec") {
        return test::make_record(dir_.path(), name, shape);
    }
    bool OpenPlayer(RecordPlayer& player, const std::string& name = "rec", bool preview = false) {
        return player.Open(dir_.Wide(""), std::wstring(name.begin(), name.end()), preview);
    }
    // Frame n of the record's "data" as python3 wrote it.
    std::string FrameBytes(const RecordShape& shape, int64_t n) {
        const std::string data = test::read_bytes(dir_ / "rec" / "data");
        const auto bytes = static_cast<size_t>(test::format_of(shape).GetFrameBytes());
        return data.substr(static_cast<size_t>(n) * bytes, bytes);
    }
    std::string ReadOne(RecordPlayer& player, const RecordShape& shape) {
        std::string frame(static_cast<size_t>(test::format_of(shape).GetFrameBytes()), '\0');
        if (!player.ReadFrame(reinterpret_cast<uint8_t*>(frame.data()),
                              static_cast<int32_t>(frame.size())))
            return "read failed";
        return frame;
    }

    test::TempDir dir_;
};

TEST_F(RecordPlayerTest, OpenFindsTheHeaderOnEitherSideOfTheRows) {
    for (bool first : {false, true}) {
        SCOPED_TRACE(first ? "header first" : "header last");
        RecordShape shape;
        shape.headerFirst = first;
        shape.board = 1;
        const std::string name = first ? "first" : "last";
        ASSERT_TRUE(Make(shape, name));
        RecordPlayer player;
        ASSERT_TRUE(OpenPlayer(player, name));
        EXPECT_EQ(player.IsHeaderInFront(), first);
        EXPECT_EQ(player.GetFrameCount(), shape.frames);
        EXPECT_EQ(player.GetLastFrame(), shape.frames - 1);
        EXPECT_EQ(player.GetModuleNumber(), 1);
        EXPECT_TRUE(player.IsPositionSet());
        EXPECT_TRUE(player.IsAtStart());
        // 8 x 64 samples at 65536 Hz.
        EXPECT_EQ(player.GetDurationTicks(), shape.frames * 78125);
    }
}

TEST_F(RecordPlayerTest, ReadingStartsBackFromThePositionAndKeepsItsStart) {
    RecordShape shape;
    ASSERT_TRUE(Make(shape));
    RecordPlayer player;
    ASSERT_TRUE(OpenPlayer(player));
    player.Seek(2);
    ASSERT_TRUE(player.StartReading(3));
    EXPECT_EQ(player.GetStartPosition(), 2);
    EXPECT_EQ(player.GetPosition(), 0);
    EXPECT_FALSE(player.IsPositionSet());
    EXPECT_EQ(ReadOne(player, shape), FrameBytes(shape, 0));
    player.AdvanceFrame();
    EXPECT_EQ(ReadOne(player, shape), FrameBytes(shape, 1));

    // A seek during the reading changes nothing.
    player.Seek(4);
    EXPECT_EQ(player.GetPosition(), 1);
    EXPECT_EQ(ReadOne(player, shape), FrameBytes(shape, 2));

    // Past the last frame the position wraps to 0; the stream rewinds on request.
    for (int i = 0; i < 4; ++i)
        player.AdvanceFrame();
    EXPECT_EQ(player.GetPosition(), 5);
    player.AdvanceFrame();
    EXPECT_EQ(player.GetPosition(), 0);
    ASSERT_TRUE(player.Rewind());
    EXPECT_EQ(ReadOne(player, shape), FrameBytes(shape, 0));
    player.StopReading();
    EXPECT_TRUE(player.IsIdle());
    player.Seek(4);
    EXPECT_EQ(player.GetPosition(), 4);
    EXPECT_EQ(player.GetPositionTicks(), 4 * 78125);
}

TEST_F(RecordPlayerTest, LoopModesChooseWhereAnUnsetPositionStarts) {
    RecordShape shape;
    ASSERT_TRUE(Make(shape));
    struct Case {
        int32_t mode;
        int64_t start;
    };
    // The first reading starts at 3 and stops at 4; the second starts without a seek.
    for (const Case c : {Case{0, 4}, Case{1, 0}, Case{2, 3}}) {
        SCOPED_TRACE(c.mode);
        RecordPlayer player;
        ASSERT_TRUE(OpenPlayer(player));
        player.SetLoopMode(c.mode);
        player.Seek(3);
        ASSERT_TRUE(player.StartReading(0));
        player.AdvanceFrame();
        player.StopReading();
        ASSERT_TRUE(player.StartReading(0));
        EXPECT_EQ(player.GetPosition(), c.start);
        EXPECT_EQ(ReadOne(player, shape), FrameBytes(shape, c.start));
        player.StopReading();
    }
    // A reading asked to start at the last frame starts at the first.
    RecordPlayer player;
    ASSERT_TRUE(OpenPlayer(player));
    player.Seek(100);
    EXPECT_EQ(player.GetPosition(), 5);
    ASSERT_TRUE(player.StartReading(0));
    EXPECT_EQ(player.GetStartPosition(), 0);
    EXPECT_EQ(ReadOne(player, shape), FrameBytes(shape, 0));
}

TEST_F(RecordPlayerTest, EmptyDataIsARecordOfNoFrames) {
    RecordShape shape;
    shape.frames = 0;
    ASSERT_TRUE(Make(shape));
    RecordPlayer player;
    ASSERT_TRUE(OpenPlayer(player, "rec", true));
    EXPECT_EQ(player.GetLastFrame(), -1);
    EXPECT_FALSE(player.IsHeaderInFront());
    EXPECT_EQ(player.GetPreview().GetErrorText(), L"no data");
    player.Seek(3);
    EXPECT_EQ(player.GetPosition(), -1);
    ASSERT_TRUE(player.StartReading(0));
    EXPECT_EQ(player.GetPosition(), 0);
    EXPECT_EQ(ReadOne(player, shape), "read failed");
}

TEST_F(RecordPlayerTest, RefusesFramesThatCannotBeDecodedAndNamesOutsideTheDirectory) {
    struct Case {
        const char* what;
        void (*edit)(r6600::RecordingFormat&);
    };
    const Case cases[] = {
        {"rate 0", [](r6600::RecordingFormat& f) { f.selection.sampleRate = 0; }},
        {"rate -1", [](r6600::RecordingFormat& f) { f.selection.sampleRate = -1; }},
        {"block length -1", [](r6600::RecordingFormat& f) { f.blockLength = -1; }},
        {"block length 0", [](r6600::RecordingFormat& f) { f.blockLength = 0; }},
        {"block length 65537", [](r6600::RecordingFormat& f) { f.blockLength = 65537; }},
        {"frame header 8", [](r6600::RecordingFormat& f) { f.frameHeaderBytes = 8; }},
    };
    RecordShape shape;
    ASSERT_TRUE(Make(shape));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Make(shape, c.what));
        test::edit_record_format(dir_.path(), c.what, c.edit);
        RecordPlayer player;
        EXPECT_FALSE(OpenPlayer(player, c.what, true));
        EXPECT_FALSE(player.IsOpen());
        EXPECT_EQ(player.GetLastFrame(), -1);
    }
    // Names from the settings are joined to the records directory: one plain component.
    test::fs::create_directories(dir_ / "sub");
    ASSERT_TRUE(test::make_record(dir_ / "sub", "inner", shape));
    RecordPlayer player;
    for (const char* name : {"sub/inner", "..", "", "../rec"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(OpenPlayer(player, name));
    }
    EXPECT_TRUE(OpenPlayer(player, "rec"));

    // Opened through the recorder's interface, the player refuses the same with its code.
    r6600::ProjectRecorder& recorder = player;
    EXPECT_EQ(recorder.Open(dir_.Wide(""), L"rate 0"), r6600::ValidityError);
    EXPECT_EQ(recorder.Open(dir_.Wide(""), L".."), r6600::InvalidName);
    EXPECT_EQ(recorder.Open(dir_.Wide(""), L"rec"), r6600::NoError);
    EXPECT_EQ(player.GetLastFrame(), shape.frames - 1);
}

TEST_F(RecordPlayerTest, SensorRecordsChangeOnlyTheCopy) {
    RecordShape shape;
    ASSERT_TRUE(Make(shape));
    RecordPlayer player;
    ASSERT_TRUE(OpenPlayer(player));
    r6600::AcSensorSettings ac;
    ac.sensitivity = 10.0f;
    player.SetChannelSensor(1, &ac);
    player.SetChannelSensor(4, &ac);
    player.SetChannelSensor(0, nullptr);
    EXPECT_EQ(player.GetChannelSensor(1).sensitivity, 10.0f);
    EXPECT_EQ(player.GetChannelSensor(0).sensitivity, 100.0f);
    EXPECT_EQ(&player.GetChannelSensor(7), &player.GetChannelSensor(0));
    EXPECT_EQ(player.GetRecordedFormat().acSensors[1].sensitivity, 100.0f);
    EXPECT_EQ(player.GetInputRecord(1)->sensitivity, 10.0f);
    EXPECT_EQ(player.GetInputRecord(4), nullptr);
    r6600::DcSensorSettings dc;
    dc.sensitivity = 4.0f;
    player.SetDcInputSensor(2, &dc);
    EXPECT_EQ(player.GetDcInputSensor(2).sensitivity, 4.0f);
    EXPECT_NE(player.GetDcInputSensor(0).sensitivity, 4.0f);
    EXPECT_EQ(&player.GetDcInputSensor(4), &player.GetDcInputSensor(0));
    r6600::TachoSensorSettings tacho;
    tacho.pulsesPerRevolution = 4.0;
    player.SetTachoSensor(1, &tacho);
    EXPECT_EQ(player.GetTachoSensor(0).pulsesPerRevolution, 1.0);
    player.SetTachoRecord(tacho);
    EXPECT_EQ(player.GetTachoRecord()->pulsesPerRevolution, 4.0);
    EXPECT_TRUE(player.IsChannelEnabled(1));
    EXPECT_FALSE(player.IsChannelEnabled(2));
    EXPECT_FALSE(player.IsChannelEnabled(9));

    // Nothing reaches the file: a new opening has the recorded records.
    ASSERT_TRUE(OpenPlayer(player));
    EXPECT_EQ(player.GetChannelSensor(1).sensitivity, 100.0f);
}

TEST_F(RecordPlayerTest, ChannelScalesFollowTheCopyAndSurviveZeroDivisors) {
    RecordShape shape;
    ASSERT_TRUE(Make(shape));
    RecordPlayer player;
    ASSERT_TRUE(OpenPlayer(player, "rec", true));
    // Rows: speed, DC 0, signal 0, signal 1; the first signal channel is selected.
    ASSERT_EQ(player.GetPreview().GetChannelCount(), 4);
    EXPECT_EQ(player.GetSelectedIndex(), 2);
    EXPECT_EQ(player.GetSelectedChannel()->kind, PreviewChannel::kSignal);

    r6600::AcSensorSettings ac = player.GetChannelSensor(1);
    ac.sensitivity = 25.0f;
    ac.unit = r6600::kUnitMmPerS;
    player.SetChannelSensor(1, &ac);
    r6600::DcSensorSettings dc;
    dc.sensitivity = 4.0f;
    dc.offset = 2.5f;
    dc.unit = r6600::kUnitVolt;
    player.SetDcInputSensor(0, &dc);
    r6600::TachoSensorSettings tacho;
    tacho.pulsesPerRevolution = 2.0;
    player.SetTachoSensor(0, &tacho);

    struct Case {
        int32_t row;
        bool ok;
        double factor;
        double offset;
        std::wstring unit;
    };
    const Case cases[] = {
        {0, true, SpeedUnitFactor() * 0.5, 0.0, SpeedUnitName()},
        {1, true, 0.25, -2.5, r6600::kUnitVolt.GetText()},
        {2, true, 1.0, 0.0, r6600::kUnitGAcceleration.GetText()},
        {3, true, 4.0, 0.0, r6600::kUnitMmPerS.GetText()},
        {4, false, 1.0, 0.0, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        double factor = 0.0;
        double offset = 9.0;
        std::wstring unit = L"x";
        EXPECT_EQ(player.GetChannelScale(c.row, factor, offset, unit), c.ok);
        EXPECT_DOUBLE_EQ(factor, c.factor);
        EXPECT_DOUBLE_EQ(offset, c.offset);
        EXPECT_EQ(unit, c.unit);
    }

    // A zero in the copy would divide by zero: the values stay as they are.
    ac.sensitivity = 0.0f;
    player.SetChannelSensor(1, &ac);
    dc.sensitivity = 0.0f;
    player.SetDcInputSensor(0, &dc);
    tacho.pulsesPerRevolution = 0.0;
    player.SetTachoSensor(0, &tacho);
    for (int32_t row : {0, 1, 3}) {
        SCOPED_TRACE(row);
        double factor = 0.0;
        double offset = 9.0;
        std::wstring unit;
        EXPECT_FALSE(player.GetChannelScale(row, factor, offset, unit));
        EXPECT_EQ(factor, 1.0);
        EXPECT_EQ(offset, 0.0);
    }

    // The selection stays within the rows.
    player.NextChannel();
    EXPECT_EQ(player.GetSelectedIndex(), 3);
    player.NextChannel();
    EXPECT_EQ(player.GetSelectedIndex(), 3);
    double factor = 0.0;
    double offset = 0.0;
    std::wstring unit;
    EXPECT_FALSE(player.GetSelectedChannelScale(factor, offset, unit));
    for (int i = 0; i < 5; ++i)
        player.PreviousChannel();
    EXPECT_EQ(player.GetSelectedIndex(), 0);
    EXPECT_EQ(player.GetSelectedChannel()->kind, PreviewChannel::kSpeed);
}

}  // namespace
