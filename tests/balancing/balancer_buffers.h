#pragma once
// Measurement buffers of the balancer tests: an amplitude-and-phase buffer with a spectrum,
// its measurement item, and the publication of a reading as the device thread makes it.

#include <cstdint>
#include <vector>

#include "core/data_record_header.h"
#include "params/cell_settings.h"
#include "params/project_item.h"
#include "storage/data_buffer_aps.h"

namespace balancer_test {

// An amplitude-and-phase buffer that also holds a spectrum (channel arrays 0 to 2).
class SpectrumApsBuffer : public r6600::DataBufferAps {
  public:
    explicit SpectrumApsBuffer(const r6600::ProjectItem& item) {
        item_ = item;
        ResetRecordState();
    }
    std::vector<double*> GetChannelArrays() const override {
        return {const_cast<double*>(amplitudes.data()), const_cast<double*>(phases.data()),
                const_cast<double*>(frequencies.data())};
    }
    int32_t GetLength() const override { return static_cast<int32_t>(amplitudes.size()); }

    std::vector<double> amplitudes, phases, frequencies;
};

inline r6600::ProjectItem aps_item(int32_t id, const r6600::Unit& unit, uint32_t averages = 1) {
    r6600::ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = id;
    item.body.nodeType = r6600::NodeMeasurement;
    auto& definition = item.body.cell.typeParam;
    definition = r6600::DataCellTypeParam();
    definition.type = r6600::DataTypeAps;
    definition.LoadDefaultSettings();
    auto* aps = definition.GetSettings<r6600::ApsSettings>();
    aps->unit = unit;
    aps->numAvg = averages;
    return item;
}

// Publishes a final reading (RMS amplitude, degrees, Hz) with a status word.
inline void publish(r6600::DataBuffer& buffer, double amplitude, double phase, double speedHz,
                    int32_t status = 0, int32_t averages = 1) {
    r6600::BufferLock hold(buffer);
    auto& aps = static_cast<r6600::DataBufferAps&>(buffer);
    aps.amplitude = amplitude;
    aps.phase = phase;
    r6600::DataRecordHeader header;
    header.SetSpeed(speedHz);
    header.SetStatus(status);
    header.SetAverages(averages);
    buffer.AppendRecord(header, true, true);
}

}  // namespace balancer_test
