#pragma once
// The buffer of an amplitude density (data type 34, a wrapper around an inner data type): how
// often the values of the inner measurement fell into each band of a logarithmic amplitude
// axis, positive and negative values apart, plus the count of zeros (core/density_intervals.h).
// The inner measurement's own buffer is owned here; it is made from the definition's inner
// type by ResetInner, not at construction.
//
// Payload: the interval store as its sized block, 24 + 8 x (number of bands) bytes. A text
// export writes the counts with their band edges. Locking as DataBuffer; the inner buffer is
// used under this buffer's lock.

#include <cstdint>

#include "core/density_intervals.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_ptr.h"

namespace r6600 {

class DataBufferDensity : public DataBuffer {
  public:
    // Interval 2, 5 bands per interval, no counts.
    DensityIntervals store;

    // The inner buffer; null until ResetInner made one (or for an inner type without one).
    DataBuffer* GetInnerBuffer() const { return inner_.Get(); }
    // Makes the inner buffer anew from the item's definition with the inner type as its type
    // (item id 0) and empties the store.
    void ResetInner();

    void SetLength(int32_t) override {}
    int32_t GetPayloadSize(int32_t) const override { return store.GetSerializedSize(); }
    // The store's block as the byte form of the older layout; false for another layout.
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    // Not the layout's size but the bytes an older record reserved for the store: 24 + 800 x
    // the bands per interval of the wrapped definition (the default bands for another one).
    int32_t GetDefinedPayloadSize(const DataBufferOld& old) const override;
    // Empties the counts; the scale stays.
    void ResetPayload() override { store.Clear(); }
    int32_t WritePayload(Stream& stream) override;
    // The store of the record: empty when the payload holds no block. False, with an empty
    // store, for a block outside the payload or the file or one that cannot be read.
    bool ReadPayload(int32_t n) override;
    bool HasValueArray() const override { return true; }
    bool HasTextExport() const override { return true; }
    // Lines of text, each field followed by ";", each line by "\n" and a flush: the interval,
    // the bands per interval, the seconds done of the current record, the total count, then
    // per negative band (ascending) the band, its edges negated (outer first) and its count,
    // the zeros ("0;0;" count) when there are any, per positive band the band, its edges and
    // its count. Numbers as a classic-locale stream prints them by default.
    void ExportText(Stream& stream) override;
    int32_t GetExtraBlockSize() const override { return store.GetSerializedSize(); }
    bool WriteExtraBlock(Stream& stream) override { return store.Write(stream); }

  private:
    DataBufferPtr inner_;
};

}  // namespace r6600
