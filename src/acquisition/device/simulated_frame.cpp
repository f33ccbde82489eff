#include "acquisition/device/simulated_frame.h"

#include <cmath>
#include <cstring>

#include "acquisition/instrument.h"

void put_dc_word(FrameHeader& header, int32_t input, int16_t word) {
    const uint16_t bits = static_cast<uint16_t>(word);
    const std::size_t at = 7 + 2 * static_cast<std::size_t>(input);
    header[at] = static_cast<uint8_t>(bits >> 8);
    header[at + 1] = static_cast<uint8_t>(bits);
}

void close_frame(FrameHeader& header, uint8_t* out) {
    header[15] = r6600::xor_checksum(header.data(), 15);
    std::memcpy(out, header.data(), header.size());
    ++header[3];
}

void copy_module_sensor_records(r6600::RecordingFormat& format, InstrumentModule* module) {
    if (module == nullptr)
        return;
    for (uint32_t i = 0; i < 4; ++i) {
        if (const r6600::AcSensorSettings* record = module->GetInputRecord(i))
            format.acSensors[i] = *record;
        if (const r6600::DcSensorSettings* record = module->GetDcRecord(i))
            format.dcSensors[i] = *record;
    }
    if (const r6600::TachoSensorSettings* record = module->GetTachoRecord())
        format.tacho = *record;
}

void prepare_simulated_format(r6600::RecordingFormat& format, InstrumentModule* module) {
    format.formatWord = 2;
    format.blockLength = kSimulatedBlockLength;
    format.frameHeaderBytes = static_cast<int32_t>(r6600::kBlockHeaderBytes);
    r6600::round_up_board_rate(format.selection.sampleRate);
    copy_module_sensor_records(format, module);
    if (format.selection.GetAcCount() == 0)
        format.selection.acEnabled[0] = 1;
    format.acFactors = {1.0f, 1.0f, 1.0f, 1.0f};
    format.extraFactors = {1.0f, 1.0f};
    format.channelOrder = {0, 1, 2, 3};
    format.startTime = r6600::local_time_now();
}
