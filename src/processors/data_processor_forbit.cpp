/*
 * Turns two order analyses into one filtered orbit. AttachBuffer derives an order definition per
 * channel from the orbit's settings, gives each its own buffer and initialises a child processor
 * on it, so it has to succeed before SetupRun or Combine is of use. Combine then merges the
 * children's latest records into the orbit buffer under that buffer's lock. StoreValues reduces
 * the merged amplitudes to one number per channel, using the order range that AttachBuffer kept.
 */
#include "processors/data_processor_forbit.h"

#include <algorithm>
#include <cmath>

#include "acquisition/hub/module_signal_hub.h"
#include "params/cell_settings.h"
#include "params/data_cell.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_forbit.h"
#include "storage/data_buffer_orda.h"

namespace {

// The order-analysis definition of one channel of a filtered orbit: the program's default
// definition of type 9 with the orbit's orders, unit and averaging.
r6600::DataCellTypeParam order_definition(const r6600::DataCellTypeParam& orbit, uint8_t channel) {
    r6600::DataCellTypeParam d = r6600::default_data_cell().typeParam;
    d.type = r6600::DataTypeOrders;
    d.LoadDefaultSettings();
    auto* to = d.GetSettings<r6600::OrdersSettings>();
    const auto* from = orbit.GetSettings<r6600::FilteredOrbitSettings>();
    // Without either settings block the definition keeps its defaults, the channel included.
    if (to != nullptr && from != nullptr) {
        to->channel = channel;
        to->legacyNumAvg = from->legacyNumAvg;
        to->orders = from->orders;
        to->unit = from->unit;
        to->specAvg = from->specAvg;
        to->numAvg = from->numAvg;
    }
    return d;
}

// The largest amplitude an order buffer shows: of its maximum amplitudes when it keeps all
// 11, else of its amplitudes.
double largest_amplitude(const r6600::DataBufferOrda& b) {
    if (b.maximum.size() == static_cast<std::size_t>(r6600::DataBufferOrders::kOrders))
        return r6600::order_scale_maximum({b.maximum.data()}, b.maximum.size());
    return r6600::order_scale_maximum({b.amplitude.data()}, b.amplitude.size());
}

}  // namespace

DataProcessorFOrbit::DataProcessorFOrbit() = default;
DataProcessorFOrbit::~DataProcessorFOrbit() = default;

bool DataProcessorFOrbit::AttachBuffer(r6600::DataBuffer* given, int32_t& resultCode,
                                       Messages& errors, Messages& warnings) {
    // Emptied first, so that a failed attach leaves no children listed and a repeated one does not
    // list them twice.
    children.clear();
    forbitBuffer_ = dynamic_cast<r6600::DataBufferFOrbit*>(given);
    // Reads through the argument before the cast is judged, so the caller must pass a buffer, not
    // null; one of another class makes the method return false.
    const auto* settings = given->GetItemTypeParam().GetSettings<r6600::FilteredOrbitSettings>();
    if (forbitBuffer_ == nullptr || settings == nullptr)
        return false;
    const r6600::DataCellTypeParam& params = given->GetItemTypeParam();
    bufferX_.Reset(order_definition(params, settings->channel), 0);
    bufferY_.Reset(order_definition(params, settings->channel2), 0);
    halfOrders_ = settings->orders.halfOrders;
    // The amplitudes have 11 slots, 0 to 10. A setting of 12 is cut to 10 here, which keeps the
    // loop in StoreValues inside them.
    highestOrder_ = std::min<uint8_t>(settings->orders.highestOrder, 10);
    if (!bufferX_ || !bufferY_)
        return false;
    // X comes first and a failure stops there, so the code and texts are those of the first child
    // that failed. The children are listed only once both are ready.
    if (!orderX_.Init(bufferX_.Get(), nullptr, resultCode, errors, warnings, initConditions) ||
        !orderY_.Init(bufferY_.Get(), nullptr, resultCode, errors, warnings, initConditions))
        return false;
    children.push_back(&orderX_);
    children.push_back(&orderY_);
    return true;
}

bool DataProcessorFOrbit::SetupRun(const void*) {
    ForgetChildDrive();
    trigger.Setup(hub == nullptr || hub->free_running, 0, 0);
    processedThisCycle = false;
    finished = true;
    return true;
}

void DataProcessorFOrbit::Rearm() {
    DataProcessorCompound::Rearm();
    trigger.Rearm();
}

void DataProcessorFOrbit::StoreValues() {
    if (buffer->GetBands().empty())
        return;
    // Slot 0 counts only with half orders. With amplitudes 5, 3, 4 in slots 0 to 2 and highest
    // order 2, the value is sqrt(9 + 16) = 5 without the half order and sqrt(50), about 7.07, with
    // it.
    const int32_t first = halfOrders_ ? 0 : 1;
    double x = 0.0, y = 0.0;
    for (int32_t i = first; i <= highestOrder_; ++i) {
        x += forbitBuffer_->amplitude1[i] * forbitBuffer_->amplitude1[i];
        y += forbitBuffer_->amplitude2[i] * forbitBuffer_->amplitude2[i];
    }
    buffer->SetBand(0, {std::sqrt(x), std::sqrt(y)});
}

void DataProcessorFOrbit::Combine() {
    ApplyOverloadStatus();
    // The reading is complete only when both children are; until then each merge stores an
    // intermediate state.
    finished = orderX_.IsFinished() && orderY_.IsFinished();
    // The unchecked casts rest on order_definition, which gives both buffers the order-analysis
    // type.
    auto* x = static_cast<r6600::DataBufferOrda*>(bufferX_.Get());
    auto* y = static_cast<r6600::DataBufferOrda*>(bufferY_.Get());

    buffer->Lock();
    x->Lock();
    // A reference into X's buffer, so it is used only while X is locked. Speed and averages are
    // X's alone, whereas the status collects the bits of both channels.
    const r6600::DataRecordHeader& hx = x->GetHeader();
    header.SetSpeed(hx.GetSpeed());
    header.SetStatus(header.GetStatus() | hx.GetStatus());
    header.SetAverages(hx.GetAverages());
    forbitBuffer_->amplitude1 = x->amplitude;
    forbitBuffer_->phase1 = x->phase;
    double largest = largest_amplitude(*x);
    x->Unlock();
    y->Lock();
    header.SetStatus(header.GetStatus() | y->GetHeader().GetStatus());
    forbitBuffer_->amplitude2 = y->amplitude;
    forbitBuffer_->phase2 = y->phase;
    largest = std::max(largest, largest_amplitude(*y));
    y->Unlock();
    forbitBuffer_->scaleMaximum = largest;
    StoreReading(finished, false);
    buffer->Unlock();

    // Reported after the unlock, so the cell is not called with the orbit buffer's lock held.
    if (finished && onlineCell != nullptr)
        onlineCell->OnReadingFinished();
    // A finished reading rearms everything, the base class's part included. An unfinished one
    // rearms just its own trigger, and only when the hub has mode_above_2 set.
    trigger.ready = 1;
    if (finished)
        Rearm();
    else if (hub != nullptr && hub->mode_above_2)
        trigger.Rearm();
}
