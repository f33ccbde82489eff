#include "acquisition/device/simulated_source.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "params/block_header.h"

bool SimulatedSource::Init(InstrumentModule* newModule) {
    if (!SignalSource::Init(newModule))
        return false;
    name = fmt::sprintf(L"KT7_%d", newModule->positionInGroup);
    return true;
}

bool SimulatedSource::Connect() {
    return Disconnect();
}

bool SimulatedSource::Disconnect() {
    StopReading();
    return true;
}

bool SimulatedSource::SetSettings(const r6600::BoardChannelSelection& newSettings) {
    settings = newSettings;
    format.selection = newSettings;
    return true;
}

bool SimulatedSource::Setup() {
    prepare_simulated_format(format, module);
    return true;
}

bool SimulatedSource::StopTransfer() {
    reading.store(false);
    stopRequested.store(true);
    return true;
}

bool SimulatedSource::GetNextBlock(const uint8_t*& block, uint32_t& length) {
    return TakeBlock(block, length);
}

void SimulatedSource::RestartFrames() {
    StopReading();
    r6600::init_block_header(header);
}

bool SimulatedSource::IsWholeFrame(uint32_t length) {
    if (static_cast<int64_t>(length) == format.GetFrameBytes())
        return true;
    failed.store(true);
    return false;
}
