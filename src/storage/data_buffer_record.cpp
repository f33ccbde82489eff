#include "storage/data_buffer_record.h"

#include <algorithm>

namespace r6600 {

void DataBufferRecord::ClearViews() {
    for (ChannelView& view : views)
        view.active = false;
    for (ChannelBlock& block : blocks)
        block.active = false;
    entry.active = false;
    newData_ = true;
    dataValid_ = false;
}

void DataBufferRecord::ResetRecordSlots() {
    recordChannels = {};
    recordDc = {};
    recordSpeed = {};
    recordState = {};
}

void DataBufferRecord::PublishRecordValues() {
    newData_ = true;
    final_ = true;
    dataValid_ = true;
}

int32_t DataBufferRecord::CountActiveChannels() const {
    return static_cast<int32_t>(
        std::count_if(views.begin(), views.end(), [](const ChannelView& v) { return v.active; }));
}

int32_t DataBufferRecord::CountActiveBlocks() const {
    return static_cast<int32_t>(std::count_if(blocks.begin(), blocks.end(),
                                              [](const ChannelBlock& b) { return b.active; }));
}

}  // namespace r6600
