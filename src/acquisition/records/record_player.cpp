/*
 * Keeps a replay position beside the recorder's data stream and works out how recorded values are
 * scaled for display. Open resets the position state, checks the frame format and looks once for
 * the header placement, then leaves the data stream closed. StartReading reopens it, picks the
 * start frame and makes Seek do nothing until StopReading; in between, ReadFrame moves the stream
 * and AdvanceFrame the position, so a caller has to pair them. The scales compare the header's
 * format with the editable copy.
 */
#include "acquisition/records/record_player.h"

#include <algorithm>

#include "acquisition/board/board_frame_decoder.h"
#include "system/app_paths.h"
#include "system/program_log.h"
#include "texts/unit_factors.h"

namespace records {

namespace {

bool in_slots(int32_t i) {
    return i >= 0 && i < 4;
}

// The getters return references, so an index outside the four slots has to land on a real record:
// 7 gives 0.
std::size_t slot_or_first(int32_t i) {
    return in_slots(i) ? static_cast<std::size_t>(i) : 0;
}

}  // namespace

RecordPlayer::RecordPlayer() : format_(r6600::default_recording_format()) {}

RecordPlayer::~RecordPlayer() {
    preview_.Close();
    ProjectRecorder::Close();
}

bool RecordPlayer::Open(const std::wstring& dir, const std::wstring& recordName,
                        bool buildPreview) {
    if (Open(std::wstring_view(dir), std::wstring_view(recordName)) != r6600::NoError)
        return false;
    // A preview that fails to build does not fail the open.
    if (buildPreview && preview_.GetChannelCount() == 0)
        BuildPreview();
    return true;
}

r6600::Ret RecordPlayer::Open(std::wstring_view dir, std::wstring_view recordName) {
    Close();
    {
        std::lock_guard<std::mutex> guard(positionLock_);
        position_ = 0;
        startPosition_ = 0;
    }
    // Counts as a set position, so the first reading starts at frame 0 whatever the loop mode is.
    positionSet_ = true;
    finished_ = false;
    lastFrame_ = -1;
    headerInFront_ = false;
    // The name comes from the settings or a listing and is joined to the directory.
    if (!is_plain_name_component(recordName))
        return r6600::InvalidName;
    if (const r6600::Ret opened = ProjectRecorder::Open(dir, recordName); opened != r6600::NoError)
        return opened;
    std::wstring problem;
    if (!BoardFrameDecoder::CanDecode(GetHeader().format, &problem)) {
        ProgramLog().Log(0, L"RecordPlayer::Open: %s refused (%s)", std::wstring(recordName),
                         problem);
        ProjectRecorder::Close();
        return r6600::ValidityError;
    }
    format_ = GetHeader().format;
    const int64_t frames = ProjectRecorder::GetFrameCount();
    lastFrame_ = frames - 1;
    // The placement is read from the data stream, so the stream is opened for this one test and
    // closed again; a record without frames keeps false.
    if (frames > 0 && ReopenData() == r6600::NoError)
        headerInFront_ = HasLeadingFrameHeader();
    CloseData();
    return r6600::NoError;
}

void RecordPlayer::Close() {
    preview_.Close();
    ProjectRecorder::Close();
}

const r6600::AcSensorSettings& RecordPlayer::GetChannelSensor(int32_t i) const {
    return format_.acSensors[slot_or_first(i)];
}

const r6600::DcSensorSettings& RecordPlayer::GetDcInputSensor(int32_t i) const {
    return format_.dcSensors[slot_or_first(i)];
}

const r6600::TachoSensorSettings& RecordPlayer::GetTachoSensor(int32_t) const {
    return format_.tacho;
}

void RecordPlayer::SetChannelSensor(int32_t i, const r6600::AcSensorSettings* record) {
    if (record != nullptr && in_slots(i))
        format_.acSensors[static_cast<std::size_t>(i)] = *record;
}

void RecordPlayer::SetDcInputSensor(int32_t i, const r6600::DcSensorSettings* record) {
    if (record != nullptr && in_slots(i))
        format_.dcSensors[static_cast<std::size_t>(i)] = *record;
}

void RecordPlayer::SetTachoSensor(int32_t i, const r6600::TachoSensorSettings* record) {
    if (record != nullptr && i == 0)
        format_.tacho = *record;
}

int64_t RecordPlayer::GetPosition() const {
    std::lock_guard<std::mutex> guard(positionLock_);
    return position_;
}

int64_t RecordPlayer::GetStartPosition() const {
    std::lock_guard<std::mutex> guard(positionLock_);
    return startPosition_;
}

int64_t RecordPlayer::GetPositionTicks() const {
    std::lock_guard<std::mutex> guard(positionLock_);
    return position_ * GetFrameTicks();
}

r6600::FILETIME RecordPlayer::GetPositionTime() const {
    // GetPositionTicks takes the position lock itself, and one thread must not lock a std::mutex
    // twice, so no lock is held here.
    return GetStartTime() + static_cast<r6600::FILETIME>(GetPositionTicks());
}

void RecordPlayer::Seek(int64_t frame) {
    if (!idle_)
        return;
    // The order of the two limits matters for an empty record: with lastFrame_ at -1 the frame is
    // first raised to 0, then lowered to -1.
    frame = std::max<int64_t>(frame, 0);
    frame = std::min(frame, lastFrame_);
    positionSet_ = true;
    finished_ = false;
    std::lock_guard<std::mutex> guard(positionLock_);
    position_ = frame;
}

bool RecordPlayer::IsAtStart() const {
    std::lock_guard<std::mutex> guard(positionLock_);
    return position_ == 0 && startPosition_ == 0;
}

bool RecordPlayer::StartReading(int64_t framesBack) {
    if (ReopenData() != r6600::NoError)
        return false;
    // Cleared before the start is picked, so a Seek that comes later returns without touching the
    // position.
    idle_ = false;
    finished_ = false;
    std::lock_guard<std::mutex> guard(positionLock_);
    // A position set by Seek or Open wins over the loop mode. Mode kLoopFromPosition changes
    // nothing here and goes on from the current position.
    if (!positionSet_) {
        if (loopMode_ == kLoopFromFirstFrame)
            position_ = 0;
        else if (loopMode_ == kLoopFromLastStart)
            position_ = startPosition_;
    }
    // The last frame also counts as the end: with 100 frames a start at 99 becomes 0, while 98
    // stays. The test also turns the -1 of an empty record into 0.
    if (position_ >= lastFrame_)
        position_ = 0;
    // Stored before going back, so GetStartPosition gives the chosen frame and not the earlier one
    // that is read first. With start 10 and framesBack 3 the stream begins at frame 7; with start
    // 2 it begins at 0.
    startPosition_ = position_;
    position_ = std::max<int64_t>(position_ - std::max<int64_t>(framesBack, 0), 0);
    SeekFrame(position_);
    positionSet_ = false;
    return true;
}

bool RecordPlayer::ReadFrame(uint8_t* buffer, int32_t bytes) {
    const r6600::Ret read = ReadData(buffer, bytes);
    // Eof alone marks the replay finished; another read error gives false but leaves finished_ as
    // it was.
    if (read == r6600::Eof)
        finished_ = true;
    return read == r6600::NoError;
}

bool RecordPlayer::Rewind() {
    return SeekFrame(0);
}

void RecordPlayer::AdvanceFrame() {
    std::lock_guard<std::mutex> guard(positionLock_);
    ++position_;
    // The position wraps but the stream does not: going on from frame 0 needs a Rewind as well.
    if (position_ > lastFrame_) {
        position_ = 0;
        finished_ = true;
    }
}

void RecordPlayer::StopReading() {
    CloseData();
    idle_ = true;
}

void RecordPlayer::NextChannel() {
    std::lock_guard<std::mutex> guard(channelLock_);
    if (selected_ + 1 < preview_.GetChannelCount())
        ++selected_;
}

void RecordPlayer::PreviousChannel() {
    std::lock_guard<std::mutex> guard(channelLock_);
    if (selected_ > 0)
        --selected_;
}

int32_t RecordPlayer::GetSelectedIndex() const {
    std::lock_guard<std::mutex> guard(channelLock_);
    return selected_;
}

const PreviewChannel* RecordPlayer::GetSelectedChannel() const {
    std::lock_guard<std::mutex> guard(channelLock_);
    return preview_.GetChannel(selected_);
}

void RecordPlayer::BuildPreview() {
    if (preview_.GetChannelCount() == 0)
        preview_.Build(this, headerInFront_);
    int32_t first = 0;
    // Rows run speed, DC inputs, signals, and GetChannel gives null past the last one. With a
    // speed and two DC channels the first signal is row 3; without a signal, row 0 is selected.
    for (int32_t row = 0; const PreviewChannel* channel = preview_.GetChannel(row); ++row) {
        if (channel->kind == PreviewChannel::kSignal) {
            first = row;
            break;
        }
    }
    std::lock_guard<std::mutex> guard(channelLock_);
    selected_ = first;
}

bool RecordPlayer::GetScaleOf(const PreviewChannel* channel, double& factor, double& offset,
                              std::wstring& unit) const {
    factor = 1.0;
    offset = 0.0;
    unit.clear();
    if (channel == nullptr)
        return false;
    const r6600::RecordingFormat& recorded = GetHeader().format;
    const std::size_t b = slot_or_first(channel->index);
    // A record of the copy that would divide by zero leaves the values as they are.
    switch (channel->kind) {
        case PreviewChannel::kSignal: {
            const double now = format_.acSensors[b].sensitivity;
            if (now == 0.0)
                return false;
            // The ratio puts the user's sensitivity in place of the recorded one: recorded 100 and
            // now 50 gives factor 2.
            factor = recorded.acSensors[b].sensitivity / now;
            unit = format_.acSensors[b].unit.GetText();
            return true;
        }
        case PreviewChannel::kDcInput: {
            const double now = format_.dcSensors[b].sensitivity;
            if (now == 0.0)
                return false;
            factor = 1.0 / now;
            // The offset is taken off after scaling: sensitivity 0.5 and offset 3 turn a value of
            // 4 into 4 x 2 - 3 = 5.
            offset = -static_cast<double>(format_.dcSensors[b].offset);
            unit = format_.dcSensors[b].unit.GetText();
            return true;
        }
        case PreviewChannel::kSpeed: {
            const double now = format_.tacho.pulsesPerRevolution;
            if (now == 0.0)
                return false;
            // More pulses per revolution mean a lower speed from the same pulses: recorded 1 and
            // now 2 halves the value before the unit factor.
            factor = SpeedUnitFactor() * (recorded.tacho.pulsesPerRevolution / now);
            unit = SpeedUnitName();
            return true;
        }
        default:
            return false;
    }
}

bool RecordPlayer::GetChannelScale(int32_t row, double& factor, double& offset,
                                   std::wstring& unit) const {
    return GetScaleOf(preview_.GetChannel(row), factor, offset, unit);
}

bool RecordPlayer::GetSelectedChannelScale(double& factor, double& offset,
                                           std::wstring& unit) const {
    std::lock_guard<std::mutex> guard(channelLock_);
    return GetScaleOf(preview_.GetChannel(selected_), factor, offset, unit);
}

r6600::AcSensorSettings* RecordPlayer::GetInputRecord(uint32_t channel) {
    return channel < 4 ? &format_.acSensors[channel] : nullptr;
}

r6600::DcSensorSettings* RecordPlayer::GetDcRecord(uint32_t channel) {
    return channel < 4 ? &format_.dcSensors[channel] : nullptr;
}

void RecordPlayer::SetInputRecord(uint32_t channel, const r6600::AcSensorSettings& record) {
    // Limiting to 4 before the cast keeps a large unsigned number from wrapping; 4 is outside the
    // slots, so the setter ignores it.
    SetChannelSensor(static_cast<int32_t>(std::min<uint32_t>(channel, 4)), &record);
}

void RecordPlayer::SetDcRecord(uint32_t channel, const r6600::DcSensorSettings& record) {
    SetDcInputSensor(static_cast<int32_t>(std::min<uint32_t>(channel, 4)), &record);
}

void RecordPlayer::SetTachoRecord(const r6600::TachoSensorSettings& record) {
    SetTachoSensor(0, &record);
}

bool RecordPlayer::IsChannelEnabled(uint32_t channel) const {
    return channel < 4 && format_.selection.acEnabled[channel] != 0;
}

bool RecordPlayer::IsChannelUsed(uint32_t channel) const {
    return channel < 4 && GetHeader().selection.acEnabled[channel] != 0;
}

}  // namespace records
