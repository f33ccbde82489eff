#include "storage/data_buffer_density.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "core/stream.h"
#include "core/stream_file_buffered.h"
#include "core/stream_mem.h"
#include "storage/array_payload.h"
#include "storage/data_buffer_old.h"
#include "storage/older_layout_copy.h"

namespace r6600 {

namespace {

// One line of the export, then a flush when the stream buffers.
void write_line(Stream& stream, const std::ostringstream& line) {
    const std::string text = line.str();
    stream.Write(text.data(), static_cast<int32_t>(text.size()));
    if (auto* buffered = dynamic_cast<StreamFileBuffered*>(&stream))
        buffered->Flush();
}

std::ostringstream classic_stream() {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

}  // namespace

void DataBufferDensity::ResetInner() {
    DataCellTypeParam params = item_.body.cell.typeParam;
    params.type = static_cast<DataType>(params.innerType);
    inner_.Reset(params, 0);
    store.Clear();
}

bool DataBufferDensity::ExportToOld(DataBufferOld& old) {
    return export_serialized(old, store.GetSerializedSize(),
                             [this](Stream& stream) { return store.Write(stream); });
}

bool DataBufferDensity::ImportFromOld(const DataBufferOld& old) {
    DensityIntervals read;
    if (!import_serialized(old, [&read](Stream& stream) { return read.Read(stream); }))
        return false;
    store = read;
    return true;
}

int32_t DataBufferDensity::GetDefinedPayloadSize(const DataBufferOld&) const {
    uint32_t bands = static_cast<uint32_t>(default_density_intervals().bandsPerInterval);
    curParams_->GetDensityBandsPerInterval(bands);
    return density_reserved_size(static_cast<int32_t>(bands));
}

int32_t DataBufferDensity::WritePayload(Stream& stream) {
    return store.Write(stream) ? store.GetSerializedSize() : 0;
}

bool DataBufferDensity::ReadPayload(int32_t n) {
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    if (entry == nullptr)
        return false;
    store.Clear();
    const int32_t size = entry->header.GetPayloadLength();
    if (size > 4 && !payload_fits(*entry, dataFile_, size))
        return false;
    if (!dataFile_.Seek(static_cast<uint64_t>(entry->payloadOffset)) || size <= 4)
        return true;
    // The block is read from the record's own bytes, so that counts that claim more than the
    // record holds cannot reach into the next record.
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    StreamMem stream;
    DensityIntervals read;
    if (!dataFile_.Read(bytes.data(), size) ||
        !stream.Attach(bytes.data(), static_cast<uint32_t>(size)) || !read.Read(stream))
        return false;
    store = read;
    return true;
}

void DataBufferDensity::ExportText(Stream& stream) {
    const DensityScale scale(store.interval, static_cast<uint32_t>(store.bandsPerInterval));
    // E(k) in double, so that the upper edge of the last band has no int32 overflow.
    const auto edge = [&scale](int64_t band) {
        return std::pow(10.0, static_cast<double>(band) * scale.GetStep());
    };
    const auto line = [&stream](auto&&... fields) {
        std::ostringstream out = classic_stream();
        ((out << fields << ';'), ...);
        out << '\n';
        write_line(stream, out);
    };
    line("interval: " + std::to_string(store.interval));
    line("bands per interval: " + std::to_string(store.bandsPerInterval));
    line("done [seconds]: " +
         std::to_string(curHeader_->Get<int32_t>(DataRecordHeader::kOffsetElapsedSeconds)));
    line("total: " + std::to_string(store.GetTotal()));
    for (const auto& [band, count] : store.negative)
        line(band, -edge(int64_t{band} + 1), -edge(band), count);
    if (store.zeroCount != 0)
        line(0, 0, store.zeroCount);
    for (const auto& [band, count] : store.positive)
        line(band, edge(band), edge(int64_t{band} + 1), count);
}

}  // namespace r6600
