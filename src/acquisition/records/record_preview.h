#pragma once
// RecordPreview gives the record preview strip the course of every recorded quantity over
// the whole record or a zoomed range: per display point (at most 1000) the smallest and the
// largest value, and whether a tacho mark fell on it. A worker thread loads the curves from
// the raw frames of "data" or, for ranges of more than 1000 frames, from the rows of
// "preview" (one row of floats per frame: the speed, each DC input, then minimum and
// maximum of each signal channel) when that file has a row for every frame.
//
// Channels are numbered speed first, then the DC inputs, then the signal channels. Values
// are those of the record's header format: signal channels in their sensor's unit, DC inputs
// in mV, the speed in revolutions per second (RecordPlayer::GetChannelScale converts).
//
// Threads: the user-interface thread builds, loads, closes and polls (GetLoaded); the
// worker writes the loaded arrays and the progress. Only the progress is shared under the
// lock: the worker never writes a point below the progress again, and GetLoaded copies only
// those points to the shown arrays. Load and Close stop and join a running worker first;
// the worker polls the run flag once per frame or row. Each RecordPlayer owns one preview.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/board/board_frame_decoder.h"

namespace records {

class RecordPlayer;

// One curve of the preview.
struct PreviewChannel {
    static constexpr int32_t kSignal = 0;
    static constexpr int32_t kDcInput = 1;
    static constexpr int32_t kSpeed = 2;

    PreviewChannel(int32_t kind, int32_t index, uint8_t flagA, uint8_t flagB);

    int32_t kind;
    int32_t index;  // channel or input 0 to 3; 0 for the speed
    // The record's latched faults of the channel: A the ICP fault (signal channels), B the
    // overload (signal channels and DC inputs).
    uint8_t flagA;
    uint8_t flagB;
    std::vector<double> loadedMin;  // +DBL_MAX where nothing was loaded
    std::vector<double> loadedMax;  // -DBL_MAX where nothing was loaded
    std::vector<double> shownMin;
    std::vector<double> shownMax;

    // ", " and the ICP fault text for flag A, ", " and the overload text for flag B.
    std::wstring Describe() const;
};

// The tacho marks per display point (0 = none).
struct PreviewMarks {
    std::vector<uint8_t> loaded;
    std::vector<uint8_t> shown;
};

class RecordPreview {
  public:
    static constexpr int32_t kPoints = 1000;

    RecordPreview();
    ~RecordPreview();
    RecordPreview(const RecordPreview&) = delete;
    RecordPreview& operator=(const RecordPreview&) = delete;

    // Builds the channel lists of the player's open record and loads the whole record.
    // False with an error text: "invalid arg" (no player), "record not opened", "record
    // format refused" (a frame that cannot be decoded), "no data", "no measurements in
    // preview" (no channel recorded).
    bool Build(RecordPlayer* player, bool headerInFront);
    // Stops a load and forgets channels, geometry and range.
    void Close();
    // Starts the load of the samples from .. to (clamped to the record; from not below to
    // loads the whole record); false when there is no channel or no worker could start.
    bool Load(int64_t from, int64_t to);
    bool LoadAll() { return Load(0, totalSamples_ - 1); }
    // Copies the newly loaded points to the shown arrays and returns how many can be drawn.
    int64_t GetLoaded();
    bool IsLoading() const { return running_.load(); }

    int32_t GetChannelCount() const;
    // Speed, DC inputs, signal channels; null beyond.
    const PreviewChannel* GetChannel(int32_t index) const;
    const PreviewMarks& GetMarks() const { return marks_; }
    const std::wstring& GetErrorText() const { return errorText_; }

    // Geometry of the record.
    int64_t GetFrameCount() const { return frameCount_; }
    int64_t GetTotalSamples() const { return totalSamples_; }
    int64_t GetFrameTicks() const { return frameTicks_; }
    // The range of the last Load.
    int64_t GetFirstSample() const { return firstSample_; }
    int64_t GetLastSample() const { return lastSample_; }
    int64_t GetFirstFrame() const { return firstFrame_; }
    int64_t GetLastFrame() const { return lastFrame_; }
    int64_t GetPoints() const { return points_; }
    // Whether the last Load reads the rows of "preview" rather than the frames.
    bool ReadsPreviewFile() const { return fromPreviewFile_; }

    // sample / samples per frame, at most the last frame.
    int64_t FrameOfSample(int64_t sample) const;
    // (sample - first sample) x points / samples in range, within 0 .. points - 1.
    int64_t PointOfSample(int64_t sample) const;
    // (frame - first frame) x points / frames in range, within 0 .. points - 1.
    int64_t PointOfFrame(int64_t frame) const;
    // first frame + point x frames in range / points, within 0 .. last frame.
    int64_t FrameOfPoint(int64_t point) const;
    // The times (100-ns ticks from the record's start) of two samples and their difference.
    void TimesOfRange(int64_t a, int64_t b, int64_t& timeA, int64_t& timeB,
                      int64_t& difference) const;

  private:
    void Stop();
    void Fail(const wchar_t* text);
    void SetProgress(int64_t value);
    void RunDataFile();
    void RunPreviewFile();
    int64_t SampleTime(int64_t sample) const;

    std::atomic<bool> run_{false};
    std::atomic<bool> running_{false};
    std::thread worker_;
    std::mutex lock_;  // guards progress_
    int64_t progress_ = 0;
    int64_t shown_ = 0;

    BoardFrameDecoder decoder_;  // used by the worker only while it runs
    PreviewMarks marks_;
    std::vector<std::unique_ptr<PreviewChannel>> speed_;
    std::vector<std::unique_ptr<PreviewChannel>> dcInputs_;
    std::vector<std::unique_ptr<PreviewChannel>> signals_;
    std::wstring dataPath_;
    std::wstring previewPath_;
    std::wstring errorText_;

    int64_t frameCount_ = 0;
    int64_t previewRows_ = 0;
    int64_t samplesPerFrame_ = 0;
    int64_t totalSamples_ = 0;
    int64_t frameBytes_ = 0;
    int64_t rowBytes_ = 0;
    int64_t frameTicks_ = 0;

    int64_t firstSample_ = 0;
    int64_t lastSample_ = 0;
    int64_t firstFrame_ = 0;
    int64_t lastFrame_ = 0;
    int64_t samplesInRange_ = 0;
    int64_t framesInRange_ = 0;
    int64_t points_ = 0;
    bool fromPreviewFile_ = false;
};

}  // namespace records
