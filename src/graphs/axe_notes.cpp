/*
 * Builds the abscissa column of an exported table from a data buffer and writes its rows as text.
 * CreateAxeNotes reads the abscissa kind and picks evenly spaced rows, octave bands or orders; the
 * object then answers from its own copies. Missing settings fall back to defaults, so a
 * description is still returned.
 */
#include "graphs/axe_notes.h"

#include <algorithm>

#include "dsp/octave_bands.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "params/orders_param.h"
#include "storage/data_buffer.h"
#include "texts/number_texts.h"
#include "texts/value_formats.h"

std::wstring AxeNotesCommon::TextAt(uint32_t i) const {
    return format_number_text(ValueAt(i), 6, true, true, true, false);
}

// The base is initialised before the members, so centres.size() is read while the vector is still
// full, ahead of its move into centres_.
AxeNotesOctave::AxeNotesOctave(std::wstring name, std::wstring unit, int32_t bandsPerOctave,
                               std::vector<double> centres)
    : AxeNotes(uint32_t(centres.size()), std::move(name), std::move(unit)),
      bandsPerOctave_(bandsPerOctave),
      centres_(std::move(centres)) {}

double AxeNotesOctave::ValueAt(uint32_t i) const {
    return i < centres_.size() ? centres_[i] : 0.0;
}

std::wstring AxeNotesOctave::TextAt(uint32_t i) const {
    std::wstring text;
    format_octave_value(text, ValueAt(i), bandsPerOctave_);
    return text;
}

// Row 0 reads "1/2" although ValueAt gives 0 for it; later rows show their index.
std::wstring AxeNotesOrda::TextAt(uint32_t i) const {
    return i == 0 ? std::wstring(L"1/2") : format_int(int32_t(i));
}

namespace {

const wchar_t* abscissa_name(int32_t kind) {
    static const wchar_t* const kNames[] = {L"", L"t", L"f", L"n", L"f", L"q"};
    return kind >= 0 && kind < 6 ? kNames[kind] : L"";
}

// A negative length becomes 0 rows; cast directly, -1 would turn into 4294967295.
uint32_t count_of(int32_t length) {
    return uint32_t(std::max(length, 0));
}

}  // namespace

std::unique_ptr<AxeNotes> CreateAxeNotes(const r6600::DataBuffer& buffer) {
    using r6600::DataBuffer;
    const r6600::DataCellTypeParam& params = buffer.GetTypeParam();
    const int32_t kind = buffer.GetAbscissaKind();
    const std::wstring name = abscissa_name(kind);
    const uint32_t length = count_of(buffer.GetHeader().GetDataLength());
    const double first = buffer.GetRecordAbscissaOffset();
    const double step = buffer.GetAbscissaStep();
    switch (kind) {
        case DataBuffer::kAbscissaTime:
        case DataBuffer::kAbscissaCepstrum:
            return std::make_unique<AxeNotesCommon>(length, name, L"s", first, step);
        case DataBuffer::kAbscissaFrequency:
            return std::make_unique<AxeNotesCommon>(length, name, L"Hz", first, step);
        case DataBuffer::kAbscissaOrders: {
            const r6600::OrdersParam* own = params.GetOrderParamsPtr();
            // A cell without order parameters uses a default-constructed set.
            const r6600::OrdersParam orders = own != nullptr ? *own : r6600::OrdersParam{};
            // One row more than the highest order, because row 0 is kept for the half order:
            // highest order 10 gives rows 0 .. 10.
            return std::make_unique<AxeNotesOrda>(uint32_t(orders.highestOrder) + 1, name,
                                                  L"", orders.halfOrders);
        }
        case DataBuffer::kAbscissaOctaves: {
            const auto* octave = params.GetSettings<r6600::OctaveSettings>();
            const int32_t bands = octave != nullptr ? octave->GetBandsPerOctave() : 1;
            const double rate = octave != nullptr ? octave->GetSampleRate() : 0.0;
            // The row count comes from the cell type's data length here, not from the buffer
            // header as for evenly spaced rows.
            std::vector<double> centres(count_of(params.GetDataLength()), 0.0);
            // When the centres cannot be computed, anything partly written is overwritten with 0;
            // the column keeps its row count.
            if (!centres.empty() &&
                !octave_band_centres(rate, bands, centres.data(), int32_t(centres.size())))
                std::fill(centres.begin(), centres.end(), 0.0);
            return std::make_unique<AxeNotesOctave>(name, L"Hz", bands, std::move(centres));
        }
        default:
            return std::make_unique<AxeNotesCommon>(length, L"", L"", first, step);
    }
}
