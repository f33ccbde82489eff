/*
 * Stores a graph's display settings as one size-prefixed chunk, loads them back and compares them.
 * Write works out the chunk size first and then sends the fields in a fixed order; Read takes them
 * in the same order, and the two chains must stay in step because no field carries a tag. The unit
 * goes in as a nested chunk and the position list comes last, behind its own count. The free
 * functions at the end move byte arrays and counted lists through a chunk and pick the unit pair
 * of a frequency-response result.
 */
#include "params/data_cell_graph_settings.h"

#include <cstddef>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/ret.h"
#include "core/stream.h"

namespace r6600 {
namespace {

// Bytes of the chunk besides the unit and the list values.
constexpr int64_t kFixedBytes = 176;

// The 176 bytes are the chunk's size field (4), the scalar members and byte arrays (168) and the
// list count (4). With the 36-byte unit and three positions the total is 176 + 36 + 12 = 224. The
// sum is kept in 64 bits so that a very long list cannot wrap before the callers compare it with
// INT32_MAX.
int64_t serialized_bytes(std::size_t listLength) {
    return kFixedBytes + Unit::GetSerializedSize() + 4 * static_cast<int64_t>(listLength);
}

}  // namespace

int32_t DataCellGraphSettings::GetSerializedSize() const {
    const int64_t bytes = serialized_bytes(tablePositions.size());
    // Saturates where Write refuses, so INT32_MAX here stands for a record that cannot be stored.
    return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

bool DataCellGraphSettings::Write(Stream& stream) const {
    const int64_t bytes = serialized_bytes(tablePositions.size());
    // Tested before Begin, so a list that is too long leaves no partial chunk in the stream.
    if (bytes > INT32_MAX) {
        stream.lastError = InvalidArgument;
        return false;
    }
    ChunkWriter w;
    // The chain stops at the first failed write. A new stored member needs the same place here and
    // in Read, its bytes in kFixedBytes and a term in Equals.
    bool ok = w.Begin(stream, static_cast<uint32_t>(bytes)) && w.WriteByte(flagA) &&
              w.WriteInt32(frespView) && w.WriteInt32(orbitView) && w.WriteInt32(apsView) &&
              w.WriteInt32(trendView) && w.WriteInt32(scaleMode) && w.WriteDouble(scaleValue) &&
              w.WriteDouble(scaleB) && w.WriteInt32(axeX) && w.WriteInt32(axeY) &&
              w.WriteByte(flagB) && w.WriteInt32(axeZ) && w.WriteDouble(rangeDb) &&
              w.WriteByte(ordaTable) && w.WriteByte(primaryCursor) &&
              w.WriteInt32(spectrumCursor) && w.WriteInt32(timeCursor) &&
              w.WriteByte(bearingFaults) && w.WriteInt32(orderZ) && w.WriteInt32(detectType) &&
              w.WriteByte(peakList) && w.WriteByte(statisticsTable) && w.WriteDouble(valueE) &&
              w.WriteBytes(periodLines.data(), static_cast<int32_t>(periodLines.size())) &&
              w.WriteByte(synchTable) && w.WriteInt32(actualView) && w.WriteInt32(display) &&
              w.WriteInt32(graphLines) && w.WriteInt32(phaseShiftView) && w.WriteInt32(timeView) &&
              w.WriteInt32(fOrbitView) && w.WriteInt32(fftOutput) &&
              w.WriteBytes(orderFlags.data(), static_cast<int32_t>(orderFlags.size()));
    // The unit writes itself straight to the stream instead of through w, yet its bytes are part
    // of the size already given to Begin.
    ok = ok && graphUnit.Write(stream) && w.WriteInt32(xScaleMinMode) &&
         w.WriteInt32(xScaleMaxMode) && w.WriteDouble(xScaleMin) && w.WriteDouble(xScaleMax) &&
         w.WriteInt32(frfFormat) && w.WriteInt32(frfGraphLines) && w.WriteInt32(timeAxeUnit) &&
         write_int32_list(w, tablePositions);
    return ok && w.End();
}

bool DataCellGraphSettings::Read(Stream& stream) {
    *this = DataCellGraphSettings();
    ChunkReader r;
    // The reset to defaults has to come first: a field that a shorter chunk does not hold keeps
    // the value it has at this point.
    bool ok = r.Begin(stream) && r.ReadByte(flagA) && r.ReadInt32(frespView) &&
              r.ReadInt32(orbitView) && r.ReadInt32(apsView) && r.ReadInt32(trendView) &&
              r.ReadInt32(scaleMode) && r.ReadDouble(scaleValue) && r.ReadDouble(scaleB) &&
              r.ReadInt32(axeX) && r.ReadInt32(axeY) && r.ReadByte(flagB) && r.ReadInt32(axeZ) &&
              r.ReadDouble(rangeDb) && r.ReadByte(ordaTable) && r.ReadByte(primaryCursor) &&
              r.ReadInt32(spectrumCursor) && r.ReadInt32(timeCursor) && r.ReadByte(bearingFaults) &&
              r.ReadInt32(orderZ) && r.ReadInt32(detectType) && r.ReadByte(peakList) &&
              r.ReadByte(statisticsTable) && r.ReadDouble(valueE) &&
              read_chunk_bytes(r, periodLines) && r.ReadByte(synchTable) &&
              r.ReadInt32(actualView) && r.ReadInt32(display) && r.ReadInt32(graphLines) &&
              r.ReadInt32(phaseShiftView) && r.ReadInt32(timeView) && r.ReadInt32(fOrbitView) &&
              r.ReadInt32(fftOutput) && read_chunk_bytes(r, orderFlags);
    ok = ok && read_unit_if_present(r, graphUnit) && r.ReadInt32(xScaleMinMode) &&
         r.ReadInt32(xScaleMaxMode) && r.ReadDouble(xScaleMin) && r.ReadDouble(xScaleMax) &&
         r.ReadInt32(frfFormat) && r.ReadInt32(frfGraphLines) && r.ReadInt32(timeAxeUnit) &&
         read_int32_list(r, tablePositions) && r.End();
    // The unit's own chunk may be cut off by the end of the data too.
    if (!ok && stream.lastError == Eof)
        stream.lastError = StructSizeError;
    return ok;
}

bool DataCellGraphSettings::Equals(const DataCellGraphSettings& o) const {
    return flagA == o.flagA && frespView == o.frespView && orbitView == o.orbitView &&
           apsView == o.apsView && trendView == o.trendView && scaleMode == o.scaleMode &&
           compare_double(scaleValue, o.scaleValue) && compare_double(scaleB, o.scaleB) &&
           axeX == o.axeX && axeY == o.axeY && axeZ == o.axeZ &&
           compare_double(rangeDb, o.rangeDb) && ordaTable == o.ordaTable &&
           primaryCursor == o.primaryCursor && spectrumCursor == o.spectrumCursor &&
           timeCursor == o.timeCursor && bearingFaults == o.bearingFaults && orderZ == o.orderZ &&
           detectType == o.detectType && peakList == o.peakList &&
           statisticsTable == o.statisticsTable && compare_double(valueE, o.valueE) &&
           periodLines == o.periodLines && synchTable == o.synchTable &&
           actualView == o.actualView && display == o.display && graphLines == o.graphLines &&
           phaseShiftView == o.phaseShiftView && timeView == o.timeView &&
           fOrbitView == o.fOrbitView && fftOutput == o.fftOutput && orderFlags == o.orderFlags &&
           graphUnit == o.graphUnit && xScaleMinMode == o.xScaleMinMode &&
           xScaleMaxMode == o.xScaleMaxMode && compare_double(xScaleMin, o.xScaleMin) &&
           compare_double(xScaleMax, o.xScaleMax) && frfFormat == o.frfFormat &&
           frfGraphLines == o.frfGraphLines && timeAxeUnit == o.timeAxeUnit &&
           tablePositions == o.tablePositions;
}

int32_t DataCellGraphSettings::GetModeOr(int32_t fallback) const {
    // With detectType 0, a fallback of 5 gives 5 and a fallback of 0 gives 3; a detectType of 2
    // wins over both.
    if (detectType != 0)
        return detectType;
    return fallback != 0 ? fallback : 3;
}

bool DataCellGraphSettings::IsBinaryModeValid() const {
    return is_zero_or_one(fftOutput);
}

void DataCellGraphSettings::NormaliseBinaryMode() {
    // Read takes fftOutput as stored, so a loaded record may hold 2 or -1 until this turns it into
    // 0.
    if (!is_zero_or_one(fftOutput))
        fftOutput = 0;
}

bool read_chunk_bytes(ChunkReader& reader, std::span<uint8_t> bytes) {
    // The span's length decides how many bytes are taken, as no length is stored with them. On
    // failure the bytes before the failing one already have their new values.
    for (uint8_t& byte : bytes)
        if (!reader.ReadByte(byte))
            return false;
    return true;
}

bool read_int32_list(ChunkReader& reader, std::vector<int32_t>& list) {
    list.clear();
    Stream* stream = reader.GetStream();
    if (stream == nullptr)
        return false;
    // Starts at 0 so that a count the chunk does not hold ends as an empty list and not as an
    // error.
    int32_t count = 0;
    if (!reader.ReadInt32(count))
        return false;
    if (count == 0)
        return true;
    const int64_t position = stream->Tell();
    if (position < 0) {
        stream->lastError = Ret::Read;
        return false;
    }
    // The count comes from the file: it must fit in what the chunk has left before anything
    // is read or stored, and the list grows only by values actually read.
    const int64_t left = reader.GetEnd() - position;
    // With 10 bytes left a count of 2 passes (8 bytes) and 3 is refused (12 bytes). The product
    // needs 64 bits: a count of 1073741824 times 4 would wrap to 0 in 32 bits and pass.
    if (count < 0 || 4 * static_cast<int64_t>(count) > left) {
        stream->lastError = StructSizeError;
        return false;
    }
    // A failure part way leaves the values read so far in the list.
    for (int32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        if (!reader.ReadInt32(value))
            return false;
        list.push_back(value);
    }
    return true;
}

bool write_int32_list(ChunkWriter& writer, std::span<const int32_t> list) {
    // The count is stored as an int32, so a longer list is refused before anything is written.
    if (list.size() > static_cast<std::size_t>(INT32_MAX))
        return false;
    if (!writer.WriteInt32(static_cast<int32_t>(list.size())))
        return false;
    for (int32_t value : list)
        if (!writer.WriteInt32(value))
            return false;
    return true;
}

std::pair<Unit, Unit> frf_unit_pair(int32_t kind, const std::pair<Unit, Unit>& defaults,
                                    const FrfUnitSet& units) {
    // Kinds 4 to 6 are kinds 1 to 3 with the pair turned round: kind 2 is velocity over force,
    // kind 5 force over velocity.
    switch (kind) {
        case 1:
            return {units.first, units.second};
        case 2:
            return {units.first, units.third};
        case 3:
            return {units.first, units.fourth};
        case 4:
            return {units.second, units.first};
        case 5:
            return {units.third, units.first};
        case 6:
            return {units.fourth, units.first};
        default:
            return defaults;
    }
}

}  // namespace r6600
