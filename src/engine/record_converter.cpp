#include "engine/record_converter.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>

#include "core/drives.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/unit.h"
#include "dsp/pulse_rate.h"
#include "acquisition/board/board_frame_decoder.h"
#include "acquisition/device/device_frame_pipeline.h"
#include "acquisition/records/wav_header.h"
#include "acquisition/records/wav_sample_scaler.h"
#include "params/block_header.h"
#include "system/app_paths.h"
#include "system/processor.h"
#include "texts/message_texts.h"
#include "texts/recording_texts.h"

using r6600::Ret;

namespace {

constexpr int64_t kHeaderBytes = BoardFrameDecoder::kHeaderBytes;
constexpr double kBoardRange = records::WavSampleScaler::kRecordFullScale;
// An automatic level puts the largest value here, below the board's range.
constexpr double kAutomaticPeak = 12000.0;
constexpr uint64_t kWavLimit = uint64_t{1} << 32;
constexpr uint32_t kQuestionYesNo = kAnswerNo | kAnswerYes;
constexpr int32_t kGlitchFactor = 8;
constexpr int32_t kGlitchLimit = 10;

bool valid_header_at(const uint8_t* p) {
    return DeviceFramePipeline::IsValidHeader(r6600::BlockHeader(p, kHeaderBytes));
}

}  // namespace

// What one record's frames are and what its WAV file holds.
struct RecordConverter::Layout {
    r6600::RecordingFormat format;
    int64_t frameBytes = 0;
    int64_t frames = 0;
    int64_t rowBytes = 0;   // samples of 8 instants and the mark byte
    int64_t rowsStart = 0;  // 0 with the header behind the rows, 16 with it in front
    int64_t headerOffset = 0;
    std::array<int32_t, 4> order{};  // recorded channels in frame order
    int32_t recorded = 0;
    std::array<bool, 4> exported{};
    std::vector<int32_t> exportedChannels;  // in channel order: the WAV's channels
    bool tacho = false;
    int32_t wavChannels = 0;
    int64_t wavFrameBytes = 0;
    int64_t dataBytes = 0;
    records::WavSampleScaler scaler{0};
};

RecordConverter::RecordConverter(std::wstring sourceDirectory, std::wstring targetDirectory,
                                 std::vector<std::wstring> names,
                                 r6600::ILongProcessListener* listener,
                                 const WavExportSettings& settings, int32_t encoding)
    : source_(std::move(sourceDirectory)),
      target_(std::move(targetDirectory)),
      names_(std::move(names)),
      settings_(settings),
      encoding_(encoding) {
    SetListener(listener);
}

RecordConverter::~RecordConverter() = default;

namespace {

bool automatic_level(const WavExportSettings& s) {
    return !(s.rangeType == RecordConverter::kLevelFixed && s.rangeValue > 0.0) &&
           s.rangeType != RecordConverter::kLevelBoardRange;
}

// "data" of a record named in a list; empty for a name that would leave the directory.
std::wstring data_path(const std::wstring& directory, const std::wstring& name) {
    if (!is_plain_name_component(name))
        return {};
    return r6600::path_join3(directory, name, L"data");
}

}  // namespace

Ret RecordConverter::Run() {
    if (listener_ != nullptr) {
        uint64_t total = 0;
        for (const std::wstring& name : names_) {
            const std::wstring data = data_path(source_, name);
            if (!data.empty())
                total += r6600::file_size(data);
        }
        listener_->Reset(automatic_level(settings_) ? 2 * total : total);
    }
    Ret result = r6600::Unknown;
    for (const std::wstring& name : names_) {
        const std::wstring data = data_path(source_, name);
        if (data.empty() || r6600::file_size(data) == 0)
            continue;
        result = ConvertRecord(name);
        if (Cancelled())
            return r6600::NoError;
        if (result != r6600::NoError)
            break;
    }
    record_.Close();
    return result;
}

bool RecordConverter::AskOverwrite(const std::wstring& path) {
    if (questioner_ == nullptr)
        return false;
    // The translation was checked against the English "%s" when the language was loaded.
    const std::wstring text = fmt::sprintf(texts::Messages().OverwriteQuestion, path);
    return questioner_->Ask(text, kQuestionYesNo, texts::Recorder().ExportToWav) == kAnswerYes;
}

Ret RecordConverter::ConvertRecord(const std::wstring& name) {
    record_.Close();
    out_.Close();
    if (!is_plain_name_component(name))
        return r6600::InvalidName;
    if (const Ret opened = record_.Open(source_, name); opened != r6600::NoError)
        return opened;

    Layout layout;
    layout.format = record_.GetHeader().format;
    const r6600::RecordingFormat& format = layout.format;
    if (!BoardFrameDecoder::CanDecode(format))
        return r6600::Conversion;
    layout.frameBytes = format.GetFrameBytes();
    layout.frames = record_.GetFrameCount();
    layout.rowBytes = format.GetUnitBytes();
    for (int32_t c : format.channelOrder)
        if (format.IsAcEnabled(c))
            layout.order[static_cast<std::size_t>(layout.recorded++)] = c;
    for (int32_t c = 0; c < 4; ++c) {
        const std::size_t k = static_cast<std::size_t>(c);
        layout.exported[k] = format.IsAcEnabled(c) && settings_.ac[k] != 0.0;
        if (layout.exported[k])
            layout.exportedChannels.push_back(c);
    }

    std::vector<records::WavChannelInfo> entries;
    if (settings_.mixer) {
        entries.push_back({0.0, 1.0, r6600::kUnitMillivolt.GetText()});
    } else {
        for (int32_t c : layout.exportedChannels)
            entries.push_back(
                {0.0, 1.0, format.acSensors[static_cast<std::size_t>(c)].unit.GetText()});
        layout.tacho = settings_.tacho;
        if (layout.tacho)
            entries.push_back({0.0, 1.0, r6600::kUnitVolt.GetText()});
    }
    if (entries.empty())
        return r6600::Conversion;
    layout.scaler = records::WavSampleScaler(encoding_);
    layout.wavChannels = static_cast<int32_t>(entries.size());
    layout.wavFrameBytes =
        int64_t{layout.scaler.GetBytesPerSample()} * layout.wavChannels * format.GetBlockBits();
    layout.dataBytes = layout.wavFrameBytes * layout.frames;
    const uint64_t fileBytes = static_cast<uint64_t>(layout.dataBytes) +
                               records::WavHeader::HeaderBytes(layout.wavChannels) + 8;
    // A target whose free space cannot be taken is left to the opening of the file.
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    if (fileBytes >= kWavLimit ||
        (r6600::disk_space(target_, freeBytes, totalBytes) && freeBytes < fileBytes))
        return r6600::NoSpace;

    const std::wstring path = r6600::path_join(target_, name + L".wav");
    if (r6600::path_exists(path)) {
        if (!AskOverwrite(path))
            return r6600::NoError;
        r6600::remove_file(path, nullptr);
    }
    if (!out_.Create(path.c_str()))
        return r6600::FileDescriptor;
    if (const Ret reopened = record_.ReopenData(); reopened != r6600::NoError)
        return reopened;

    // Where the rows start: the header behind them (as recorded) or in front.
    frame_.assign(static_cast<std::size_t>(layout.frameBytes), 0);
    if (const Ret read = record_.ReadData(frame_.data(), static_cast<int32_t>(layout.frameBytes));
        read != r6600::NoError)
        return read;
    if (valid_header_at(frame_.data() + layout.frameBytes - kHeaderBytes)) {
        layout.rowsStart = 0;
        layout.headerOffset = layout.frameBytes - kHeaderBytes;
    } else if (valid_header_at(frame_.data())) {
        layout.rowsStart = kHeaderBytes;
        layout.headerOffset = 0;
    } else {
        return r6600::Conversion;
    }

    double scale = 1.0;
    double range = kBoardRange;
    if (settings_.rangeType == RecordConverter::kLevelFixed && settings_.rangeValue > 0.0) {
        range = settings_.rangeValue * 1000.0;
        scale = kBoardRange / range;
    } else if (automatic_level(settings_)) {
        bool cancelled = false;
        const double peak = FindPeak(layout, cancelled);
        if (cancelled)
            return r6600::NoError;
        // A silent record would give an infinite scale: it keeps the board's range.
        if (peak > 0.0 && std::isfinite(peak)) {
            scale = kAutomaticPeak / peak;
            range = kBoardRange / scale;
        }
    }
    for (records::WavChannelInfo& entry : entries)
        entry.scale = range;

    records::WavHeader header;
    header.Build(static_cast<uint32_t>(format.GetSampleRate()),
                 static_cast<uint32_t>(layout.dataBytes), entries, layout.scaler);
    if (!header.Write(out_))
        return r6600::Write;
    const Ret written = WriteSamples(layout, scale);
    record_.Close();
    out_.Close();
    return written;
}

const uint8_t* RecordConverter::ReadInstant(const Layout& layout, const uint8_t* p, double scale,
                                            std::array<double, 4>& value) const {
    for (int32_t k = 0; k < layout.recorded; ++k) {
        const std::size_t c = static_cast<std::size_t>(layout.order[static_cast<std::size_t>(k)]);
        value[c] = BoardFrameDecoder::SampleCode(p) * kSampleMillivolts * scale * settings_.ac[c];
        p += 3;
    }
    return p;
}

Ret RecordConverter::ReadFrame(const Layout& layout) {
    if (const Ret read = record_.ReadData(frame_.data(), static_cast<int32_t>(layout.frameBytes));
        read != r6600::NoError)
        return read;
    return valid_header_at(frame_.data() + layout.headerOffset) ? r6600::NoError
                                                                : r6600::Conversion;
}

double RecordConverter::FindPeak(const Layout& layout, bool& cancelled) {
    double peak = 0.0;
    if (!record_.SeekFrame(0))
        return peak;
    for (int64_t n = 0; n < layout.frames; ++n) {
        if (Cancelled()) {
            cancelled = true;
            return peak;
        }
        if (ReadFrame(layout) != r6600::NoError)
            break;
        std::array<double, 4> value{};
        const uint8_t* p = frame_.data() + layout.rowsStart;
        for (int32_t g = 0; g < layout.format.blockLength; ++g) {
            for (int32_t i = 0; i < 8; ++i) {
                p = ReadInstant(layout, p, 1.0, value);
                double sum = 0.0;
                for (int32_t c : layout.exportedChannels) {
                    const double v = value[static_cast<std::size_t>(c)];
                    if (settings_.mixer)
                        sum += v;
                    else
                        peak = std::max(peak, std::fabs(v));
                }
                if (settings_.mixer)
                    peak = std::max(peak, std::fabs(sum));
            }
            ++p;
        }
        if (listener_ != nullptr)
            listener_->AddDone(static_cast<uint64_t>(layout.frameBytes));
    }
    return peak;
}

Ret RecordConverter::WriteSamples(const Layout& layout, double scale) {
    if (!record_.SeekFrame(0))
        return r6600::Read;
    const r6600::RecordingFormat& format = layout.format;
    PulseRateEstimator speed;
    speed.Init(format.GetSampleRate(), format.tacho.pulsesPerRevolution, format.tacho.minimumSpeed,
               kGlitchFactor, kGlitchLimit);
    const records::WavSampleScaler& scaler = layout.scaler;
    const std::size_t bytesPerSample = static_cast<std::size_t>(scaler.GetBytesPerSample());
    wavFrame_.assign(static_cast<std::size_t>(layout.wavFrameBytes), 0);
    for (int64_t n = 0; n < layout.frames; ++n) {
        if (Cancelled())
            return r6600::NoError;
        if (const Ret read = ReadFrame(layout); read != r6600::NoError)
            return read;
        std::array<double, 4> value{};
        const uint8_t* p = frame_.data() + layout.rowsStart;
        uint8_t* out = wavFrame_.data();
        for (int32_t g = 0; g < format.blockLength; ++g) {
            const uint8_t marks = p[layout.rowBytes - 1];
            for (int32_t i = 0; i < 8; ++i) {
                p = ReadInstant(layout, p, scale, value);
                if (settings_.mixer) {
                    double sum = 0.0;
                    for (int32_t c : layout.exportedChannels)
                        sum += value[static_cast<std::size_t>(c)];
                    scaler.Encode(sum, out, overload_);
                    out += bytesPerSample;
                } else {
                    for (int32_t c : layout.exportedChannels) {
                        scaler.Encode(value[static_cast<std::size_t>(c)], out, overload_);
                        out += bytesPerSample;
                    }
                }
                if (layout.tacho) {
                    bool ready = false;
                    speed.Tick(((marks >> i) & 1) != 0, ready);
                    scaler.EncodeFlag(ready, out);
                    out += bytesPerSample;
                }
            }
            ++p;  // the mark byte
        }
        if (listener_ != nullptr)
            listener_->AddDone(static_cast<uint64_t>(layout.frameBytes));
        if (!out_.Write(wavFrame_.data(), static_cast<int32_t>(wavFrame_.size())))
            return r6600::Write;
    }
    return r6600::NoError;
}
