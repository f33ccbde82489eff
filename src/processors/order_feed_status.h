#pragma once
// What an order resampler's feed status means for the reading of the processor that feeds
// it: status 2 (too fast, or no order in the range) ends the reading with the speed-too-high
// bit 0x100, status 3 (too slow, no tacho) with the no-pulse bit 0x80, status 1 is a
// complete block. Device thread.

#include <cstdint>

#include "dsp/order_resampler.h"
#include "processors/data_processor.h"

constexpr uint32_t kStatusSpeedTooHigh = 0x100;

// True when the status brings a complete block.
inline bool take_feed_status(DataProcessor& processor, int32_t status) {
    switch (status) {
        case OrderResampler::TooFast:
            processor.FinishReadingWith(processor.GetBuffer(), kStatusSpeedTooHigh);
            return false;
        case OrderResampler::TooSlow:
            processor.FinishReadingWith(processor.GetBuffer(), DataProcessor::kStatusNoPulse);
            return false;
        default:
            return status == OrderResampler::Block;
    }
}
