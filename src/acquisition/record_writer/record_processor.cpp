/*
 * Turns each signal block into a frame of three-byte codes and a preview row, and writes both to
 * the project recorder once the start trigger has fired. Setup comes first: it picks the rate and
 * channels, fetches the hub's signal taps and builds the copiers, buffers and optional pretrigger
 * rings. Until the trigger, ProcessBlock pushes frames and rows into the two rings in step;
 * StartRecording drains them into the recorder ahead of the triggering block. The shared
 * DataBufferRecord is locked while its slots are filled or read, and WriteTail hands its sticky
 * flags to the recorder.
 */
#include "acquisition/record_writer/record_processor.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "acquisition/device/device_frame_pipeline.h"
#include "acquisition/hub/module_signal_hub.h"
#include "storage/data_buffer_record.h"
#include "storage/project_recorder.h"

namespace {

constexpr int32_t kRowSamples = 8;  // sample times per frame row
// 60 seconds of 10,000,000 units of 100 ns each.
constexpr int64_t kTicksPerMinute = 600000000;

// Minutes in 100-ns units, truncated; negative and non-finite values give 0.
int64_t minutes_ticks(float minutes) {
    const double ticks = static_cast<double>(minutes) * static_cast<double>(kTicksPerMinute);
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here.
    if (!(ticks > 0.0))
        return 0;
    // Converting a double of 2^63 or more to int64_t is undefined, so such values, positive
    // infinity included, are capped.
    if (ticks >= static_cast<double>(std::numeric_limits<int64_t>::max()))
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(ticks);
}

}  // namespace

// --- Copiers ---

RecordProcessor::CopierAc::CopierAc(const SignalTap& t, const BoardFrameDecoder& d, int32_t c,
                                    r6600::DataBufferRecord& b)
    : tap(t), decoder(d), channel(c), buffer(b) {}

// Runs under the buffer lock that FillBuffer holds. The overload and ICP flags follow the current
// block, while the sticky ones are only set here, never cleared, so that WriteTail can report a
// fault from any earlier block.
void RecordProcessor::CopierAc::Run() {
    auto& slot = buffer.recordChannels[channel];
    // The slot was sized in Setup and is not resized here, so the shorter of the two lengths
    // limits the copy.
    const std::size_t n = std::min(slot.samples.size(), static_cast<std::size_t>(tap.length));
    std::copy_n(tap.first_samples, n, slot.samples.begin());
    // An empty range has no smallest element to dereference, so the old extremes stay when nothing
    // was copied.
    if (n > 0) {
        const auto [lo, hi] = std::minmax_element(slot.samples.begin(), slot.samples.begin() + n);
        slot.minimum = *lo;
        slot.maximum = *hi;
    }
    slot.flagA = decoder.GetOverloadLatch(channel) ? 1 : 0;
    slot.flagB = decoder.GetIcpFaultLatch(channel) ? 1 : 0;
    if (slot.flagA != 0)
        slot.stickyA = 1;
    if (slot.flagB != 0)
        slot.stickyB = 1;
}

RecordProcessor::CopierDc::CopierDc(const BoardFrameDecoder& d, int32_t i,
                                    r6600::DataBufferRecord& b)
    : decoder(d), input(i), buffer(b) {}

void RecordProcessor::CopierDc::Run() {
    auto& slot = buffer.recordDc[input];
    slot.value = decoder.GetDcValue(input);
    slot.flag = decoder.IsDcInvalid(input) ? 1 : 0;
    if (slot.flag != 0)
        slot.sticky = 1;
}

RecordProcessor::CopierTacho::CopierTacho(const ModuleSignalHub& h, r6600::DataBufferRecord& b)
    : hub(h), buffer(b) {}

void RecordProcessor::CopierTacho::Run() {
    buffer.recordSpeed.value = hub.block_speed;
}

// --- Rings ---

bool RecordProcessor::Ring::Allocate(int64_t count, int64_t size) {
    // A count of 0 switches the ring off: Push then ignores entries and Drain succeeds without
    // writing. After a false return, entries still holds the count although there is no memory
    // behind it, so the ring must be allocated again before any Push; Setup does that through
    // ReleaseBuffers.
    bytes.clear();
    entryBytes = size;
    entries = count;
    position = 0;
    wrapped = false;
    if (count <= 0)
        return true;
    // The division tests for overflow before count * size is computed.
    if (size <= 0 || count > std::numeric_limits<int64_t>::max() / size ||
        count * size > static_cast<int64_t>(bytes.max_size()))
        return false;
    try {
        bytes.resize(static_cast<std::size_t>(count * size));
    } catch (const std::bad_alloc&) {
        bytes.clear();
        bytes.shrink_to_fit();
        return false;
    }
    return true;
}

// Overwrites the oldest entry once the ring is full. The caller must supply entryBytes readable
// bytes.
void RecordProcessor::Ring::Push(const uint8_t* entry) {
    if (entries <= 0)
        return;
    std::memcpy(bytes.data() + position * entryBytes, entry, static_cast<std::size_t>(entryBytes));
    if (++position == entries) {
        position = 0;
        wrapped = true;
    }
}

// Writes the entries oldest first and stops at the first failed write; the ring keeps its content.
// With 3 entries and 4 pushes, position is 1 and wrapped is true, so slots 1 and 2 go out before
// slot 0, which holds the newest entry.
template <typename Write>
bool RecordProcessor::Ring::Drain(Write&& write) const {
    const auto run = [&](int64_t from, int64_t to) {
        for (int64_t i = from; i < to; ++i) {
            if (!write(bytes.data() + i * entryBytes, static_cast<int32_t>(entryBytes)))
                return false;
        }
        return true;
    };
    if (entries <= 0)
        return true;
    if (wrapped && !run(position, entries))
        return false;
    return run(0, position);
}

// --- RecordProcessor ---

RecordProcessor::RecordProcessor() = default;
RecordProcessor::~RecordProcessor() = default;

// To be called before Setup, because ArmTrigger takes the start kind and channel from the
// recorder's header when there is a recorder.
void RecordProcessor::SetRecorder(r6600::ProjectRecorder* value) {
    recorder = value;
}

// Prepares a run and may be called again for the next one. ProcessBlock may follow only a true
// result, since a failure can leave slots, copiers and buffers half prepared.
bool RecordProcessor::Setup(r6600::DataBufferRecord* recordBuffer,
                            DeviceFramePipeline* framePipeline, ModuleSignalHub* signalHub,
                            const r6600::RecordingSettings& settings) {
    // From the second call on, AssembleFrame restarts the frame counter and marks the first frame.
    if (setupDone)
        restarted = true;
    else
        setupDone = true;
    buffer = recordBuffer;
    pipeline = framePipeline;
    hub = signalHub;
    triggered = false;
    finished = false;
    writeError = false;
    frameChannels.clear();
    channelTaps.clear();
    levelTap = nullptr;
    marks.reset();
    if (buffer == nullptr || pipeline == nullptr || hub == nullptr)
        return false;

    const BoardFrameDecoder& decoder = pipeline->GetDecoder();
    format = decoder.GetFormat();
    recordRate = format.GetSampleRate();
    // The settings can only lower the rate, never raise it above the board's; 0 keeps the board's
    // rate.
    if (settings.source.sampleRate > 0)
        recordRate = std::min(recordRate, settings.source.sampleRate);
    // A block must fill whole rows, because each row ends in one tacho byte with a bit per sample.
    // 1024 samples give 128 rows, while 1020 leave a remainder of 4 and are refused. The tacho
    // marks must cover the same samples, as AssembleFrame reads them without a further check.
    const int32_t rateSamples = hub->ConvertCountToRate(recordRate, hub->BlockLength());
    rowsPerFrame = rateSamples / kRowSamples;
    if (rowsPerFrame <= 0 || rateSamples % kRowSamples != 0 ||
        !hub->GetTriggerConnectorForRate(recordRate, marks) || marks == nullptr ||
        marks->marks_b == nullptr || marks->length < rateSamples)
        return false;
    // The format now describes the reduced record; the frame size and the recorder's header data
    // depend on it.
    format.selection.sampleRate = recordRate;
    format.blockLength = rowsPerFrame;

    bool ok = true;
    {
        // Reset and refill share one lock, so other lock holders do not see half-prepared slots.
        r6600::BufferLock lock(*buffer);
        buffer->ResetRecordSlots();
        copiers.clear();
        for (int32_t i = 0; i < 4; ++i) {
            // An AC channel is recorded only when both the board delivers it and the settings ask
            // for it.
            if (!format.IsAcEnabled(i))
                continue;
            if (settings.source.acEnabled[i] == 0) {
                format.selection.acEnabled[i] = 0;
                continue;
            }
            SignalRequest request;
            request.channel = static_cast<uint8_t>(i);
            request.rate = recordRate;
            const SignalTap* tap = nullptr;
            if (!hub->GetFilteredSignal(&request, nullptr, tap) || tap == nullptr ||
                tap->length < rateSamples) {
                ok = false;
                break;
            }
            auto& slot = buffer->recordChannels[i];
            slot.active = true;
            slot.index = i;
            slot.samples.assign(static_cast<std::size_t>(tap->length), 0.0);
            slot.unit = format.acSensors[i].unit;
            frameChannels.push_back(i);
            // frameChannels and channelTaps grow together: the same position in both means the
            // same channel, which AssembleFrame relies on.
            channelTaps.push_back(tap);
            copiers.push_back(std::make_unique<CopierAc>(*tap, decoder, i, *buffer));
        }
        for (int32_t i = 0; ok && i < 4; ++i) {
            if (settings.source.dcEnabled[i] == 0) {
                format.selection.dcEnabled[i] = 0;
                continue;
            }
            format.selection.dcEnabled[i] = 1;
            auto& slot = buffer->recordDc[i];
            slot.active = true;
            slot.index = i;
            slot.conversion = {format.dcSensors[i].sensitivity, format.dcSensors[i].offset};
            slot.unit = format.dcSensors[i].unit;
            copiers.push_back(std::make_unique<CopierDc>(decoder, i, *buffer));
        }
        if (ok && settings.source.tachoEnabled != 0) {
            format.selection.tachoEnabled = 1;
            buffer->recordSpeed.active = true;
            copiers.push_back(std::make_unique<CopierTacho>(*hub, *buffer));
        } else {
            format.selection.tachoEnabled = 0;
        }
        // The preview row's order, which the format's preview layout assumes: speed, DC
        // inputs, then minimum and maximum per signal channel.
        previewValues.clear();
        // The list holds pointers into the buffer's slots, which the copiers refresh for each
        // block, so the buffer must outlive this setup.
        if (buffer->recordSpeed.active)
            previewValues.push_back(&buffer->recordSpeed.value);
        for (const auto& slot : buffer->recordDc) {
            if (slot.active)
                previewValues.push_back(&slot.value);
        }
        for (const auto& slot : buffer->recordChannels) {
            if (slot.active) {
                previewValues.push_back(&slot.minimum);
                previewValues.push_back(&slot.maximum);
            }
        }
    }
    if (!ok)
        return false;
    previewRow.assign(previewValues.size(), 0.0f);
    // Sized only after the channel selection above is final, since each enabled channel adds to
    // the frame.
    frame.assign(static_cast<std::size_t>(format.GetFrameBytes()), 0);
    // Holds the codes channel by channel, each with all samples of the block.
    frameCodes.assign(
        frameChannels.size() * static_cast<std::size_t>(rowsPerFrame) * kRowSamples, 0);
    headerBytes = format.frameHeaderBytes;

    // Uses the pipeline's own block size and rate, because a block lasts equally long at any
    // record rate.
    blockDuration =
        r6600::ticks_for_samples(pipeline->GetSamplesPerBlock(), pipeline->GetSampleRate());
    recordLength = minutes_ticks(settings.trigger.length);
    recordedTime = 0;
    pretriggerTime = 0;
    // Less than one block of history is no history: the record starts at its trigger.
    pretriggerFrames =
        blockDuration > 0 ? minutes_ticks(settings.trigger.pretrigger) / blockDuration : 0;
    if (!ArmTrigger(settings))
        return false;
    // A pretrigger of 0.5 minutes with blocks of 0.1 s gives 300,000,000 / 1,000,000 = 300
    // entries. Both rings get the same number, so a frame and its preview row enter and leave
    // together.
    if (pretriggerFrames > 0) {
        if (!frameRing.Allocate(pretriggerFrames, static_cast<int64_t>(frame.size())) ||
            !previewRing.Allocate(pretriggerFrames, static_cast<int64_t>(previewRow.size()) * 4)) {
            ReleaseBuffers();
            return false;
        }
    } else {
        ReleaseBuffers();
    }
    return true;
}

// Prepares the level detector for an amplitude start; other start kinds need nothing and succeed.
// The signal is requested from the hub directly, so the trigger channel need not be among the
// recorded ones.
bool RecordProcessor::ArmTrigger(const r6600::RecordingSettings& settings) {
    const r6600::RecordTrigger& trigger =
        recorder != nullptr ? recorder->GetHeader().trigger : settings.trigger;
    if (trigger.startKind != r6600::RecordStartAmplitude)
        return true;
    // The level detector fires on every crossing of the trigger channel at the record rate.
    levelCrossing.Init(settings.trigger.level);
    SignalRequest request;
    // The mask keeps the channel within 0 to 3: 5 becomes 1.
    request.channel = static_cast<uint8_t>(trigger.channel & 3);
    request.rate = recordRate;
    return hub->GetFilteredSignal(&request, nullptr, levelTap) && levelTap != nullptr;
}

// An external start fires on any tacho mark within the block, an amplitude start on a level
// crossing, and other kinds at once. Without a recorder the start counts as freerun.
bool RecordProcessor::TestTrigger() {
    const int32_t samples = rowsPerFrame * kRowSamples;
    const int32_t kind = recorder != nullptr ? recorder->GetHeader().trigger.startKind
                                             : static_cast<int32_t>(r6600::RecordStartFreerun);
    if (kind == r6600::RecordStartExternal)
        return std::any_of(marks->marks_b, marks->marks_b + samples,
                           [](uint8_t m) { return m != 0; });
    if (kind == r6600::RecordStartAmplitude) {
        // Test stands left of the || below, so it still runs after fired has become true.
        bool fired = false;
        // Every sample passes the detector so that its history stays continuous.
        for (int32_t i = 0; levelTap != nullptr && i < levelTap->length; ++i)
            fired = levelCrossing.Test(levelTap->first_samples[i]) || fired;
        return fired;
    }
    return true;
}

// Called once per run, because triggered is set before anything can fail; a failure sets
// writeError, and ProcessBlock then ends the run. The start time is moved back by the collected
// history, limited so that it cannot drop below zero.
void RecordProcessor::StartRecording(r6600::FILETIME blockTime) {
    triggered = true;
    const r6600::FILETIME start =
        blockTime -
        std::min<r6600::FILETIME>(blockTime, static_cast<r6600::FILETIME>(pretriggerTime));
    if (recorder == nullptr ||
        recorder->StartRecording(format, start, hub->now_bias) != r6600::NoError) {
        writeError = true;
        return;
    }
    const bool ok =
        frameRing.Drain([&](const uint8_t* b, int32_t n) { return recorder->WriteData(b, n); }) &&
        previewRing.Drain(
            [&](const uint8_t* b, int32_t n) { return recorder->WritePreview(b, n); });
    if (!ok)
        writeError = true;
    // The history counts towards the record length: a 1-minute record with 0.5 minutes of
    // pretrigger runs for another 0.5 minutes.
    recordedTime = pretriggerTime;
}

void RecordProcessor::ProcessBlock(r6600::FILETIME blockTime) {
    if (finished || buffer == nullptr || rowsPerFrame <= 0)
        return;
    // Tested before this block is assembled, so the rings hold only earlier blocks and the
    // triggering block follows them in the record.
    if (!triggered && TestTrigger())
        StartRecording(blockTime);
    if (triggered) {
        // The block that reaches the length is still written below; finished only stops the next
        // call. A length of 0 sets no limit.
        recordedTime += blockDuration;
        if (recordLength > 0 && recordedTime >= recordLength)
            finished = true;
    } else if (pretriggerFrames > 0 && !frameRing.wrapped) {
        // Grows only until the ring has wrapped, so it matches the time the ring holds: with 3
        // entries it stops at 3 block durations.
        pretriggerTime += blockDuration;
    }
    // FillBuffer must run before FillPreviewRow, which reads the values that the copiers have just
    // stored.
    FillBuffer();
    AssembleFrame();
    FillPreviewRow();
    if (triggered) {
        // A missing recorder has already set writeError in StartRecording, so the pointer is valid
        // where it is used.
        if (!writeError &&
            (!recorder->WriteData(frame.data(), static_cast<int32_t>(frame.size())) ||
             !recorder->WritePreview(previewRow.data(),
                                     static_cast<int32_t>(previewRow.size() * 4))))
            writeError = true;
        if (writeError)
            finished = true;
    } else if (pretriggerFrames > 0) {
        frameRing.Push(frame.data());
        previewRing.Push(reinterpret_cast<const uint8_t*>(previewRow.data()));
    }
}

void RecordProcessor::FillBuffer() {
    r6600::BufferLock lock(*buffer);
    for (const auto& copier : copiers)
        copier->Run();
    // Published after all copiers have run and under the same lock, so the values belong to one
    // block.
    buffer->PublishRecordValues();
    auto& state = buffer->recordState;
    state.recordedTime = recordedTime;
    state.recordLength = recordLength;
    state.waitingForTrigger = !triggered;
    // The filter stages of this hub carry no status bytes of their own.
    state.status = 0;
    state.finished = recordLength > 0 ? finished : true;
}

// Lays out the rows first and the header behind them. With 2 channels a row takes 8 * 2 * 3 + 1 =
// 49 bytes. The write pointer is not checked, so the frame size from Setup must match this layout.
void RecordProcessor::AssembleFrame() {
    uint8_t* out = frame.data();
    // The tacho byte of a row holds the tacho pulses of its instants, as a board frame does.
    const uint8_t* mark = marks->marks_b;
    // Every channel's codes of the frame in one call, then the rows: the instants one after
    // the other, each with a code of every channel.
    const int32_t samples = rowsPerFrame * kRowSamples;
    const std::size_t channels = frameChannels.size();
    for (std::size_t c = 0; c < channels; ++c)
        pipeline->EncodeCodes(frameChannels[c], channelTaps[c]->first_samples, samples,
                              frameCodes.data() + c * static_cast<std::size_t>(samples));
    for (int32_t row = 0; row < rowsPerFrame; ++row) {
        const int32_t first = row * kRowSamples;
        for (int32_t j = first; j < first + kRowSamples; ++j) {
            for (std::size_t c = 0; c < channels; ++c) {
                // With 1024 samples per channel, sample 5 of the second channel is at index 1029.
                const uint32_t code = frameCodes[c * static_cast<std::size_t>(samples) +
                                                 static_cast<std::size_t>(j)];
                // Low byte first: 0x123456 is stored as 56 34 12.
                out[0] = static_cast<uint8_t>(code);
                out[1] = static_cast<uint8_t>(code >> 8);
                out[2] = static_cast<uint8_t>(code >> 16);
                out += 3;
            }
        }
        // Bit l stands for sample l of the row, so marks at samples 0 and 3 give 0x09.
        uint8_t bits = 0;
        for (int32_t l = 0; l < kRowSamples; ++l) {
            if (mark[first + l] != 0)
                bits = static_cast<uint8_t>(bits | (1u << l));
        }
        *out++ = bits;
    }
    uint8_t* header = out;
    std::memcpy(header, pipeline->GetHeader(), static_cast<std::size_t>(headerBytes));
    const bool firstOfRestart = restarted;
    if (restarted) {
        restarted = false;
        frameCounter = 0;
    }
    // Shorter headers are copied unchanged. Otherwise the counter goes in first, because the XOR
    // over bytes 0 to 14 covers it.
    if (headerBytes >= 16) {
        header[3] = frameCounter;
        uint8_t sum = 0;
        for (int32_t i = 0; i < 15; ++i)
            sum = static_cast<uint8_t>(sum ^ header[i]);
        header[15] = sum;
        // Byte 0 cleared behind the checksum marks the first frame of a new run: a
        // replaying device ends its pass there.
        if (firstOfRestart)
            header[0] = 0;
    }
    // Advances for ring frames too, so the numbering runs on from the history into the live
    // frames.
    ++frameCounter;
}

void RecordProcessor::FillPreviewRow() {
    r6600::BufferLock lock(*buffer);
    for (std::size_t i = 0; i < previewValues.size(); ++i)
        previewRow[i] = static_cast<float>(*previewValues[i]);
}

// Reports the sticky flags gathered over the processed blocks, including those before the trigger.
// Inactive channels keep the defaults of the tail record.
bool RecordProcessor::WriteTail() {
    if (buffer == nullptr || recorder == nullptr)
        return false;
    r6600::RecorderTail tail;
    {
        r6600::BufferLock lock(*buffer);
        tail.flag = 0;  // the first status byte of the record rate's stage; none here
        for (int32_t i = 0; i < 4; ++i) {
            const auto& ac = buffer->recordChannels[i];
            if (ac.active) {
                tail.acStatus1[i] = ac.stickyA;
                tail.acStatus2[i] = ac.stickyB;
            }
            if (buffer->recordDc[i].active)
                tail.dcStatus[i] = buffer->recordDc[i].sticky;
        }
    }
    // The lock has ended by now, so the buffer is not held during the write.
    return recorder->WriteTail(tail);
}

// Allocate(0, 0) turns both rings off but keeps the vectors' capacity, so shrink_to_fit asks for
// the memory back. StartRecording can still drain the rings, which then write nothing.
void RecordProcessor::ReleaseBuffers() {
    frameRing.Allocate(0, 0);
    previewRing.Allocate(0, 0);
    frameRing.bytes.shrink_to_fit();
    previewRing.bytes.shrink_to_fit();
}
