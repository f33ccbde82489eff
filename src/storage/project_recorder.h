#pragma once
// A recording: the folder <directory>/<name> holding "header" (the format), "data" (the raw
// board frames back to back), "preview" (one entry of floats per frame), "tail" (status bytes
// written when the recording ends) and, optionally, "notices.txt".
//
// "data" and "preview" are opened on demand: for writing by StartRecording, for reading by
// ReopenData and ReopenPreview, read-write by the speed change. Both streams are unbuffered
// descriptors, so the file sizes taken by path (GetFrameCount) see every frame written.
// One thread at a time.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/filetime.h"
#include "core/ret.h"
#include "core/stream_file.h"
#include "storage/project.h"
#include "storage/recorder_header.h"

namespace r6600 {

class ProjectRecorder : public Project {
  public:
    ProjectRecorder() = default;
    ProjectRecorder(const ProjectRecorder&) = delete;
    ProjectRecorder& operator=(const ProjectRecorder&) = delete;
    ~ProjectRecorder() override;

    // Folder operations.

    // Closes what is open; 4 when <directory>/<name> is a file (the older single-file form);
    // the header reader's Ret; then takes directory and name, sets the open flag and reads
    // "tail" when it can (else the all-zero tail).
    virtual Ret Open(std::wstring_view dir, std::wstring_view projectName);
    // 18 without directory or name; creates the folder when missing, then writes "header".
    virtual Ret SaveHeader();
    // Closes both streams, clears the open flag, directory and name.
    virtual void Close();
    bool IsOpen() const { return (state & kOpenFlag) != 0; }

    // The name must be one non-empty file-name component (else 12) for every static folder
    // operation: an empty name would act on the directory itself.
    // 9 when the path exists; creates the folder with the default header (removed again when
    // the header cannot be written).
    static Ret Create(std::wstring_view dir, std::wstring_view projectName);
    // A new folder with the source's header and no data; 9 when the new path exists.
    static Ret CopyHeaderTo(std::wstring_view dir, std::wstring_view newName,
                            std::wstring_view sourceName);
    // Removes the folder; 0 also when it is a file that could be deleted.
    static Ret Delete(std::wstring_view dir, std::wstring_view projectName);
    // Deletes everything in the folder but "header".
    static Ret ClearData(std::wstring_view dir, std::wstring_view projectName);
    static bool HasNotices(std::wstring_view dir, std::wstring_view projectName);
    static std::wstring GetNoticesPath(std::wstring_view dir, std::wstring_view projectName);
    static std::wstring GetNoticesPath(std::wstring_view folder);

    // Header and format: copied in; false for null. Nothing is written until SaveHeader or
    // StartRecording.
    bool SetHeader(const RecorderHeader* value);
    bool SetSelection(const BoardChannelSelection* value);
    bool SetTrigger(const RecordTrigger* value);
    bool SetFormat(const RecordingFormat* value);
    const RecorderHeader& GetHeader() const { return header_; }
    const RecorderTail& GetTail() const { return tail_; }
    FILETIME GetStartTime() const { return header_.format.startTime; }
    int64_t GetFrameTicks() const { return static_cast<int64_t>(header_.format.GetFrameTicks()); }

    // Recording.

    // Closes both streams; 13 when no folder is open; takes the format with the start time and
    // bias, copies the first trigger into the second, saves the header, creates "data" and
    // "preview" for writing and an all-zero "tail".
    Ret StartRecording(const RecordingFormat& format, FILETIME start, int32_t biasMinutes);
    Ret StartRecordingNow(const RecordingFormat& format);
    bool WriteData(const void* bytes, int32_t count);
    bool WritePreview(const void* bytes, int32_t count);
    // Closes both streams and writes the tail; false when no folder is open or the tail
    // cannot be written.
    bool WriteTail(const RecorderTail& tail);

    // Reading.

    Ret ReopenData();
    Ret ReopenPreview();
    void CloseData() { data_.Close(); }
    void ClosePreview() { preview_.Close(); }
    Ret ReadData(void* buffer, int32_t count);
    bool ReadPreview(void* buffer, int32_t count);
    bool SeekFrame(int64_t n);
    bool SeekPreview(int64_t n);
    // Size of "data" (by path) / frame bytes; 0 when not open or for a frame size that is not
    // plausible.
    int64_t GetFrameCount() const;
    int64_t GetPreviewCount() const;
    int64_t GetDurationTicks() const { return GetFrameCount() * GetFrameTicks(); }
    int64_t GetFramesTicks(int64_t n) const { return n * GetFrameTicks(); }
    FILETIME GetFrameTime(int64_t n) const {
        return GetStartTime() + static_cast<FILETIME>(n * GetFrameTicks());
    }
    int64_t GetCurrentFrame();
    FILETIME GetCurrentTime() { return GetFrameTime(GetCurrentFrame()); }
    bool GetDataPath(std::wstring& path) const;
    bool GetPreviewPath(std::wstring& path) const;
    int64_t GetDataSize() const;
    int64_t GetPreviewSize() const;
    bool HasData() const { return GetDataSize() > 0; }
    static bool HasData(std::wstring_view dir, std::wstring_view projectName);
    // Tests where the board header stands in the frame at the data position (restored
    // afterwards), reading only the frame's first and last 16 bytes; false when a read fails
    // with an error or the frame is not plausible.
    bool HasLeadingFrameHeader();

    // Speed change: replaces the recorded tacho by pulses at a fixed frequency.

    // 5 unless f is finite, positive and gives at least one sample instant per pulse; 19 when
    // the frame layout is not plausible or the file does not match it; 13 for data beyond the
    // frame count. Then writes the actual frequency into every preview entry.
    Ret SetConstantSpeed(double frequency, double& actual);
    // Writes the speed at the start of every preview entry (with a tacho only).
    Ret SetPreviewSpeed(float speed);
    Ret WriteConstantTacho(double frequency, double& actual);

  private:
    static constexpr uint32_t kOpenFlag = 1;

    std::wstring FilePath(const wchar_t* file) const;
    Ret WritePreviewSpeed(float speed, bool checkEnd);

    RecorderHeader header_ = default_recorder_header();
    RecorderTail tail_;
    StreamFile data_;
    StreamFile preview_;
};

}  // namespace r6600
