/*
 * Feeds the tap's samples one step at a time to the revolution span's rules and turns a completed
 * record into a stored reading. Nothing is processed while the tap is null, and FreeRecord returns
 * to that state. Once a record is complete, finished and processedThisCycle hold back further
 * steps.
 */
#include "processors/revolution_record_processor.h"

#include "acquisition/hub/module_signal_hub.h"
#include "processors/block_collection.h"
#include "processors/tap_step.h"
#include "processors/waveform_request.h"
#include "storage/data_buffer.h"

namespace {

void push_step(SampleRingFlagged& ring, const TapStep& step) {
    ring.Push(step.sample, step.mark);
}
void push_step(SampleRingStamped& ring, const TapStep& step) {
    ring.Push(step.sample, step.second, step.mark);
}

}  // namespace

template <typename Ring>
void RevolutionRecordProcessor<Ring>::FreeRecord() {
    ring_.Init(0, 0);
    tap_ = nullptr;
}

template <typename Ring>
bool RevolutionRecordProcessor<Ring>::SetupRecord(int32_t length, double rate) {
    // The length is tested first because Init accepts a capacity of 0 and returns true, and a
    // negative length would cast to a huge capacity.
    if (length <= 0 || !ring_.Init(static_cast<uint32_t>(length), 0))
        return false;
    trigger.Setup(hub->free_running, 0, 0);
    span_.Setup(revolution_target(Params()), SamplesPerSlowRevolution(rate));
    return true;
}

template <typename Ring>
void RevolutionRecordProcessor<Ring>::Rearm() {
    trigger.Rearm();
    ring_.Clear();
}

template <typename Ring>
void RevolutionRecordProcessor<Ring>::ProcessBlock() {
    if (overloaded || processedThisCycle || finished || tap_ == nullptr)
        return;
    TapStep step;
    if (!read_tap_step(tap_, step))
        return;
    if (hand_over_revolution_sample(*this, span_, trigger, step, ring_, header,
                                    [](Ring& ring, const TapStep& s) { push_step(ring, s); }))
        CompleteRecord();
}

template <typename Ring>
void RevolutionRecordProcessor<Ring>::CompleteRecord() {
    ApplyOverloadStatus();
    // A full ring's position is back at 0, so the capacity is the count: 1024 samples in a ring of
    // 1024 give 1024, 700 give 700.
    const int32_t n = static_cast<int32_t>(ring_.IsFull() ? ring_.Capacity() : ring_.Position());
    header.SetDataLength(n);
    header.SetAverages(1);
    finished = true;
    processedThisCycle = true;

    buffer->Lock();
    WriteRecord(n);
    StoreReading(true, true);
    buffer->Unlock();
    AfterStoredBlock();
}

template class RevolutionRecordProcessor<SampleRingFlagged>;
template class RevolutionRecordProcessor<SampleRingStamped>;
