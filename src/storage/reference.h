#pragma once
// A loaded reference of a measurement item: one stored result that later measurements of
// the item are compared with (graphs show it beside live data, the route preview its
// value). A reference record has the layout of a data record: the 131-byte header, the
// type parameters when byte 29 is set, sensor chunks for channels 1 and 2 when bytes 30
// and 31 are set (read past, a reference keeps none), then the values: one double for a
// value reference; data length (header bytes 53-56) floats in the project's "references"
// file, or doubles in an older "Ref_%05d.bin" file, for a spectrum reference.
//
// The measurement buffer owns the reference it loaded and deletes it when a read fails.
// One thread at a time.

#include <cstdint>
#include <vector>

#include "core/data_record_header.h"
#include "params/data_cell_type_param.h"

namespace r6600 {

class Stream;

class Reference {
  public:
    Reference() = default;
    Reference(const Reference&) = default;
    Reference& operator=(const Reference&) = default;
    virtual ~Reference();

    // Frees the values.
    virtual void ReleaseData() = 0;

    // Reads the header, the type parameters and passes over the sensor chunks of the record
    // at the stream's position. A record without type parameters takes defaultParams (the
    // item's own); without those it fails. A sensor chunk fails for a type that has neither
    // AC inputs nor DC records (speed, binary input, IR temperature).
    bool ReadHead(Stream& stream, const DataCellTypeParam* defaultParams);

    DataRecordHeader header;  // a new header until a read
    DataCellTypeParam typeParam;
};

class ReferenceValue : public Reference {
  public:
    void ReleaseData() override {}
    // The head, then one double.
    bool Read(Stream& stream, const DataCellTypeParam* defaultParams);

    double value = 0.0;  // meaningful after a successful read only
};

class ReferenceSpectrum : public Reference {
  public:
    void ReleaseData() override {
        data.clear();
        data.shrink_to_fit();
    }
    // The head, then data length doubles (older per-item files).
    bool Read(Stream& stream, const DataCellTypeParam* defaultParams);
    // The head, then data length floats, widened to doubles ("references" file).
    bool ReadFloats(Stream& stream, const DataCellTypeParam* defaultParams);

    // The values; empty when released or after a failed read. Its length is the header's
    // data length.
    std::vector<double> data;

  private:
    bool ReadValues(Stream& stream, const DataCellTypeParam* defaultParams, bool floats);
};

}  // namespace r6600
