/*
 * Exports a measurement buffer as type 58 datasets on a worker thread. Setup stores the buffer and
 * path and fixes the number of passes: one dataset per record, or two for a frequency response.
 * Run then takes either the current record or the stored ones; both ways copy a record into a
 * plain Record under a buffer lock and hand the copy to WriteDataset, so that lock is not held
 * while files are written. The pass number chooses file name, title and content, with 1 meaning
 * coherence.
 */
#include "tools/uff_convertor.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "core/data_type_codes.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "params/data_cell_type_param.h"
#include "platform/clock.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_fresp.h"
#include "texts/datetime_texts.h"
#include "texts/interface_error_texts.h"

namespace {

// The message box with OK only, as the reports of the export use it.
constexpr uint32_t kReportStyle = 33;

void copy_block(std::vector<double>& out, const double* values, int32_t n) {
    // The result has n values whatever the source: a null source gives n zeros. A source that is
    // not null must hold at least n values, and n must not be negative.
    out.assign(static_cast<size_t>(n), 0.0);
    for (int32_t i = 0; values != nullptr && i < n; ++i)
        out[static_cast<size_t>(i)] = values[i];
}

std::wstring record_file_name(r6600::FILETIME time, bool coherence) {
    return format_file_stamp(time) + (coherence ? L"_coh" : L"") + L".uff";
}

}  // namespace

UffConvertor::~UffConvertor() {
    // Run uses the members: it must end before they go.
    StopAndWait();
}

bool UffConvertor::CanExport(r6600::DataBuffer* buffer) {
    if (buffer == nullptr)
        return false;
    r6600::BufferLock lock(*buffer);
    if (!buffer->IsDataValid() && buffer->GetRecordCount() == 0)
        return false;
    switch (buffer->GetItemTypeParam().type) {
        case r6600::DataTypeTime:
        case r6600::DataTypeSpec:
        case r6600::DataTypeFresp:
        case r6600::DataTypeDemodSpec:
        case r6600::DataTypeDemodTime:
            return true;
        default:
            return false;
    }
}

bool UffConvertor::Setup(r6600::DataBuffer* buffer, const std::wstring& path) {
    // The pointer is only stored, so the buffer has to outlive the job. A null buffer is accepted:
    // it gives one pass, and Run then writes nothing.
    buffer_ = buffer;
    path_ = path;
    passes_ = buffer != nullptr && buffer->GetItemTypeParam().type == r6600::DataTypeFresp ? 2 : 1;
    return true;
}

std::wstring UffConvertor::CoherencePath(const std::wstring& path) {
    // "a.uff" becomes "a_coh.uff"; "a" becomes "a_coh".
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos)
        return path + L"_coh";
    return path.substr(0, dot) + L"_coh" + path.substr(dot);
}

UffConvertor::Record UffConvertor::CopyRecord(const r6600::DataBuffer& buffer) {
    Record r;
    const r6600::DataCellTypeParam& p = buffer.GetTypeParam();
    const r6600::DataRecordHeader& h = buffer.GetHeader();
    r.type = p.type;
    const uint8_t* first = p.GetFirstChannelPtr();
    const uint8_t* second = p.GetSecondChannelPtr();
    // Channel numbers are stored from 0 and shown from 1, which leaves 0 to mean that the record
    // has no such channel.
    r.channel1 = first != nullptr ? *first + 1 : 0;
    r.channel2 = second != nullptr ? *second + 1 : 0;
    r.lowBand = p.GetHighpassFrequency();
    r.highBand = p.GetLowpassFrequency();
    r.zoom = p.GetZoomMode();
    r.twoSided = p.IsTwoSided();
    r.zoomStart = h.Get<double>(r6600::DataRecordHeader::kOffsetAbscissaStart);
    const float* span = p.GetFrequencyRangePtr();
    r.zoomSpan = span != nullptr ? *span : 0.0;
    r.step = p.GetAbscissaStep();
    r.abscissaStart = h.Get<double>(r6600::DataRecordHeader::kOffsetAbscissaStart);
    r.time = h.GetRecordTime();
    if (const r6600::Unit* unit = p.GetUnitPtr(); unit != nullptr && !unit->IsEmpty()) {
        r.hasUnit = true;
        r.unit = *unit;
    }
    r.unit1 = buffer.GetAcSensor(0).unit;
    r.unit2 = buffer.GetAcSensor(1).unit;
    // A negative length would turn into a huge size when the blocks are allocated, so it counts as
    // 0.
    r.length = std::max<int32_t>(0, h.GetDataLength());
    if (r.type == r6600::DataTypeFresp) {
        // Real parts, imaginary parts and coherence, each of the record's length.
        auto* fresp = dynamic_cast<const r6600::DataBufferFresp*>(&buffer);
        // Sized before the cast is tested: WriteDataset indexes all three blocks, so a buffer of
        // another class ends up with three blocks of zeros.
        r.blocks.resize(3);
        if (fresp != nullptr) {
            copy_block(r.blocks[0], fresp->GetReGroup().GetSamples(0), r.length);
            copy_block(r.blocks[1], fresp->GetImGroup().GetSamples(0), r.length);
            copy_block(r.blocks[2], fresp->GetCohGroup().GetSamples(0), r.length);
        }
    } else {
        r.blocks.resize(1);
        copy_block(r.blocks[0], buffer.GetArrayPointer(0), r.length);
    }
    // A block shorter than the header says would be read past its end.
    for (auto& block : r.blocks)
        block.resize(static_cast<size_t>(r.length), 0.0);
    return r;
}

std::string UffConvertor::FormatTitle(const Record& r, unsigned pass) {
    switch (r.type) {
        case r6600::DataTypeTime:
            return fmt::sprintf("TIME WAVEFORM ch:%d B:%g-%gHz", r.channel1, r.lowBand, r.highBand);
        case r6600::DataTypeDemodTime:
            return fmt::sprintf("DEMOD TIME WAVEFORM ch:%d B:%g-%gHz", r.channel1, r.lowBand,
                                r.highBand);
        case r6600::DataTypeSpec:
            // A one-sided zoom spectrum takes its band from the zoom: start 100 and span 50 give
            // "B:100-150Hz". Two-sided spectra keep the filter band even when zoomed, and name
            // both channels.
            if (r.zoom && !r.twoSided)
                return fmt::sprintf("SPECTRUM ch:%d B:%g-%gHz", r.channel1, r.zoomStart,
                                    r.zoomStart + r.zoomSpan);
            if (r.twoSided)
                return fmt::sprintf("FULL SPECTRUM ch:%d, %d B:%g-%gHz", r.channel1, r.channel2,
                                    r.lowBand, r.highBand);
            return fmt::sprintf("SPECTRUM ch:%d B:%g-%gHz", r.channel1, r.lowBand, r.highBand);
        case r6600::DataTypeDemodSpec:
            return fmt::sprintf("DEMOD SPECTRUM ch:%d B:%g-%gHz", r.channel1, r.lowBand,
                                r.highBand);
        case r6600::DataTypeFresp:
            return fmt::sprintf(pass == 0 ? "FRF ch:%d,%d B:%gHz" : "COHERENCE ch:%d,%d B:%gHz",
                                r.channel1, r.channel2, r.highBand);
        default:
            return std::string();
    }
}

int32_t UffConvertor::SpecificType(const r6600::Unit* unit, bool excitationSide) {
    // A missing unit and a quantity not listed below both fall back to 1, the general type.
    if (unit == nullptr)
        return 1;
    switch (unit->GetQuantity()) {
        case r6600::QuantityLength:
            return 8;
        case r6600::QuantityVelocity:
            return 11;
        case r6600::QuantityAcceleration:
            return 12;
        case r6600::QuantityTemperature:
            return 5;
        case r6600::QuantityFrequency:
        case r6600::QuantityRevolutionRate:
            return 19;
        case r6600::QuantityMass:
            return 16;
        case r6600::QuantityTime:
            return 17;
        case r6600::QuantityPressure:
            return 15;
        case r6600::QuantityForce:
            return excitationSide ? 13 : 9;
        default:
            return 1;
    }
}

void UffConvertor::WriteAxis(const char* label, const r6600::Unit* unit, bool rms,
                             bool excitationSide) {
    std::string units;
    if (unit != nullptr) {
        units = unit->ToFileText();
        if (rms)
            units += " RMS";
    }
    writer_.WriteAxisRecord(SpecificType(unit, excitationSide), label, units);
}

void UffConvertor::Report(const std::wstring& text) {
    Ask(text, kReportStyle, std::wstring());
}

bool UffConvertor::WriteDataset(const Record& r, unsigned pass, const std::wstring& path) {
    writer_.Create(path);
    // A file that cannot be created skips the body and goes straight to the check of Code below,
    // the single place where this method reports a failure.
    if (writer_.IsOpen()) {
        // The format is positional: five identification lines, the DOF record, the data form, four
        // axis records (abscissa, ordinate, ordinate denominator, z axis), then the values. Unused
        // lines and axes are still written, since leaving one out would shift everything after it.
        writer_.WriteStart(58);
        writer_.WriteTextLine(FormatTitle(r, pass));
        writer_.WriteNoneLine();
        writer_.WriteDateLine(r.time);
        writer_.WriteNoneLine();
        writer_.WriteNoneLine();
        const r6600::Unit* unit = r.hasUnit ? &r.unit : nullptr;
        const double* values = r.blocks.empty() ? nullptr : r.blocks[0].data();
        switch (r.type) {
            case r6600::DataTypeTime:
            case r6600::DataTypeDemodTime:
                writer_.WriteDofRecord(1);
                // 2 announces real values and 5 complex ones, so it must match the choice between
                // WriteValues and WriteComplexPairs. Spacing is even, so just start and step are
                // stored: with start 0 and step 0.5 the third value lies at 1.0.
                writer_.WriteDataFormRecord(2, r.length, 1, 0.0, r.step, 0.0);
                writer_.WriteAxisRecord(17, "Time", "Seconds");
                WriteAxis("Y", unit, false, true);
                writer_.WriteEmptyAxisRecord();
                writer_.WriteEmptyAxisRecord();
                writer_.WriteValues(values, r.length, 1.0);
                break;
            case r6600::DataTypeSpec:
            case r6600::DataTypeDemodSpec:
                writer_.WriteDofRecord(12);
                // Spectra use the record's own start because a zoomed one need not begin at 0 Hz.
                writer_.WriteDataFormRecord(2, r.length, 1, r.abscissaStart, r.step, 0.0);
                writer_.WriteAxisRecord(18, "Frequency", "Hz");
                WriteAxis("Amplitude", unit, true, true);
                writer_.WriteEmptyAxisRecord();
                writer_.WriteEmptyAxisRecord();
                writer_.WriteValues(values, r.length, 1.0);
                break;
            case r6600::DataTypeFresp:
                if (pass == 0) {
                    writer_.WriteDofRecord(4);
                    writer_.WriteDataFormRecord(5, r.length, 1, 0.0, r.step, 0.0);
                    writer_.WriteAxisRecord(18, "Frequency", "Hz");
                    // Response unit over excitation unit: the second channel's sensor goes to the
                    // numerator axis, the first one's to the denominator. An empty unit is passed
                    // as null, which gives type 1.
                    WriteAxis("Out", r.unit2.IsEmpty() ? nullptr : &r.unit2, false, false);
                    WriteAxis("In", r.unit1.IsEmpty() ? nullptr : &r.unit1, false, true);
                    writer_.WriteEmptyAxisRecord();
                    writer_.WriteComplexPairs(r.blocks[0].data(), r.blocks[1].data(), r.length);
                } else {
                    writer_.WriteDofRecord(6);
                    writer_.WriteDataFormRecord(2, r.length, 1, 0.0, r.step, 0.0);
                    writer_.WriteAxisRecord(18, "Frequency", "Hz");
                    writer_.WriteAxisRecord(1, "Coherence", "/");
                    writer_.WriteEmptyAxisRecord();
                    writer_.WriteEmptyAxisRecord();
                    writer_.WriteValues(r.blocks[2].data(), r.length, 1.0);
                }
                break;
            default:
                break;
        }
        writer_.WriteDelimiter();
        writer_.Close();
    }
    if (writer_.Code() != r6600::NoError) {
        Report(fs_error_text(static_cast<int>(writer_.Code())));
        return false;
    }
    return true;
}

void UffConvertor::RunCurrent() {
    SetPosition(0);
    SetTotal(passes_);
    Record record;
    {
        // Held for the copy only; WriteDataset may wait for the disk or for an answer to Report.
        r6600::BufferLock lock(*buffer_);
        record = CopyRecord(*buffer_);
    }
    // If the response fails, its coherence is not tried.
    for (unsigned pass = 0; pass < passes_; ++pass) {
        if (!WriteDataset(record, pass, pass == 0 ? path_ : CoherencePath(path_)))
            break;
        SetPosition(pass + 1);
    }
}

void UffConvertor::RunAll() {
    int32_t n = 0;
    {
        r6600::BufferLock lock(*buffer_);
        n = buffer_->GetRecordCount();
    }
    // Widened before multiplying, as passes_ is unsigned. Three stored frequency responses give a
    // total of 6.
    SetTotal(static_cast<int64_t>(passes_) * n);
    SetPosition(0);
    // The directory is removed with everything in it: only a plain name may lead there, so a
    // typed "." or ".." cannot take the folder above with it.
    if (!r6600::is_valid_name(r6600::file_name(path_))) {
        Report(fs_error_text(r6600::InvalidName));
        return;
    }
    // Removing the directory first keeps files of an earlier export from mixing with the new ones.
    if (r6600::path_exists(path_)) {
        if (r6600::Ret r = r6600::remove_dir(path_, nullptr); r != r6600::NoError) {
            Report(fs_error_text(static_cast<int>(r)));
            return;
        }
    }
    if (r6600::Ret r = r6600::create_dirs(path_); r != r6600::NoError) {
        Report(fs_error_text(static_cast<int>(r)));
        return;
    }
    r6600::OwnedDataBuffer clone;
    {
        r6600::BufferLock lock(*buffer_);
        // Records are selected on the clone, so the live buffer keeps its current record and its
        // lock is free during the export.
        clone = buffer_->Clone();
    }
    if (clone == nullptr) {
        Report(L"Data not loaded");
        return;
    }
    for (int32_t m = 0; m < n; ++m) {
        Record record;
        {
            r6600::BufferLock lock(*clone);
            if (!clone->SelectRecord(m)) {
                Report(L"Data not loaded");
                break;
            }
            record = CopyRecord(*clone);
        }
        for (unsigned pass = 0; pass < passes_; ++pass) {
            const std::wstring file =
                r6600::path_join(path_, record_file_name(record.time, pass == 1));
            // Leaves only the inner loop: the coherence of a failed response is skipped and the
            // next record is still tried.
            if (!WriteDataset(record, pass, file))
                break;
            // For the second record of a frequency response, pass 0 gives 1 * 2 + 0 + 1 = 3.
            SetPosition(static_cast<int64_t>(m) * passes_ + pass + 1);
        }
    }
}

void UffConvertor::Run() {
    if (buffer_ != nullptr) {
        if (allRecords)
            RunAll();
        else
            RunCurrent();
    }
    platform::clock().sleep_ms(500);
    // Comes last, so the job counts as running through the whole export and the pause; the early
    // returns of RunAll come back here too.
    ClearRunning();
}
