/*
 * Reduces a range of a record to a limited number of points, each with the lowest and highest
 * value per channel. Build sets up the channels and the decoder; Load picks the range and starts
 * one worker thread, which reads either the raw frames or the ready-made preview rows. The worker
 * fills the loaded arrays and publishes a progress count under the lock, and GetLoaded copies the
 * points below that count into the shown arrays. Build, Load and Close stop the worker first,
 * because it uses the range fields and arrays without a lock.
 */
#include "acquisition/records/record_preview.h"

#include <algorithm>
#include <cfloat>
#include <system_error>

#include "core/stream_file.h"
#include "acquisition/records/record_player.h"
#include "storage/le_bytes.h"
#include "texts/status_texts.h"

namespace records {

namespace {

// A point starts at the inverted limits DBL_MAX and -DBL_MAX, so its first value becomes both
// minimum and maximum, and later ones can only widen it.
void take(PreviewChannel& channel, int64_t point, double value) {
    const std::size_t p = static_cast<std::size_t>(point);
    channel.loadedMin[p] = std::min(channel.loadedMin[p], value);
    channel.loadedMax[p] = std::max(channel.loadedMax[p], value);
}

}  // namespace

PreviewChannel::PreviewChannel(int32_t kind_, int32_t index_, uint8_t flagA_, uint8_t flagB_)
    : kind(kind_),
      index(index_),
      flagA(flagA_),
      flagB(flagB_),
      loadedMin(RecordPreview::kPoints, DBL_MAX),
      loadedMax(RecordPreview::kPoints, -DBL_MAX),
      shownMin(RecordPreview::kPoints, 0.0),
      shownMax(RecordPreview::kPoints, 0.0) {}

// Each text brings its own leading separator, so the result is ready to append to other text.
std::wstring PreviewChannel::Describe() const {
    std::wstring text;
    if (flagA != 0)
        text += L", " + texts::Error().Icp;
    if (flagB != 0)
        text += L", " + texts::Error().Overload;
    return text;
}

RecordPreview::RecordPreview() = default;

RecordPreview::~RecordPreview() {
    Stop();
}

void RecordPreview::Stop() {
    run_ = false;
    // A worker that has run to its end is still joinable, and assigning to or destroying a
    // joinable std::thread ends the program, so it is joined in that case too.
    if (worker_.joinable())
        worker_.join();
    running_ = false;
}

void RecordPreview::Close() {
    // The worker writes into the channels and marks, so it has to be gone before they are freed.
    Stop();
    speed_.clear();
    dcInputs_.clear();
    signals_.clear();
    marks_.loaded.clear();
    marks_.shown.clear();
    dataPath_.clear();
    previewPath_.clear();
    frameCount_ = previewRows_ = samplesPerFrame_ = totalSamples_ = 0;
    frameBytes_ = rowBytes_ = frameTicks_ = 0;
    firstSample_ = lastSample_ = firstFrame_ = lastFrame_ = 0;
    samplesInRange_ = framesInRange_ = points_ = 0;
    fromPreviewFile_ = false;
    shown_ = 0;
    SetProgress(0);
}

void RecordPreview::Fail(const wchar_t* text) {
    // Close leaves errorText_ alone, so the text set after it stays until the next Build.
    Close();
    errorText_ = text;
}

bool RecordPreview::Build(RecordPlayer* player, bool headerInFront) {
    Close();
    errorText_.clear();
    if (player == nullptr) {
        Fail(L"invalid arg");
        return false;
    }
    if (!player->GetDataPath(dataPath_) || !player->GetPreviewPath(previewPath_)) {
        Fail(L"record not opened");
        return false;
    }
    // The header's format: the preview rows were written with its sensor records.
    const r6600::RecordingFormat& format = player->GetHeader().format;
    if (!BoardFrameDecoder::CanDecode(format)) {
        Fail(L"record format refused");
        return false;
    }
    frameCount_ = player->GetFrameCount();
    previewRows_ = player->GetPreviewCount();
    samplesPerFrame_ = format.GetBlockBits();
    totalSamples_ = frameCount_ * samplesPerFrame_;
    frameBytes_ = format.GetFrameBytes();
    rowBytes_ = format.GetPreviewBytes();
    frameTicks_ = player->GetFrameTicks();
    if (totalSamples_ <= 0) {
        Fail(L"no data");
        return false;
    }

    marks_.loaded.assign(kPoints, 0);
    marks_.shown.assign(kPoints, 0);
    const r6600::RecorderTail& tail = player->GetTail();
    for (int32_t i = 0; i < 4; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (format.IsAcEnabled(i))
            // The writer latches the overload in the tail's first status and the ICP fault in
            // its second.
            signals_.push_back(std::make_unique<PreviewChannel>(
                PreviewChannel::kSignal, i, tail.acStatus2[k], tail.acStatus1[k]));
        if (format.IsDcEnabled(i))
            dcInputs_.push_back(
                std::make_unique<PreviewChannel>(PreviewChannel::kDcInput, i, 0, tail.dcStatus[k]));
    }
    if (format.HasTacho() != 0)
        speed_.push_back(std::make_unique<PreviewChannel>(PreviewChannel::kSpeed, 0, 0, 0));

    // One frame is one block of 8 x B samples: no triple output.
    if (!decoder_.Setup(format, headerInFront, format.HasTacho() != 0, false)) {
        Fail(L"record format refused");
        return false;
    }
    if (GetChannelCount() == 0) {
        Fail(L"no measurements in preview");
        return false;
    }
    Load(0, totalSamples_ - 1);
    return true;
}

int32_t RecordPreview::GetChannelCount() const {
    return static_cast<int32_t>(speed_.size() + dcInputs_.size() + signals_.size());
}

const PreviewChannel* RecordPreview::GetChannel(int32_t index) const {
    if (index < 0)
        return nullptr;
    std::size_t i = static_cast<std::size_t>(index);
    // Walks the lists in row order and takes each list's size off the index: with one speed and
    // two DC channels, index 3 becomes 2, then 0, the first signal.
    for (const auto* list : {&speed_, &dcInputs_, &signals_}) {
        if (i < list->size())
            return (*list)[i].get();
        i -= list->size();
    }
    return nullptr;
}

void RecordPreview::SetProgress(int64_t value) {
    // The worker takes this lock after writing its points and GetLoaded before copying them, which
    // makes the plain array writes visible to the reading thread.
    std::lock_guard<std::mutex> guard(lock_);
    progress_ = std::max<int64_t>(value, 0);
}

bool RecordPreview::Load(int64_t from, int64_t to) {
    Stop();
    SetProgress(0);
    if (GetChannelCount() == 0)
        return false;
    const int64_t lastSample = totalSamples_ - 1;
    from = std::max<int64_t>(from, 0);
    to = std::min(to, lastSample);
    // An empty or reversed range, or a single sample, means the whole record.
    if (from >= to) {
        from = 0;
        to = lastSample;
    }
    // Only the loaded side is cleared; the shown side keeps the previous range until GetLoaded
    // copies new points over it.
    std::fill(marks_.loaded.begin(), marks_.loaded.end(), uint8_t{0});
    for (const auto* list : {&speed_, &dcInputs_, &signals_}) {
        for (const std::unique_ptr<PreviewChannel>& channel : *list) {
            std::fill(channel->loadedMin.begin(), channel->loadedMin.end(), DBL_MAX);
            std::fill(channel->loadedMax.begin(), channel->loadedMax.end(), -DBL_MAX);
        }
    }
    firstSample_ = from;
    lastSample_ = to;
    // With 1000 samples per frame, samples 2500 to 7499 touch frames 2 to 7: framesInRange_ is 6
    // while samplesInRange_ is 5000.
    firstFrame_ = std::min(from / samplesPerFrame_, frameCount_ - 1);
    lastFrame_ = std::min(to / samplesPerFrame_, frameCount_ - 1);
    framesInRange_ = lastFrame_ - firstFrame_ + 1;
    samplesInRange_ = to - from + 1;
    // Up to kPoints frames, a point spans about a frame or less, which a preview row cannot
    // resolve, so the raw frames are read. Beyond that the preview rows serve, provided there is
    // exactly one per frame; otherwise row and frame numbers would not match, and the raw frames
    // are read instead.
    if (framesInRange_ <= kPoints) {
        points_ = std::min<int64_t>(samplesInRange_, kPoints);
        fromPreviewFile_ = false;
    } else {
        points_ = kPoints;
        fromPreviewFile_ = previewRows_ == frameCount_;
    }

    run_ = true;
    running_ = true;
    try {
        worker_ = std::thread([this] {
            if (fromPreviewFile_)
                RunPreviewFile();
            else
                RunDataFile();
            running_ = false;
        });
    } catch (const std::system_error&) {
        run_ = false;
        running_ = false;
        return false;
    }
    return true;
}

void RecordPreview::RunDataFile() {
    int64_t reached = 0;  // one past the highest point written
    r6600::StreamFile file;
    if (!file.OpenRead(dataPath_.c_str()) ||
        !file.Seek(static_cast<uint64_t>(firstFrame_ * frameBytes_))) {
        SetProgress(reached);
        return;
    }
    decoder_.Reset();
    std::vector<uint8_t> frame(static_cast<std::size_t>(frameBytes_));
    bool beyond = false;
    for (int64_t f = firstFrame_; run_ && !beyond && f <= lastFrame_; ++f) {
        if (!file.Read(frame.data(), static_cast<int32_t>(frameBytes_)) ||
            !decoder_.DecodeFrame(frame))
            break;
        const uint8_t* marks = decoder_.GetRawPulses();
        const double* speeds = decoder_.GetSpeeds();
        for (int64_t l = 0; l < samplesPerFrame_; ++l) {
            const int64_t sample = f * samplesPerFrame_ + l;
            if (sample < firstSample_)
                continue;
            // Spreads the samples evenly: with 5000 samples from 2500 on and 1000 points, samples
            // 2500 to 2504 give point 0 and 2505 gives point 1. Sample 7500, the first after the
            // range, gives 1000 and ends the load.
            const int64_t point = (sample - firstSample_) * points_ / samplesInRange_;
            if (point >= points_) {
                beyond = true;
                break;
            }
            const std::size_t i = static_cast<std::size_t>(l);
            // A zero never clears a mark, so a pulse one sample long still shows; a later pulse in
            // the same point replaces the earlier one.
            if (marks[i] != 0)
                marks_.loaded[static_cast<std::size_t>(point)] = marks[i];
            for (const std::unique_ptr<PreviewChannel>& channel : speed_)
                take(*channel, point, speeds[i]);
            for (const std::unique_ptr<PreviewChannel>& channel : dcInputs_)
                take(*channel, point, decoder_.GetDcValue(channel->index));
            for (const std::unique_ptr<PreviewChannel>& channel : signals_)
                take(*channel, point, decoder_.GetChannelSamples(channel->index)[i]);
            reached = point + 1;
        }
        // The last point reached may still take samples of the next frame.
        SetProgress(reached - 1);
    }
    // The worker is done with the last point too, so it now counts, also when a failed read cut
    // the load short.
    SetProgress(reached);
}

void RecordPreview::RunPreviewFile() {
    int64_t reached = 0;
    r6600::StreamFile file;
    if (!file.OpenRead(previewPath_.c_str()) ||
        !file.Seek(static_cast<uint64_t>(firstFrame_ * rowBytes_))) {
        SetProgress(reached);
        return;
    }
    std::vector<uint8_t> row(static_cast<std::size_t>(rowBytes_));
    for (int64_t f = firstFrame_; run_ && f <= lastFrame_; ++f) {
        if (!file.Read(row.data(), static_cast<int32_t>(rowBytes_)))
            break;
        // A row stands for one frame: with 5000 frames and 1000 points, the first five rows share
        // point 0.
        const int64_t point =
            std::clamp<int64_t>((f - firstFrame_) * points_ / framesInRange_, 0, points_ - 1);
        const uint8_t* value = row.data();
        const auto next = [&value] {
            const double v = r6600::load_le<float>(value);
            value += 4;
            return v;
        };
        // The values are read strictly one after another, so this order has to match the rows as
        // written: speed, DC inputs, then minimum and maximum per signal. Tacho marks are not in
        // the rows and stay 0 for such a load.
        for (const auto* list : {&speed_, &dcInputs_})
            for (const std::unique_ptr<PreviewChannel>& channel : *list)
                take(*channel, point, next());
        for (const std::unique_ptr<PreviewChannel>& channel : signals_) {
            take(*channel, point, next());
            take(*channel, point, next());
        }
        reached = point + 1;
        SetProgress(point);
    }
    SetProgress(reached);
}

int64_t RecordPreview::GetLoaded() {
    int64_t p = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        p = progress_;
    }
    p = std::min(p, points_);
    if (p > 0) {
        const auto n = static_cast<std::ptrdiff_t>(p);
        std::copy(marks_.loaded.begin(), marks_.loaded.begin() + n, marks_.shown.begin());
        for (const auto* list : {&speed_, &dcInputs_, &signals_}) {
            for (const std::unique_ptr<PreviewChannel>& channel : *list) {
                std::copy(channel->loadedMin.begin(), channel->loadedMin.begin() + n,
                          channel->shownMin.begin());
                std::copy(channel->loadedMax.begin(), channel->loadedMax.begin() + n,
                          channel->shownMax.begin());
            }
        }
        // While a new load is still behind the previous one, the count keeps its old value and the
        // rest of the old picture remains; once the worker has ended, a shorter result cuts it.
        // With 500 shown and 300 loaded, that is 500 while running and 300 afterwards.
        shown_ = std::max(shown_, p);
    }
    shown_ = std::min(shown_, points_);
    if (!running_ && p < shown_)
        shown_ = p;
    return shown_;
}

int64_t RecordPreview::FrameOfSample(int64_t sample) const {
    if (samplesPerFrame_ <= 0)
        return 0;
    return std::min(sample / samplesPerFrame_, frameCount_ - 1);
}

int64_t RecordPreview::PointOfSample(int64_t sample) const {
    if (samplesInRange_ <= 0 || points_ <= 0)
        return 0;
    return std::clamp<int64_t>((sample - firstSample_) * points_ / samplesInRange_, 0, points_ - 1);
}

int64_t RecordPreview::PointOfFrame(int64_t frame) const {
    if (framesInRange_ <= 0 || points_ <= 0)
        return 0;
    return std::clamp<int64_t>((frame - firstFrame_) * points_ / framesInRange_, 0, points_ - 1);
}

int64_t RecordPreview::FrameOfPoint(int64_t point) const {
    if (points_ <= 0 || frameCount_ <= 0)
        return 0;
    // Gives the first frame of a point that holds several: with 5000 frames from 0 on and 1000
    // points, point 3 is frame 15, and PointOfFrame brings frames 15 to 19 back to 3.
    return std::clamp<int64_t>(firstFrame_ + point * framesInRange_ / points_, 0, frameCount_ - 1);
}

int64_t RecordPreview::SampleTime(int64_t sample) const {
    if (samplesPerFrame_ <= 0)
        return 0;
    // Whole frames and the rest are converted separately, which keeps the products small and puts
    // frame starts on exact multiples of frameTicks_. With 1000 samples and 156250 ticks per
    // frame, sample 2500 gives 312500 + 78125 = 390625.
    return (sample / samplesPerFrame_) * frameTicks_ +
           (sample % samplesPerFrame_) * frameTicks_ / samplesPerFrame_;
}

void RecordPreview::TimesOfRange(int64_t a, int64_t b, int64_t& timeA, int64_t& timeB,
                                 int64_t& difference) const {
    timeA = SampleTime(a);
    timeB = SampleTime(b);
    // Taken from the two rounded times, so it agrees with them to the tick; negative when b lies a
    // frame or more before a.
    difference = timeB - timeA;
}

}  // namespace records
