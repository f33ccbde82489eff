#pragma once
// RecordPlayer replays a record folder (ProjectRecorder: "header", "data" of raw board
// frames, "preview", "tail") frame by frame: it keeps a private copy of the recording format
// whose sensor records the user may replace, holds the replay position in frames, hands
// frames to the record source while a measurement runs, lets the preview strip seek and
// choose a channel, and owns the record's preview.
//
// Frames: F = (C x 24 + 1) x B + 16 bytes, frame n at n x F; one frame lasts 8 x B samples,
// B x 8 x 10,000,000 / rate ticks (integer division). The board header stands in front of
// the rows or behind them (IsHeaderInFront). Open refuses a record whose frame cannot be
// decoded (rate not positive, block length outside 1..65,536, a frame header other than
// 16 bytes, a channel order that is no permutation, a tacho delay out of range); an empty
// "data" is a valid record of no frames.
//
// Reading: StartReading when a transfer starts (it picks the start by the loop mode unless
// Seek or Open set the position), ReadFrame and AdvanceFrame per block, StopReading at the
// end. The position survives StopReading. Seek works only while idle, so the user
// interface never moves the data stream under the device thread.
//
// It is the instrument's record player (instrument/record_player_port.h): the source factory
// hands it out as such. Positions there are frames too.
//
// Threads: the device thread reads (StartReading, ReadFrame, Rewind, AdvanceFrame,
// StopReading); the user-interface thread opens, closes, seeks, reads the position, the
// sensor records, the channel selection and the scales. The position lock guards the
// position and the start position, the channel lock the selected preview channel.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "instrument/record_player_port.h"
#include "acquisition/records/record_preview.h"
#include "storage/project_recorder.h"
#include "storage/recording_format.h"

namespace records {

class RecordPlayer : public r6600::ProjectRecorder, public ::RecordPlayer {
  public:
    // Loop modes: where a reading starts when no position was set.
    static constexpr int32_t kLoopFromPosition = 0;
    static constexpr int32_t kLoopFromFirstFrame = 1;
    static constexpr int32_t kLoopFromLastStart = 2;

    // Nothing open, the default format copy, idle, position set, loop mode 0, channel 0.
    RecordPlayer();
    ~RecordPlayer() override;

    // Opens directory/recordName (the name must be one plain name component), takes the
    // format copy, the last frame and the header placement, and builds the preview when
    // asked. False, leaving the player closed, when the record cannot be opened or its
    // frame cannot be decoded.
    bool Open(const std::wstring& directory, const std::wstring& recordName, bool buildPreview);
    // The same without the preview, through the recorder's interface: 12 for a name that is
    // not one plain component, 19 for a frame that cannot be decoded, else the recorder's
    // result.
    r6600::Ret Open(std::wstring_view directory, std::wstring_view recordName) override;
    // Closes the preview and the record (both streams).
    void Close() override;

    // The format copy (sensor records as the user set them) and the header's format.
    const r6600::RecordingFormat& GetFormat() const override { return format_; }
    const r6600::RecordingFormat& GetRecordedFormat() const { return GetHeader().format; }
    bool IsHeaderInFront() const override { return headerInFront_; }

    // Sensor records of the format copy; an index outside 0..3 (for the tacho record: other
    // than 0) gives record 0. The setters ignore such an index and null.
    const r6600::AcSensorSettings& GetChannelSensor(int32_t i) const;
    const r6600::DcSensorSettings& GetDcInputSensor(int32_t i) const;
    const r6600::TachoSensorSettings& GetTachoSensor(int32_t i) const;
    void SetChannelSensor(int32_t i, const r6600::AcSensorSettings* record);
    void SetDcInputSensor(int32_t i, const r6600::DcSensorSettings* record);
    void SetTachoSensor(int32_t i, const r6600::TachoSensorSettings* record);

    // Positions in frames (under the position lock); ticks = frames x frame duration.
    int64_t GetPosition() const;
    int64_t GetStartPosition() const override;
    int64_t GetPositionTicks() const;
    // The record's start time plus the position's ticks, and the record's time-zone bias.
    r6600::FILETIME GetPositionTime() const override;
    int32_t GetTimeZoneBias() const override { return GetHeader().format.biasMinutes; }
    int64_t GetLastFrame() const { return lastFrame_; }
    // Only while idle: the frame (negative becomes 0, beyond the last frame the last frame;
    // -1 for an empty record) becomes the position, which the next reading starts from.
    void Seek(int64_t frame);
    void SetLoopMode(int32_t mode) { loopMode_ = mode; }
    bool IsAtStart() const;
    bool IsPositionSet() const { return positionSet_.load(); }
    bool IsIdle() const { return idle_.load(); }

    // Reopens "data" and places it framesBack frames (not below frame 0) before the start
    // position; false when "data" cannot be reopened.
    bool StartReading(int64_t framesBack) override;
    // Reads the next bytes of "data"; false on a read error or at the end of the file.
    bool ReadFrame(uint8_t* buffer, int32_t bytes) override;
    // The data stream at frame 0 (the position stays).
    bool Rewind() override;
    // Position + 1; beyond the last frame back to 0.
    void AdvanceFrame() override;
    // Closes "data"; idle again.
    void StopReading() override;

    // Preview channel selection and the preview.
    void NextChannel();
    void PreviousChannel();
    int32_t GetSelectedIndex() const;
    const PreviewChannel* GetSelectedChannel() const;
    const PreviewChannel* GetChannel(int32_t row) const { return preview_.GetChannel(row); }
    const PreviewMarks& GetPreviewMarks() const { return preview_.GetMarks(); }
    RecordPreview& GetPreview() { return preview_; }
    // Builds the preview when it has no channels, then selects the first signal channel.
    void BuildPreview();

    // How the values of preview channel row turn into what is shown: value x factor +
    // offset, in the unit. False, with factor 1, offset 0 and no unit, for a row beyond the
    // channels and for a sensor record of the copy whose sensitivity (or pulses per
    // revolution) is 0.
    bool GetChannelScale(int32_t row, double& factor, double& offset, std::wstring& unit) const;
    bool GetSelectedChannelScale(double& factor, double& offset, std::wstring& unit) const;

    // --- The instrument's player ---
    int64_t GetFrameCount() const override { return ProjectRecorder::GetFrameCount(); }
    int32_t GetModuleNumber() const override { return format_.selection.board; }
    std::wstring GetDirectory() const override { return directory; }
    std::wstring GetFileName() const override { return name; }
    // Null outside 0..3; the tacho record is the record's only one.
    r6600::AcSensorSettings* GetInputRecord(uint32_t channel) override;
    r6600::DcSensorSettings* GetDcRecord(uint32_t channel) override;
    r6600::TachoSensorSettings* GetTachoRecord() override { return &format_.tacho; }
    void SetInputRecord(uint32_t channel, const r6600::AcSensorSettings& record) override;
    void SetDcRecord(uint32_t channel, const r6600::DcSensorSettings& record) override;
    void SetTachoRecord(const r6600::TachoSensorSettings& record) override;
    // The channels recorded in "data" (the format) and those chosen for the recording (the
    // header's selection).
    bool IsChannelEnabled(uint32_t channel) const override;
    bool IsChannelUsed(uint32_t channel) const override;
    int64_t GetReadPosition() const override { return GetPosition(); }
    bool IsAtOpenedPosition() const override { return IsPositionSet(); }
    bool IsFinished() const override { return finished_.load(); }
    void SetPosition(int64_t value) override { Seek(value); }

  private:
    bool GetScaleOf(const PreviewChannel* channel, double& factor, double& offset,
                    std::wstring& unit) const;

    r6600::RecordingFormat format_;
    RecordPreview preview_;
    bool headerInFront_ = false;
    mutable std::mutex positionLock_;
    mutable std::mutex channelLock_;
    std::atomic<bool> idle_{true};
    std::atomic<bool> positionSet_{true};
    std::atomic<bool> finished_{false};
    int64_t lastFrame_ = -1;
    int64_t position_ = 0;
    int64_t startPosition_ = 0;
    int32_t loopMode_ = kLoopFromPosition;
    int32_t selected_ = 0;
};

}  // namespace records
