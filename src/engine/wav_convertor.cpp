/*
 * Writes loaded measurement data to WAV files on a job's thread. Setup stores the buffer, path and
 * scaler before the start; Run calls Export, which picks the sample lists by data type and hands
 * them to WriteWave. WriteWave puts each value and its tacho mark side by side in one memory block
 * and writes that block after the header. Progress moves on after a file has been written, so a
 * failed file leaves it below the total.
 */
#include "engine/wav_convertor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "core/stream_file_buffered.h"
#include "core/unit.h"
#include "acquisition/records/wav_header.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_orbit.h"
#include "storage/data_buffer_time.h"
#include "system/system_error_texts.h"
#include "texts/interface_error_texts.h"

namespace {

// Style of the report: an OK button and the error sign.
constexpr uint32_t kReportStyle = 33;
constexpr auto kEndDelay = std::chrono::milliseconds(500);

}  // namespace

WavConvertor::WavConvertor() = default;

WavConvertor::~WavConvertor() {
    // The job must end here: Run uses path_ and scaler_, which are destroyed as soon as this body
    // returns, before the base class's destructor runs.
    StopAndWait();
}

bool WavConvertor::CanExport(const r6600::DataBuffer* buffer) {
    return buffer != nullptr && buffer->IsDataValid() &&
           (dynamic_cast<const r6600::DataBufferTime*>(buffer) != nullptr ||
            dynamic_cast<const r6600::DataBufferOrbit*>(buffer) != nullptr);
}

double WavConvertor::PeakValue(const r6600::DataBuffer* buffer) {
    if (buffer == nullptr || !buffer->HasRange())
        return 0.0;
    // A range of -3 to 2 gives 3, so the larger swing fits whichever sign it has.
    return std::max(std::fabs(buffer->GetRangeMin()), std::fabs(buffer->GetRangeMax()));
}

std::wstring WavConvertor::WithSuffix(const std::wstring& path, const wchar_t* suffix) {
    // Only the file name's own dot counts, not one in a folder's name.
    const std::size_t slash = path.find_last_of(L"/\\");
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of(L'.');
    // In "dir.x/file" the last dot (3) lies before the name's start (6), so the suffix goes to the
    // end. In "dir/a.wav" the dot (5) lies after the start (4), which gives "dir/a_A.wav".
    if (dot == std::wstring::npos || dot <= nameStart)
        return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

bool WavConvertor::Setup(r6600::DataBuffer* buffer, const std::wstring& path, double fullScale,
                         int32_t encoding) {
    buffer_ = buffer;
    path_ = path;
    scaler_ = records::WavSampleScaler(fullScale, encoding);
    return true;
}

bool WavConvertor::WriteWave(const std::wstring& path, const double* values, const uint8_t* flags,
                             int32_t count, const r6600::DataCellTypeParam& definition) {
    r6600::StreamFileBuffered out;
    bool good = out.Create(path.c_str());
    if (good) {
        const r6600::Unit& unit = definition.GetUnitOrNone();
        std::vector<records::WavChannelInfo> entries = {
            {scaler_.GetFullScale(), 1.0,
             unit.IsEmpty() ? r6600::kUnitMillivolt.GetText() : unit.GetText()},
            {1.0, 1.0, r6600::kUnitVolt.GetText()},
        };
        const std::size_t bytesPerSample = static_cast<std::size_t>(scaler_.GetBytesPerSample());
        // A count of zero or less gives a file with a header and no samples.
        const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
        records::WavHeader header;
        header.Build(static_cast<uint32_t>(std::max(definition.GetSampleRate(), 0)),
                     static_cast<uint32_t>(n * 2 * bytesPerSample), entries, scaler_);
        good = header.Write(out);
        // Three values at 2 bytes per sample need 3 x 2 x 2 = 12 bytes. The header was given the
        // same product as its data size, so the two must change together.
        std::vector<uint8_t> samples(n * 2 * bytesPerSample);
        uint8_t* p = samples.data();
        bool clip = false;  // not reported
        for (std::size_t i = 0; i < n; ++i) {
            scaler_.Encode(values[i], p, clip);
            p += bytesPerSample;
            // The mark is written even without flags, as an unset one, because the samples
            // alternate between the two channels.
            scaler_.EncodeFlag(flags != nullptr && (flags[i] & 1) != 0, p);
            p += bytesPerSample;
        }
        // After a failed header the short circuit skips this write. An empty sample list counts as
        // success.
        good = good &&
               (samples.empty() || out.Write(samples.data(), static_cast<int32_t>(samples.size())));
    }
    if (!good)
        Ask(fs_error_text(r6600::Write), kReportStyle, utils::last_error_text());
    out.Close();
    return good;
}

void WavConvertor::Export() {
    // Setup accepts its arguments unchecked, so the test is made here, before buffer_ is
    // dereferenced below.
    if (!CanExport(buffer_) || path_.empty())
        return;
    const r6600::DataCellTypeParam& definition = buffer_->GetTypeParam();
    const int32_t count = buffer_->GetLength();
    switch (definition.type) {
        case r6600::DataTypeTime:
        case r6600::DataTypeDemodTime: {
            const auto* time = dynamic_cast<const r6600::DataBufferTime*>(buffer_);
            if (time == nullptr)
                return;
            SetTotal(1);
            SetPosition(0);
            // The shortest of the three lengths bounds the loop in WriteWave, which indexes both
            // lists without checks of its own.
            const int32_t n = std::min({count, static_cast<int32_t>(time->samples.size()),
                                        static_cast<int32_t>(time->flags.size())});
            if (WriteWave(path_, time->samples.data(), time->flags.data(), n, definition))
                SetPosition(1);
            return;
        }
        case r6600::DataTypeOrbit: {
            const auto* orbit = dynamic_cast<const r6600::DataBufferOrbit*>(buffer_);
            if (orbit == nullptr)
                return;
            const int32_t n = std::min({count, static_cast<int32_t>(orbit->channel1.size()),
                                        static_cast<int32_t>(orbit->channel2.size()),
                                        static_cast<int32_t>(orbit->flags.size())});
            SetTotal(2);
            SetPosition(0);
            if (!WriteWave(WithSuffix(path_, L"_A"), orbit->channel1.data(), orbit->flags.data(), n,
                           definition))
                return;
            SetPosition(1);
            if (WriteWave(WithSuffix(path_, L"_B"), orbit->channel2.data(), orbit->flags.data(), n,
                          definition))
                SetPosition(2);
            return;
        }
        default:
            return;
    }
}

void WavConvertor::Run() {
    Export();
    // The delay also follows an export that returned early. The running state is cleared last,
    // after the files are finished.
    std::this_thread::sleep_for(kEndDelay);
    ClearRunning();
}
