#include "engine/rec_converter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/data_tree_names.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "dsp/pulse_rate.h"
#include "acquisition/board/board_frame_decoder.h"
#include "acquisition/device/device_frame_pipeline.h"
#include "params/block_header.h"
#include "storage/le_bytes.h"
#include "system/app_paths.h"
#include "system/file_time.h"

using r6600::load_le;
using r6600::Ret;

namespace {

constexpr wchar_t kWorkSuffix[] = L"_tmp";
constexpr wchar_t kBackupSuffix[] = L"_back";
constexpr int64_t kHeaderBytes = BoardFrameDecoder::kHeaderBytes;
// The speed tracker's glitch factor and limit, as the board's decoder uses them.
constexpr int32_t kGlitchFactor = 8;
constexpr int32_t kGlitchLimit = 10;

bool valid_header_at(const uint8_t* p) {
    return DeviceFramePipeline::IsValidHeader(r6600::BlockHeader(p, kHeaderBytes));
}

// A sensitivity that can divide: the decoder's rule, 1.0 for 0 or one that is not finite.
double usable(float sensitivity) {
    return std::isfinite(sensitivity) && sensitivity != 0.0f ? sensitivity : 1.0;
}

}  // namespace

int32_t RecConverter::OlderHeaderBytes(int32_t version) {
    switch (version) {
        case 2:
            return 262;
        case 3:
            return 1024;
        case 4:
            return 2048;
        default:
            return 0;
    }
}

int32_t RecConverter::OlderFramesStart(int32_t version) {
    return version == 2 ? 183 : OlderHeaderBytes(version);
}

r6600::OlderRecorderValues RecConverter::ReadOlderHeader(const uint8_t* bytes, int32_t version) {
    r6600::OlderRecorderValues older;
    for (std::size_t c = 0; c < 4; ++c) {
        older.acEnabled[c] = bytes[4 + c];
        std::memcpy(older.acSensors[c].data(), bytes + 8 + 21 * c, 21);
        older.acFactors[c] = load_le<float>(bytes + 92 + 4 * c);
    }
    older.tachoEnabled = bytes[108];
    older.tachoValue = load_le<double>(bytes + 109);
    older.formatWord = load_le<int32_t>(bytes + 117);
    older.extraFactors = {load_le<float>(bytes + 121), load_le<float>(bytes + 125)};
    older.length = load_le<float>(bytes + 129);
    older.startKind = load_le<int32_t>(bytes + 133);
    older.level = load_le<float>(bytes + 137);
    older.channel = bytes[141];
    older.pretrigger = load_le<float>(bytes + 142);
    if (version != 2)
        older.startTime = load_le<uint64_t>(bytes + 146);
    return older;
}

RecConverter::RecConverter(std::wstring directory, std::wstring name,
                           r6600::ILongProcessListener* listener)
    : directory_(std::move(directory)), name_(std::move(name)) {
    SetListener(listener);
}

bool RecConverter::MovePath(const std::wstring& from, const std::wstring& to) {
    return r6600::move_file(&error_, from, to);
}

void RecConverter::AddProgress(int64_t bytes) {
    if (listener_ != nullptr)
        listener_->AddDone(static_cast<uint64_t>(bytes));
}

Ret RecConverter::Run() {
    if (directory_.empty() || !is_plain_name_component(name_))
        return r6600::InvalidName;
    const std::wstring older = r6600::path_join(directory_, name_);
    const std::wstring work = r6600::unique_name(directory_, name_ + kWorkSuffix);
    if (!r6600::create_dir(&error_, work))
        return r6600::DirNotCreated;
    if (r6600::create_marker_file(work, r6600::kErrorMarkerFile) != r6600::NoError) {
        r6600::remove_dir(work, nullptr);
        return r6600::DirNotCreated;
    }

    switch (Convert(older, work)) {
        case Outcome::Cancelled:
            r6600::remove_dir(work, nullptr);
            return r6600::NoError;
        case Outcome::Failed:
            return r6600::Conversion;
        case Outcome::Done:
            break;
    }

    // The marked work folder stays until both renames are done, so that no incomplete
    // folder ever carries the record's name without the marker.
    const std::wstring backup = r6600::unique_name(directory_, name_ + kBackupSuffix);
    if (!MovePath(older, backup))
        return r6600::Conversion;
    if (!MovePath(work, older)) {
        MovePath(backup, older);
        return r6600::Conversion;
    }
    if (r6600::remove_error_marker(older) != r6600::NoError)
        return r6600::Conversion;
    return r6600::NoError;
}

RecConverter::Outcome RecConverter::Convert(const std::wstring& olderPath,
                                            const std::wstring& work) {
    r6600::StreamFile older;
    if (!older.OpenRead(olderPath.c_str()))
        return Outcome::Failed;
    if (listener_ != nullptr)
        listener_->Reset(r6600::file_size(olderPath));

    uint8_t versionBytes[4];
    if (!older.Read(versionBytes, 4))
        return Outcome::Failed;
    const int32_t version = load_le<int32_t>(versionBytes);
    const int32_t headerBytes = OlderHeaderBytes(version);
    if (headerBytes == 0)
        return Outcome::Failed;
    std::vector<uint8_t> header(static_cast<std::size_t>(headerBytes));
    if (!older.Seek(0) || !older.Read(header.data(), headerBytes))
        return Outcome::Failed;
    r6600::RecorderHeader converted;
    if (!r6600::convert_recorder_header_old(version - 1, ReadOlderHeader(header.data(), version),
                                            converted))
        return Outcome::Failed;
    if (version == 2)
        file_write_time_local(olderPath, converted.format.startTime);
    if (r6600::write_recorder_header(directory_, r6600::file_name(work), converted) !=
        r6600::NoError)
        return Outcome::Failed;
    AddProgress(headerBytes);
    return CopyFrames(older, converted.format, work, OlderFramesStart(version));
}

int64_t RecConverter::FindFirstFrame(r6600::StreamFile& older, int64_t start, int64_t frameBytes) {
    const int64_t size = older.GetSize();
    const int64_t chunkBytes = 3 * frameBytes;
    std::vector<uint8_t> chunk(static_cast<std::size_t>(chunkBytes));
    // Chunks overlap by a header's length, so a header across a chunk's end is found in the
    // next chunk.
    for (int64_t at = start; at + kHeaderBytes <= size;) {
        const int64_t n = std::min(chunkBytes, size - at);
        if (!older.Seek(static_cast<uint64_t>(at)) ||
            !older.Read(chunk.data(), static_cast<int32_t>(n)))
            return -1;
        for (int64_t i = 0; i + kHeaderBytes <= n; ++i)
            if (valid_header_at(chunk.data() + i))
                return at + i;
        if (at + n >= size)
            break;
        at += n - kHeaderBytes;
    }
    return -1;
}

RecConverter::Outcome RecConverter::CopyFrames(r6600::StreamFile& older,
                                               const r6600::RecordingFormat& format,
                                               const std::wstring& work, int64_t framesStart) {
    r6600::StreamFile data;
    r6600::StreamFile preview;
    if (!data.Create(r6600::path_join(work, L"data").c_str()) ||
        !preview.Create(r6600::path_join(work, L"preview").c_str()))
        return Outcome::Failed;

    const int64_t frameBytes = format.GetFrameBytes();
    const int64_t first = FindFirstFrame(older, framesStart, frameBytes);
    if (first < 0 || !older.Seek(static_cast<uint64_t>(first)))
        return Outcome::Done;  // no frame: a record without data

    // The preview row: the speed, the DC inputs, then minimum and maximum per signal channel.
    std::array<double, 4> factor{};
    std::array<int32_t, 4> order{};
    int32_t channels = 0;
    for (int32_t c : format.channelOrder) {
        if (c >= 0 && c < 4 && format.IsAcEnabled(c))
            order[static_cast<std::size_t>(channels++)] = c;
    }
    for (std::size_t c = 0; c < 4; ++c)
        factor[c] = format.acFactors[c] * BoardFrameDecoder::kSampleScale /
                    usable(format.acSensors[c].sensitivity);
    PulseRateEstimator speed;
    speed.Init(format.GetSampleRate(), format.tacho.pulsesPerRevolution, format.tacho.minimumSpeed,
               kGlitchFactor, kGlitchLimit);
    const bool hasSpeed = format.HasTacho() != 0;
    std::vector<uint8_t> row(static_cast<std::size_t>(format.GetPreviewBytes()));
    std::vector<uint8_t> frame(static_cast<std::size_t>(frameBytes));
    const int64_t rowBytes = format.GetUnitBytes();

    while (!Cancelled()) {
        if (!older.Read(frame.data(), static_cast<int32_t>(frameBytes)) ||
            !valid_header_at(frame.data()))
            break;
        std::array<double, 4> low;
        std::array<double, 4> high;
        low.fill(std::numeric_limits<double>::infinity());
        high.fill(-std::numeric_limits<double>::infinity());
        const uint8_t* p = frame.data() + kHeaderBytes;
        for (int32_t g = 0; g < format.blockLength; ++g) {
            const uint8_t* mark = p + rowBytes - 1;
            for (int32_t i = 0; i < 8; ++i) {
                for (int32_t k = 0; k < channels; ++k) {
                    const std::size_t c =
                        static_cast<std::size_t>(order[static_cast<std::size_t>(k)]);
                    const double v = BoardFrameDecoder::SampleCode(p) * factor[c];
                    low[c] = std::min(low[c], v);
                    high[c] = std::max(high[c], v);
                    p += 3;
                }
                if (hasSpeed) {
                    bool ready = false;
                    speed.Tick(((*mark >> i) & 1) != 0, ready);
                }
            }
            ++p;  // the mark byte
        }

        uint8_t* out = row.data();
        const auto put = [&out](double value) {
            r6600::store_le<float>(out, static_cast<float>(value));
            out += 4;
        };
        if (hasSpeed)
            put(speed.Speed());
        for (std::size_t d = 0; d < 4; ++d) {
            if (!format.IsDcEnabled(static_cast<int32_t>(d)))
                continue;
            const uint8_t* word = frame.data() + 7 + 2 * d;
            const int16_t code = static_cast<int16_t>((word[0] << 8) | word[1]);
            const r6600::DcSensorSettings& sensor = format.dcSensors[d];
            put((code * BoardFrameDecoder::kDcScale - sensor.offset) / usable(sensor.sensitivity));
        }
        for (std::size_t c = 0; c < 4; ++c) {
            if (!format.IsAcEnabled(static_cast<int32_t>(c)))
                continue;
            put(low[c]);
            put(high[c]);
        }
        if (!data.Write(frame.data(), static_cast<int32_t>(frameBytes)) ||
            !preview.Write(row.data(), static_cast<int32_t>(row.size())))
            return Outcome::Failed;
        AddProgress(frameBytes);
    }
    return Cancelled() ? Outcome::Cancelled : Outcome::Done;
}
