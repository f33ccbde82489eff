#pragma once
// Measurement buffers of any kind whose data, graph settings and record header a test sets,
// for the tests of what reads a buffer (graphs, exported values, result text files).

#include <cstdint>

#include "core/unit.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_spec.h"

namespace test {

// A buffer of the data type's default definition, n values long.
template <class Base>
class SignalBuffer : public Base {
  public:
    SignalBuffer(int32_t type, int32_t n) {
        this->item_.id = 9;
        r6600::DataCellTypeParam& p = this->GetItemTypeParam();
        p.type = static_cast<r6600::DataType>(type);
        p.LoadDefaultSettings();
        this->SetLength(n);
        this->GetOwnHeader().SetDataLength(n);
        this->newData_ = false;
    }
    void SetComplete(bool on) { this->dataValid_ = on; }
    r6600::DataRecordHeader& Header() { return this->GetOwnHeader(); }
    r6600::DataCellGraphSettings& Settings() { return this->item_.body.cell.graphSettings; }
};

// Makes the spectrum buffer one of the given lines over range Hz in m/s^2, the line step
// range / lines (a zoom spectrum's).
inline void define_spectrum(SignalBuffer<r6600::DataBufferSpec>& b, int32_t lines, float range) {
    auto* s = b.GetItemTypeParam().GetSettings<r6600::SpectrumSettings>();
    s->lines = lines;
    s->range = range;
    s->unit = r6600::kUnitMPerS2;
    s->zoomSpectrum = true;
    b.SetLength(lines);
    b.Header().SetDataLength(lines);
}

}  // namespace test
