#pragma once
// The buffer of an amplitude with its phase (data type 10): two doubles per record, the
// amplitude in the unit of the definition and the phase in degrees. Takes an online condition,
// tested on the amplitude. Two spare doubles are kept for the processors' running minimum and
// maximum.
//
// Payload: amplitude, phase, 16 bytes. Trend: amplitude, phase and the Cartesian pair of
// PolarToCartesian; the graphs show the speed as an extra column beside them. Locking as
// DataBuffer.

#include "storage/data_buffer.h"
#include "storage/value_buffer_helpers.h"

namespace r6600 {

class DataBufferAps : public DataBuffer {
  public:
    DataBufferAps();

    double amplitude;
    double phase;  // degrees
    double spare1;
    double spare2;

    // The running minimum (spare1) and maximum (spare2) of a reading over its averages:
    // widened by x while the current header counts more than one average, else both x.
    void UpdateMinMax(double x) { update_min_max(x, curHeader_->GetAverages(), spare1, spare2); }

    // The Cartesian trend pair of an amplitude and a phase (degrees): amplitude x cos(phase),
    // amplitude x sin(phase). Both hold no value when either input holds none.
    virtual void PolarToCartesian(double ampl, double phaseDegrees, double& first,
                                  double& second) const;

    void SetLength(int32_t) override {}
    int32_t GetPayloadSize(int32_t) const override { return 16; }
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    void ResetPayload() override;
    int32_t WritePayload(Stream& stream) override;
    bool ReadPayload(int32_t n) override;
    int32_t GetTrendColumnCount() const override { return 4; }
    void AppendTrendRow() override;
    void RebuildTrend() override;
    bool TakesCondition() const override { return true; }
    bool EvaluateCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status) override;
    void FillTrendValue(TrendValue& out, const DataRecordIndexEntry& entry) const override;
    void FillTrendValue(TrendValue& out) const override;
    bool IsValueType() const override { return true; }
    bool HasExtraTrendColumn() const override { return true; }
};

}  // namespace r6600
