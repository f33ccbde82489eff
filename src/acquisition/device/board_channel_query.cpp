#include "acquisition/device/board_channel_query.h"

#include <algorithm>

#include "acquisition/device/board_setup_packet.h"
#include "acquisition/device/signal_source_hw.h"
#include "instrument/instrument.h"
#include "acquisition/board/ftdi_api.h"

int32_t query_board_channel_count(Instrument& instrument, int32_t count) {
    if (!IsFtdiDriverLoaded())
        return count;
    for (uint32_t m = 0; m < instrument.moduleCount; ++m) {
        InstrumentModule* module = instrument.GetModule(m);
        if (module == nullptr)
            continue;
        SignalSourceHw source;
        SignalSourceHw::Packet answer{};
        if (source.SetModuleChannels(module, answer))
            count = std::min(count,
                             board_packet::fitted_channel_count(board_packet::read_setup_answer(answer)));
    }
    return count;
}
