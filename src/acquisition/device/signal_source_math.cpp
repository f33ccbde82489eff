#include "acquisition/device/signal_source_math.h"

#include <cmath>
#include <mutex>
#include <numbers>

#include "core/paths.h"
#include "system/app_paths.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDegrees = std::numbers::pi / 180.0;
constexpr int32_t kInputs = 4;

// The process-wide 15-bit generator of the noise. Its state starts at 1, so runs repeat.
std::mutex noiseLock;
uint32_t noiseState = 1;

// Draws under the caller's hold of noiseLock.
inline int32_t next_noise_value() {
    noiseState = noiseState * 214013u + 2531011u;
    return static_cast<int32_t>((noiseState >> 16) & 0x7FFFu);
}

struct MachineLine {
    int32_t input;      // 1 to 4
    int32_t component;  // 1 to 11
    double amplitude;
    double frequency;  // Hz
    double phase;      // degrees
    int32_t noise;
};

// The fixed machine; every other component keeps its reset values.
constexpr MachineLine kMachine[] = {
    {1, 1, 141.4213562373095, 30.0, 2.0, 0},
    {1, 2, 0.25144717138993633, 29.8, 0.0, 0},
    {1, 3, 0.07947880220536796, 30.2, 0.0, 0},
    {1, 4, 2.8284271247461903, 450.0, 0.0, 0},
    {1, 5, 0.008, 745.0, 0.0, 10},
    {2, 1, 145.6639969244288, 30.0, -120.0, 0},
    {2, 2, 0.25144717138993633, 29.8, -120.0, 0},
    {2, 3, 0.07947880220536796, 30.2, -120.0, 0},
    {2, 5, 0.008, 745.0, 0.0, 10},
    {3, 1, 141.4213562373095, 30.0, -240.0, 0},
    {3, 2, 0.25144717138993633, 29.8, -240.0, 0},
    {3, 3, 0.07947880220536796, 30.2, -240.0, 0},
    {3, 5, 0.008, 745.0, 0.0, 10},
    {4, 1, 141.4213562373095, 14.9, 0.0, 0},
};

}  // namespace

uint32_t SignalSourceMath::NoiseState() {
    std::lock_guard<std::mutex> guard(noiseLock);
    return noiseState;
}

void SignalSourceMath::SetMachine() {
    components.fill(Component{});
    for (const MachineLine& line : kMachine) {
        Component& c = components[static_cast<std::size_t>((line.input - 1) * kComponentsPerInput +
                                                           line.component - 1)];
        c.amplitude = line.amplitude;
        c.frequency = line.frequency;
        c.phaseOffset = line.phase;
        c.noise = line.noise;
    }
    tachoPhase = 0.0;
    tachoFrequency = 14.9;
}

bool SignalSourceMath::StartTransfer(uint32_t /*settleBlocks*/) {
    // The reader goes first: it writes the capture file.
    RestartFrames();
    frameCount = 0;
    capture.Close();
    const std::wstring capturePath = r6600::path_join(app_paths().data_dir, L"signal.wav");
    captureOpen = capture.Create(capturePath.c_str());
    rate = format.GetSampleRate();
    SetMachine();
    if (!AllocFrameBlocks(kSimulatedRingFrames))
        return false;
    return StartReading();
}

bool SignalSourceMath::FillBlock(uint8_t* block, uint32_t length) {
    if (!IsWholeFrame(length))
        return false;
    std::array<bool, kInputs> enabled{};
    for (int32_t k = 0; k < kInputs; ++k)
        enabled[static_cast<std::size_t>(k)] = format.IsAcEnabled(k);
    const bool capturing = captureOpen && frameCount < kCaptureFrames;
    captureBytes.clear();
    const double tachoStep = tachoFrequency * kTwoPi / rate;

    std::lock_guard<std::mutex> noise(noiseLock);
    uint8_t* out = block;
    for (int32_t group = 0; group < format.blockLength; ++group) {
        uint8_t tachoBits = 0;
        for (int32_t j = 0; j < 8; ++j) {
            for (std::size_t k = 0; k < kInputs; ++k) {
                double v = 0.0;
                Component* c = &components[k * kComponentsPerInput];
                for (int32_t n = 0; n < kComponentsPerInput; ++n, ++c) {
                    const double r = next_noise_value();
                    const double noiseValue = r * (c->noise / 32767.0);
                    v += c->amplitude * c->envelope *
                             std::cos(c->phaseOffset * kDegrees + c->running) +
                         noiseValue;
                    c->envelope *= c->decay;
                    c->running += c->frequency * kTwoPi / rate;
                    c->frequency += c->slope;
                    if (c->frequency > c->maxFrequency)
                        c->slope = -std::fabs(c->slope);
                    if (c->frequency < c->minFrequency)
                        c->slope = std::fabs(c->slope);
                    if (c->running >= kTwoPi) {
                        c->running -= kTwoPi;
                        c->cycles += 1.0;
                        if (c->cycles == c->period) {
                            c->cycles = 0.0;
                            c->envelope = 1.0;
                        }
                    }
                }
                if (!enabled[k])
                    continue;
                put_sample_code(out, simulated_sample_code(v));
                if (capturing) {
                    // The low 16 bits; the machine's values stay far inside the int64 range.
                    const auto word =
                        static_cast<uint16_t>(static_cast<int64_t>(std::trunc(v * kCaptureScale)));
                    captureBytes.push_back(static_cast<uint8_t>(word));
                    captureBytes.push_back(static_cast<uint8_t>(word >> 8));
                }
            }
            tachoPhase += tachoStep;
            if (tachoPhase >= kTwoPi) {
                tachoPhase -= kTwoPi;
                tachoBits = static_cast<uint8_t>(tachoBits | (1u << j));
            }
        }
        *out++ = tachoBits;
    }
    for (int32_t k = 0; k < kInputs; ++k)
        put_dc_word(header, k, kSimulatedDcWords[static_cast<std::size_t>(k)]);
    close_frame(header, out);
    ++frameCount;

    if (capturing) {
        if (!capture.Write(captureBytes.data(), static_cast<int32_t>(captureBytes.size()))) {
            capture.Close();
            captureOpen = false;
        }
        if (frameCount == kCaptureFrames) {
            capture.Close();
            captureOpen = false;
        }
    }
    return true;
}
