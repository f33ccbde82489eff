/*
 * Estimates the frequency response between two channels block by block. SetupRun fixes block
 * length, line count, windows and result kind and sizes the buffer's arrays; the base class
 * collects samples in the rings, and ComputeBlock feeds each full pair of blocks to the estimator
 * and stores the averaged result. The estimator carries the average from block to block, so Rearm
 * resets it together with the rings.
 */
#include "processors/data_processor_fresp.h"

#include <algorithm>

#include "acquisition/hub/module_signal_hub.h"
#include "instrument/instrument_globals.h"
#include "core/sampling_tables.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_fresp.h"

DataProcessorFresp::DataProcessorFresp() = default;
DataProcessorFresp::~DataProcessorFresp() = default;

bool DataProcessorFresp::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    frespBuffer_ = dynamic_cast<r6600::DataBufferFresp*>(given);
    return frespBuffer_ != nullptr;
}

void DataProcessorFresp::FreeRunData() {
    FreePairRun();
    estimator_.Free();
}

void DataProcessorFresp::Rearm() {
    trigger.Rearm();
    // Rings and estimator are emptied together: otherwise a new average would start with samples
    // or sums of the previous one.
    mainRing_.Clear();
    pretriggerRing_.Clear();
    estimator_.Reset();
}

bool DataProcessorFresp::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    if (!RequestPair(static_cast<float>(params.GetSampleRate())))
        return false;

    const int32_t* lines = params.GetLinesPtr();
    int32_t rounded = 0, samples = 0;
    // Lines are rounded to a supported count, which also yields the block length; fewer than two
    // samples are refused.
    if (lines == nullptr || !r6600::round_lines(*lines, &rounded, &samples) || samples < 2)
        return false;
    n_ = static_cast<uint32_t>(samples);
    // A negative data length becomes 0, so that the conversion to unsigned cannot turn it into a
    // huge line count.
    l_ = static_cast<uint32_t>(std::max(params.GetDataLength(), 0));
    const int32_t n = static_cast<int32_t>(n_);
    const int32_t p = hub->trigger_parameter;
    pretriggerOffset = SignedPercentOf(p, n);
    header.Set<int32_t>(r6600::DataRecordHeader::kOffsetTriggerOffset, pretriggerOffset);
    if (!estimator_.Setup(params.GetAveragesPtr(), n, static_cast<int32_t>(l_),
                          params.GetWindowPtr(), params.GetSecondWindowPtr(),
                          params.GetSamplePeriod(), pretriggerOffset,
                          InstrumentGlobals::GetPhaseSignFlag()))
        return false;
    SetupPairRings(n_, p);
    const r6600::FrespSettings* settings = params.GetSettings<r6600::FrespSettings>();
    // Without settings the kind is 0, the H1 estimate.
    resultKind_ = settings != nullptr ? static_cast<int32_t>(settings->frespResult) : 0;
    magnitude_.assign(l_, 0.0);
    phase_.assign(l_, 0.0);

    // The groups take their sizes here, so that the blocks only fill them. Their axes and
    // units are those of the run (a record read from the file sets its own): the exports
    // and graphs of the live buffer read them.
    buffer->Lock();
    frespBuffer_->SetupSignals(header.IsAgainstRotation());
    frespBuffer_->ResizeRe(l_);
    frespBuffer_->ResizeIm(l_);
    frespBuffer_->ResizeCoh(l_);
    frespBuffer_->ResizeTimeIn(n_);
    frespBuffer_->ResizeTimeOut(n_);
    frespBuffer_->ResizeAmplIn(l_);
    frespBuffer_->ResizeAmplOut(l_);
    buffer->Unlock();
    finished = true;
    return true;
}

void DataProcessorFresp::ComputeBlock() {
    // The buffer stays locked from here until the reading is stored, so a reader that takes the
    // lock never sees arrays of two different blocks.
    ApplyOverloadStatus();
    buffer->Lock();
    // Windows are refreshed before the block is added, so a changed window already weighs this
    // block.
    estimator_.RefreshWindows();
    estimator_.AddBlock(mainRing_.X(), mainRing_.Y());
    double* re = frespBuffer_->ResizeRe(l_);
    double* im = frespBuffer_->ResizeIm(l_);
    double* coherence = frespBuffer_->ResizeCoh(l_);
    switch (resultKind_) {
        case 0:
            estimator_.ResponseH1(re, im, coherence, magnitude_.data(), phase_.data());
            break;
        case 1:
            estimator_.ResponseH2(re, im, coherence, magnitude_.data(), phase_.data());
            break;
        case 2:
            estimator_.ResponseHv(re, im, coherence, magnitude_.data(), phase_.data());
            break;
        case 3:
            estimator_.ResponseWithYAmplitude(re, im, coherence, magnitude_.data(), phase_.data());
            break;
        default:
            break;
    }
    // The time blocks are copied straight from the rings, without window weights.
    std::copy_n(mainRing_.X(), n_, frespBuffer_->ResizeTimeIn(n_));
    std::copy_n(mainRing_.Y(), n_, frespBuffer_->ResizeTimeOut(n_));
    estimator_.AmplitudeX(frespBuffer_->ResizeAmplIn(l_));
    // The output spectrum is computed only if the buffer provides an array for it.
    if (double* out = frespBuffer_->ResizeAmplOut(l_))
        estimator_.AmplitudeY(out);
    header.SetAverages(static_cast<int32_t>(estimator_.Count()));
    finished = estimator_.Count() >= estimator_.Target();
    // The mask works on the stored arrays after the estimator has filled them, so a line can come
    // back in a later block when its coherence recovers. The comparison is strict: with a limit of
    // 0.5 a line at 0.4 is zeroed and one at exactly 0.5 stays. A limit of 0 switches the mask
    // off.
    const double minimal = instrument_globals().minimalCoherence;
    if (minimal > 0.0) {
        for (uint32_t i = 0; i < l_; ++i) {
            if (coherence[i] < minimal)
                re[i] = im[i] = 0.0;
        }
    }
    StoreReading(finished, true);
    buffer->Unlock();
    // Ends the block after the unlock, when the ring contents have been used and copied.
    EndBlock();
}
