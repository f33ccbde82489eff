// The stored form of a measurement definition (DataCellTypeParam::Read) from a memory
// stream, then what the program derives from a definition it read: rates, steps, lengths,
// times, channels and units. A definition that reads must write the same bytes again after
// it is read back.

#include <vector>

#include "core/stream_mem.h"
#include "fuzz_target.h"
#include "params/data_cell_type_param.h"

namespace r6600::fuzz {

namespace {

// Write refreshes the legacy members, so it works on a copy.
std::vector<uint8_t> bytes_of(DataCellTypeParam definition) {
    return written_bytes([&](StreamMem& stream) { return definition.Write(stream); });
}

bool has_stored_form(DataType type) {
    DataCellTypeParam definition;
    definition.type = type;
    definition.LoadDefaultSettings();
    definition.LoadWrapperDefaults();
    std::vector<uint8_t> bytes;
    StreamMem stream;
    stream.AttachVector(&bytes);
    return definition.Write(stream);
}

}  // namespace

void Seeds(SeedSet& out) {
    // Every type with a stored form, with its defaults; the wrappers around a spectrum.
    for (int32_t code = 0; code <= DataTypeUlmexPoint; ++code) {
        const auto type = static_cast<DataType>(code);
        if (!has_stored_form(type))
            continue;
        DataCellTypeParam definition;
        definition.type = type;
        definition.innerType = DataTypeSpec;
        definition.LoadDefaultSettings();
        definition.LoadWrapperDefaults();
        out.Add("type-" + std::to_string(code), bytes_of(definition));
    }

    // Hand-made edges: a type without settings, a wrapper around a wrapper, a chunk that
    // claims more than there is, an older chunk that ends after the subtype.
    out.Add("type-unknown", LeBytes().i32(16).i32(45).i32(0).i32(4).str());
    out.Add("wrapper-wrapper", LeBytes().i32(20).i32(34).i32(0).i32(35).i32(4).str());
    out.Add("size-huge", LeBytes().i32(0x7FFFFFFF).i32(4).i32(0).i32(0x7FFFFFFF).str());
    out.Add("older", LeBytes().i32(12).i32(2).i32(0).str());
}

void Input(Bytes data) {
    std::vector<uint8_t> bytes(data.begin(), data.end());
    StreamMem stream;
    stream.AttachVector(&bytes);
    DataCellTypeParam definition;
    if (!definition.Read(stream))
        return;

    (void)definition.GetSampleRate();
    (void)definition.GetSignalSampleRate();
    (void)definition.GetInputSampleRate();
    (void)definition.GetSamplePeriod();
    (void)definition.GetSamplePeriodMs();
    (void)definition.GetAbscissaStep();
    (void)definition.GetAbscissaStart();
    (void)definition.GetDataLength();
    (void)definition.GetAcquisitionTime();
    std::vector<uint8_t> channels;
    definition.GetUsedChannels(channels);
    (void)definition.GetAcChannels();
    (void)definition.GetDcChannels();
    (void)definition.GetSpeedChannels();
    (void)definition.GetBoard();
    (void)definition.GetChannelCount();
    (void)definition.GetDisplayUnit();
    (void)definition.GetDensityUnitPtr();
    (void)DataCellTypeParam::IsCompatible(definition, definition);

    std::vector<uint8_t> first;
    {
        DataCellTypeParam copy = definition;
        StreamMem out;
        out.AttachVector(&first);
        if (!copy.Write(out))
            return;  // a type field that has no stored form (the read keeps what it read)
    }
    StreamMem second;
    second.AttachVector(&first);
    DataCellTypeParam reread;
    fuzz_check(reread.Read(second), "a definition written from a read one does not read");
    fuzz_check(bytes_of(reread) == first, "a definition written and read back differs");
}

}  // namespace r6600::fuzz
