#include "storage/data_record_writer.h"

#include "core/stream.h"
#include "params/data_cell_type_param.h"

namespace r6600 {

bool record_uses_dc_sensors(const DataCellTypeParam& params) {
    return is_dc_type(params.GetEffectiveType());
}

int32_t write_record_head(Stream& stream, DataRecordHeader& header, const DataCellTypeParam& params,
                          RecordSensors& sensors) {
    header.SaturateAveragesByte();
    const int32_t type = params.GetEffectiveType();
    int32_t channels =
        (type == DataTypeSpeed || type == DataTypeBinaryInput) ? 0 : params.GetChannelCount();
    // Motor current keeps three phases; the record format has room for two sensor records,
    // so such records carry none.
    if (channels > 2)
        channels = 0;
    const bool dc = record_uses_dc_sensors(params);
    header.SetChunkFlags(true, channels >= 1, channels >= 2);

    if (!stream.Write(header.data(), static_cast<int32_t>(DataRecordHeader::kSize)))
        return 0;
    // Writing refreshes the definition's legacy members; the caller's stays as it is.
    DataCellTypeParam copy = params;
    if (!copy.Write(stream))
        return 0;
    int32_t written = static_cast<int32_t>(DataRecordHeader::kSize) + copy.GetSerializedSize();

    for (int32_t i = 1; i <= channels; ++i) {
        const auto index = static_cast<size_t>(i - 1);
        if (dc) {
            sensors.ExtendDc(index + 1);
            if (!sensors.dc[index].Write(stream))
                return 0;
            written += sensors.dc[index].GetSerializedSize();
        } else {
            sensors.ExtendAc(index + 1);
            if (!sensors.ac[index].Write(stream))
                return 0;
            written += sensors.ac[index].GetSerializedSize();
        }
    }
    return written;
}

}  // namespace r6600
