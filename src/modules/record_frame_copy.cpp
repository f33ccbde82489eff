/*
 * Copies a run of frames in a fixed order: header, then each frame's data with its preview entry,
 * then the tail. Arguments and record sizes are checked before the target is touched, and the
 * source's streams are closed again on every path that reopened them. One pair of buffers serves
 * all frames, so memory use does not grow with the length of the selection.
 */
#include "modules/record_frame_copy.h"

#include <limits>
#include <vector>

#include "storage/project_recorder.h"
#include "texts/recording_texts.h"
#include "widgets/notify_wnd.h"

namespace {

// The progress notice's range is an int: long copies count in steps of several frames.
constexpr int64_t kMaxProgressSteps = 1000;

}  // namespace

bool copy_record_frames(r6600::ProjectRecorder& source, r6600::ProjectRecorder& target,
                        int64_t first, int64_t last) {
    if (!source.IsOpen() || !target.IsOpen() || first < 0 || last < first ||
        last >= source.GetFrameCount())
        return false;
    const r6600::RecorderHeader header = source.GetHeader();
    const int64_t frameBytes = header.format.GetFrameBytes();
    const int64_t previewBytes = header.format.GetPreviewBytes();
    // ReadData and WriteData take a 32-bit length, hence the upper bound. A preview size of 0 is
    // accepted and makes the loop skip the preview streams.
    if (frameBytes <= 0 || frameBytes > std::numeric_limits<int32_t>::max() || previewBytes < 0)
        return false;

    // The header as the source has it (both triggers too), started at frame first.
    const r6600::FILETIME start = source.GetFrameTime(first);
    if (target.StartRecording(header.format, start, header.format.biasMinutes) != r6600::NoError)
        return false;
    r6600::RecorderHeader copied = header;
    copied.format.startTime = start;
    target.SetHeader(&copied);
    if (target.SaveHeader() != r6600::NoError)
        return false;

    if (source.ReopenData() != r6600::NoError || source.ReopenPreview() != r6600::NoError ||
        !source.SeekFrame(first) || !source.SeekPreview(first)) {
        source.CloseData();
        source.ClosePreview();
        return false;
    }
    const int64_t count = last - first + 1;
    // The +1 keeps stride above 0 for the modulo below. 2500 frames give 2500 / 1000 + 1 = 3 and a
    // range of (2500 + 2) / 3 = 834; 999 frames give a stride of 1.
    const int64_t stride = count / kMaxProgressSteps + 1;
    widgets::NotifyProgress progress;
    progress.Begin(texts::Recorder().RecSavingSelection, false, true, 0,
                   int((count + stride - 1) / stride));
    std::vector<uint8_t> frame(static_cast<size_t>(frameBytes));
    std::vector<uint8_t> preview(static_cast<size_t>(previewBytes));
    bool ok = true;
    for (int64_t i = 0; i < count && ok; ++i) {
        ok = source.ReadData(frame.data(), int32_t(frameBytes)) == r6600::NoError &&
             target.WriteData(frame.data(), int32_t(frameBytes)) &&
             (previewBytes == 0 || (source.ReadPreview(preview.data(), int32_t(previewBytes)) &&
                                    target.WritePreview(preview.data(), int32_t(previewBytes))));
        if ((i + 1) % stride == 0)
            progress.Step();
    }
    progress.End();
    source.CloseData();
    source.ClosePreview();
    // WriteTail closes the target's streams, so the frames are on disk either way.
    const bool tail = target.WriteTail(source.GetTail());
    // The tail is written even after a failed frame, yet it cannot turn that failure into success.
    return ok && tail;
}
