/*
 * Turns the byte blocks of a signal source into decoded, filtered sample blocks and a mark track.
 * Setup prepares a pass; after that the caller repeats AssembleFrame, CheckHeader and DecodeFrame
 * until AssembleFrame returns false and the next source block is due. These three share the frame
 * pointer, which refers either to the caller's block or to the internal buffer, so a frame must be
 * decoded before the next one is assembled. When a frame completes a sample block, DecodeFrame
 * runs the reports and filters, the DC log and the mark track in that order. ResetForStart clears
 * the running state between transfers without a new Setup.
 */
#include "acquisition/device/device_frame_pipeline.h"

#include <algorithm>
#include <cstring>

#include "acquisition/device/board_status.h"
#include "acquisition/device/dc_log_setup.h"
#include "acquisition/device/signal_source.h"
#include "instrument/instrument.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "system/app_paths.h"
#include "system/logger.h"
#include "system/program_log.h"
#include "system/utils_error.h"

namespace {

constexpr int32_t kGlitchFactor = 8;
constexpr int32_t kGlitchLimit = 10;

// Keeps the index inside the four channels: the option is unsigned, so only the upper end needs a
// limit, and 7 becomes 3.
int32_t mark_channel(const PipelineOptions& options) {
    return std::min<int32_t>(options.markChannel, 3);
}

}  // namespace

DeviceFramePipeline::DeviceFramePipeline() = default;

// Defined here because the header only declares Logger, and destroying the unique_ptr to it needs
// the complete type.
DeviceFramePipeline::~DeviceFramePipeline() = default;

void DeviceFramePipeline::CheckFormat(const r6600::RecordingFormat& format) const {
    // The format may come from a record or WAV file: refuse what would size the buffers
    // wrongly before anything is allocated. (More than four channels cannot be asked for:
    // the format has four enable flags.)
    std::wstring problem;
    if (format.blockLength < 1 || format.blockLength > kMaxBlockLength8)
        problem = fmt::sprintf(L"block length %d", format.blockLength);
    else if (format.frameHeaderBytes != BoardFrameDecoder::kHeaderBytes)
        problem = fmt::sprintf(L"frame header of %d bytes", format.frameHeaderBytes);
    if (!problem.empty())
        throw utils::UtilsError(L"Err frame format", L"Err frame format: " + problem);
}

void DeviceFramePipeline::Setup(SignalSource& source, const PipelineOptions& newOptions,
                                bool tripleOutput) {
    // Sets frameBytes to 0 first, so if the format is refused below, AssembleFrame returns false
    // instead of working with the previous pass's sizes.
    Release();
    status = source.GetStatus();
    options = &newOptions;
    useDcBlocking = source.IsHardware() && source.NeedsSettling();
    settings = &source.GetSettings();

    const r6600::RecordingFormat& format = source.GetFormat();
    CheckFormat(format);
    // The decoder estimates the speed only when the tacho bits are not used as marks and no AC
    // channel supplies the speed. With tachoMarks alone nothing measures speed; with
    // speedFromChannel this class does it in FillMarkTrack.
    const bool speedEstimate = !newOptions.tachoMarks && !newOptions.speedFromChannel;
    if (!decoder.Setup(format, source.GetDecoderOption(), speedEstimate, tripleOutput))
        throw utils::UtilsError(L"Err frame format", L"Err frame format: refused by the decoder");
    measuresSpeed = speedEstimate || newOptions.speedFromChannel;

    frameFill = 0;
    frameBytes = decoder.GetFrameBytes();
    frameBuffer.assign(static_cast<std::size_t>(frameBytes), 0);
    frame = nullptr;
    const int32_t samples = decoder.GetSamplesPerBlock();
    markTrack.assign(static_cast<std::size_t>(samples), 0);
    speedCheckTrack.assign(static_cast<std::size_t>(samples), 0.0);
    for (std::size_t i = 0; i < 4; ++i)
        supplyOn[i] = format.acSensors[i].icp;

    const double rate = format.GetSampleRate();
    if (useDcBlocking) {
        // Each blocker is given its channel's sample block here, and Apply later takes no
        // arguments, so this has to follow decoder.Setup.
        for (int32_t i = 0; i < 4; ++i)
            dcBlockers[static_cast<std::size_t>(i)].Init(decoder.GetChannelSamples(i), samples,
                                                         rate);
    }
    if (newOptions.speedFromChannel) {
        speedCrossing.InitWithHysteresis(newOptions.markLevel, newOptions.speedHysteresis);
        pulseRate.Init(rate, 1.0, format.tacho.minimumSpeed, kGlitchFactor, kGlitchLimit);
    }
    // A detector separate from speedCrossing: this one works without hysteresis and serves the
    // mark track only.
    trackCrossing.Init(newOptions.markLevel);

    if (source.IsHardware())
        LoadLinearisation(source);
    dcLog.reset();
    dcLogChannels.clear();
    if (source.IsHardware() && source.GetModule() != nullptr)
        SetupDcLog(source);
}

void DeviceFramePipeline::LoadLinearisation(const SignalSource& source) {
    const r6600::RecordingFormat& format = source.GetFormat();
    try {
        for (std::size_t i = 0; i < 4; ++i) {
            // Drops the filter of an earlier pass first, so a channel that is now disabled, or
            // whose sensor has no file, runs unfiltered.
            iirFilters[i].reset();
            if (settings->acEnabled[i] == 0)
                continue;
            const std::wstring path = sensor_lin_path(std::string(format.acSensors[i].GetName()));
            if (path.empty() || !r6600::is_file(path))
                continue;
            auto filter = std::make_unique<IirFilter>();
            // This error is caught by the handler below as well and reaches the caller wrapped in
            // "Err starting lin".
            if (!filter->LoadFromFile(path, static_cast<float>(format.GetSampleRate())))
                throw utils::UtilsError(L"Err initializing iir", L"");
            iirFilters[i] = std::move(filter);
        }
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        throw utils::UtilsError::Wrap(L"Err starting lin", L"", e);
    }
}

void DeviceFramePipeline::SetupDcLog(const SignalSource& source) {
    // The order matters: keys in the second file override those in the first.
    const std::vector<StringPair> files = {{app_paths().config_file, L"LOG DC"},
                                           {script_ex_cfg_path(), L"LOG DC"}};
    const std::optional<DcLogPlan> plan = plan_dc_log(
        files, source.GetModule()->index, static_cast<int32_t>(instrument().acPerModule),
        decoder.GetSamplesPerBlock(), source.GetFormat().GetSampleRate());
    if (!plan)
        return;
    auto log = std::make_unique<Logger>();
    try {
        log->Open(r6600::path_join(app_paths().log_dir, L"dc" + plan->channelName + L".log"),
                  plan->linesPerFile, plan->files, false, "");
    } catch (const utils::UtilsError&) {
        return;  // the measurement goes on without its DC log (the error logged itself)
    }
    // The members are set only once the file is open. After a failed open dcLog stays null, and
    // DecodeFrame then skips the log.
    dcLog = std::move(log);
    dcLogChannels = plan->channels;
    dcLogInterval = plan->interval;
    dcLogCount = 0;
}

std::span<const uint8_t> DeviceFramePipeline::AssembledFrame() const {
    return {frame != nullptr ? frame : frameBuffer.data(), frameBuffer.size()};
}

void DeviceFramePipeline::Release() {
    // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<uint8_t>().swap(frameBuffer);
    frame = nullptr;
    std::vector<uint8_t>().swap(markTrack);
    std::vector<double>().swap(speedCheckTrack);
    measuresSpeed = false;
    frameFill = 0;
    frameBytes = 0;
}

bool DeviceFramePipeline::AssembleFrame(const uint8_t*& block, uint32_t& remaining) {
    if (remaining == 0 || frameBytes == 0)
        return false;
    // Uses the frame in place only if no part of one is waiting in the buffer. With frames of 100
    // bytes and a block of 250, two frames are used in place and the last 50 bytes are copied
    // below; the next block's first 50 bytes complete that frame.
    if (frameFill == 0 && static_cast<int64_t>(remaining) >= frameBytes) {
        frame = block;
        block += frameBytes;
        remaining -= static_cast<uint32_t>(frameBytes);
        return true;
    }
    frame = frameBuffer.data();
    const int64_t missing = frameBytes - frameFill;
    if (static_cast<int64_t>(remaining) < missing) {
        std::memcpy(frameBuffer.data() + frameFill, block, remaining);
        frameFill += remaining;
        // The block's bytes are all in the frame buffer now.
        block += remaining;
        remaining = 0;
        return false;
    }
    std::memcpy(frameBuffer.data() + frameFill, block, static_cast<std::size_t>(missing));
    // The buffer counts as empty again although it still holds the finished frame. The next call
    // may overwrite it, so decode first.
    frameFill = 0;
    block += missing;
    remaining -= static_cast<uint32_t>(missing);
    return true;
}

const uint8_t* DeviceFramePipeline::GetHeader() const {
    // The header's place within the frame is the decoder's to say; it need not be the first byte.
    return AssembledFrame().data() + decoder.GetHeaderOffset();
}

int32_t DeviceFramePipeline::CheckHeader(bool testCounter, uint8_t& expectedCounter,
                                         bool& counterValid) const {
    const int32_t kind = decoder.CheckHeader(AssembledFrame());
    if (kind != kHeaderGood || !testCounter)
        return kind;
    // Byte 3 of the header is a running 8-bit counter. The uint8_t arithmetic makes the
    // expectation wrap with it, from 255 to 0.
    const uint8_t counter = GetHeader()[3];
    if (!counterValid) {
        expectedCounter = static_cast<uint8_t>(counter + 1);
        counterValid = true;
        return kHeaderGood;
    }
    // A mismatch leaves the expectation as it was: if 5 is expected and 7 arrives, the following 8
    // fails too. Clearing counterValid makes the next good frame set it anew.
    if (counter != expectedCounter)
        return kHeaderCounter;
    ++expectedCounter;
    return kHeaderGood;
}

int32_t DeviceFramePipeline::GetSampleRate() const {
    return decoder.GetFormat().GetSampleRate();
}

bool DeviceFramePipeline::IsBlockComplete() const {
    return decoder.IsSetUp() && decoder.GetWritePosition() == decoder.GetSamplesPerBlock();
}

void DeviceFramePipeline::DecodeFrame() {
    if (!decoder.DecodeFrame(AssembledFrame()) || !IsBlockComplete())
        return;
    // Has to come before FillMarkTrack, which looks for level crossings in the same sample blocks
    // and should see them with DC removed and linearisation applied.
    ReportBlock();
    if (dcLog)
        WriteDcLogLine();
    FillMarkTrack();
}

void DeviceFramePipeline::ReportBlock() {
    const r6600::RecordingFormat& format = decoder.GetFormat();
    const int32_t samples = decoder.GetSamplesPerBlock();
    for (int32_t i = 0; i < 4; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (status != nullptr && settings != nullptr && settings->acEnabled[k] != 0) {
            status->SetAcOverload(static_cast<uint32_t>(i), decoder.IsOverloadHeld(i));
            // A channel whose sensor supply is off reports no supply fault, whatever the decoder
            // holds. The call is made for every block, so the flag is also cleared here.
            status->SetIcpError(static_cast<uint32_t>(i), supplyOn[k] && decoder.IsIcpFaultHeld(i));
        }
        // DC is removed before the linearisation filter runs, so the filter does not have to
        // follow the offset.
        if (format.IsAcEnabled(i) && useDcBlocking)
            dcBlockers[k].Apply();
        if (iirFilters[k])
            iirFilters[k]->FilterInPlace(decoder.GetChannelSamples(i), samples);
    }
    if (status != nullptr) {
        for (int32_t j = 0; j < 4; ++j)
            status->SetDcOverload(static_cast<uint32_t>(j), decoder.IsDcInvalidHeld(j));
    }
}

void DeviceFramePipeline::WriteDcLogLine() {
    // With an interval of 3 the count runs 0, 1, 2 and returns to 0, so blocks 0, 3, 6 and so on
    // are written. Each value takes at least nine characters and a semicolon.
    if (dcLogCount == 0) {
        std::string line;
        for (int32_t channel : dcLogChannels)
            line += fmt::sprintf("%9.1f;", decoder.GetDcValue(channel));
        dcLog->LogText(line);
    }
    // An interval of 0 writes every block.
    if (++dcLogCount >= dcLogInterval)
        dcLogCount = 0;
}

void DeviceFramePipeline::FillMarkTrack() {
    if (options == nullptr)
        return;
    const int32_t samples = decoder.GetSamplesPerBlock();
    const std::size_t n = static_cast<std::size_t>(samples);
    const double* channel = decoder.GetChannelSamples(mark_channel(*options));
    // Copied before the speed loop, which overwrites the raw pulses with crossings of the AC
    // channel. Done later, the track would hold those crossings instead of the tacho bits.
    if (options->tachoMarks)
        std::memcpy(markTrack.data(), decoder.GetRawPulses(), n);
    if (options->speedFromChannel) {
        uint8_t* pulses = decoder.GetRawPulses();
        uint8_t* accepted = decoder.GetProcessedPulses();
        double* speeds = decoder.GetSpeeds();
        // Replaces the decoder's pulses and speeds sample by sample: the crossing goes into the
        // raw pulses, the estimator decides whether it is accepted, and its current speed is
        // stored even for samples without a pulse.
        for (int32_t k = 0; k < samples; ++k) {
            const bool pulse = speedCrossing.Test(channel[k]);
            pulses[k] = pulse ? 1 : 0;
            bool ready = false;
            pulseRate.Tick(pulse, ready);
            accepted[k] = ready ? 1 : 0;
            speeds[k] = pulseRate.Speed();
        }
        decoder.SetSpeedState(pulseRate.changed ? 1 : 0);
    }
    if (options->tachoMarks)
        return;
    // With speedFromChannel the loop above has already found the crossings of this channel, so its
    // accepted pulses serve as marks and trackCrossing is not run.
    if (options->speedPulseMarks || (options->crossingMarks && options->speedFromChannel)) {
        std::memcpy(markTrack.data(), decoder.GetProcessedPulses(), n);
    } else if (options->crossingMarks) {
        for (int32_t k = 0; k < samples; ++k)
            markTrack[static_cast<std::size_t>(k)] = trackCrossing.Test(channel[k]) ? 1 : 0;
    } else {
        // Cleared for every block, because marks written through GetMarkTrack would otherwise
        // remain in the next one.
        std::fill(markTrack.begin(), markTrack.end(), 0);
    }
}

void DeviceFramePipeline::ResetForStart() {
    decoder.Reset();
    trackCrossing.Rearm();
    pulseRate.Reset();
    frameFill = 0;
    // The pointer may still lead into a block of the previous transfer, which need not be valid
    // any more. Together with frameFill = 0 this also discards a partly assembled frame.
    frame = nullptr;
    // A count of 0 makes the first block after the start write a log line.
    dcLogCount = 0;
}

void DeviceFramePipeline::SetSettleBlocks(int32_t count) {
    decoder.SetHoldCounts(count);
}

int32_t DeviceFramePipeline::SettleSeconds() const {
    // One filter on any channel is enough; the time does not grow with their number.
    for (const auto& filter : iirFilters) {
        if (filter)
            return kFilterSettleSeconds;
    }
    return 0;
}

void DeviceFramePipeline::NotifyConsumersStop() {
    decoder.NotifyConsumersStop();
}

// The registration is kept by the decoder, which Release does not touch, so freeing the buffers
// does not remove a listener. The same holds for the DC and tacho listeners below.
bool DeviceFramePipeline::AddSignalListener(
    std::shared_ptr<SignalAnalysis::AcSignalListener> listener, int32_t channel) {
    return decoder.AddAcConsumer(std::move(listener), channel);
}

bool DeviceFramePipeline::AddDcListener(std::shared_ptr<SignalAnalysis::DcSignalListener> listener,
                                        int32_t channel) {
    return decoder.AddDcConsumer(std::move(listener), channel);
}

bool DeviceFramePipeline::AddTachoListener(
    std::shared_ptr<SignalAnalysis::TachoSignalListener> listener, int32_t channel) {
    return decoder.AddTachoConsumer(std::move(listener), channel);
}

void DeviceFramePipeline::SetDcProvider(int32_t channel, std::shared_ptr<DcValueHolder> provider) {
    decoder.SetDcSource(channel, std::move(provider));
}

void DeviceFramePipeline::SetTachoProcessor(std::shared_ptr<PulseRateObject> processor) {
    decoder.SetPulseRateObject(std::move(processor));
}

std::array<uint8_t, 3> DeviceFramePipeline::EncodeSample(int32_t channel, double value) const {
    return decoder.EncodeSample(channel, value);
}

// The caller provides codes with room for count entries.
void DeviceFramePipeline::EncodeCodes(int32_t channel, const double* values, int32_t count,
                                      uint32_t* codes) const {
    decoder.EncodeCodes(channel, values, count, codes);
}

bool DeviceFramePipeline::IsValidHeader(r6600::BlockHeader header) {
    // Needs no assembled frame and leaves the counter untested, so it can be used on a header from
    // elsewhere.
    return BoardFrameDecoder::CheckHeaderAt(header) == kHeaderGood;
}
