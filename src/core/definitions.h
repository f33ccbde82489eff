#pragma once
// Common definitions of the core library.
//
// - The no-value sentinel of doubles: a double holds no value when it is at least
//   DBL_MAX (+inf included) or exactly FLT_MAX widened (a value that went through a
//   float); NaN counts as a value. Writers store DBL_MAX.
// - The 32-bit status word of every measured record (bits 0 to 22) with its tests and
//   shaping; the per-channel ICP and overload bits are not in channel order.
// - The maps between the two averaging-code sets, the amplitude detection factors,
//   the mark list of the measurement buffers, and the NaN-aware double equality.
// Everything here is free of state and callable from any thread.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace r6600 {

// --- No-value sentinel ------------------------------------------------------------

constexpr double invalid_double() {
    return DBL_MAX;
}
constexpr void set_invalid(double& target) {
    target = DBL_MAX;
}
// The value, or 0 for the missing value (the largest double or float).
constexpr double value_or_zero(double x) {
    return x >= DBL_MAX || x == static_cast<double>(FLT_MAX) ? 0.0 : x;
}
// NaN is valid: both comparisons are false for it.
constexpr bool is_invalid(double x) {
    return x >= DBL_MAX || x == static_cast<double>(FLT_MAX);
}
// The negation of is_invalid, so NaN is valid here too (the shorthand
// "x < DBL_MAX and x != FLT_MAX" would call NaN invalid, which callers do not expect).
constexpr bool is_valid_value(double x) {
    return !is_invalid(x);
}
constexpr bool is_valid_positive(double x) {
    return x > 0 && is_valid_value(x);
}
constexpr double valid_or_zero(double x) {
    return is_valid_value(x) ? x : 0.0;
}

// True when a equals b or both are NaN (0.0 equals -0.0; a NaN never equals a number).
inline bool compare_double(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Same length and the same bytes.
bool bytes_equal(std::span<const uint8_t> a, std::span<const uint8_t> b);
// Same length and every pair equal under ==: a NaN equals nothing, not even another NaN,
// so a list holding NaN never equals itself (0.0 equals -0.0).
bool vector_equal_exact(std::span<const double> a, std::span<const double> b);

// --- Record status word -----------------------------------------------------------
// Signed 32-bit; bit n is 1 << n.

constexpr int32_t status_bit(int n) {
    return static_cast<int32_t>(uint32_t{1} << n);
}

constexpr int32_t kStatusOverload1 = status_bit(0);
constexpr int32_t kStatusOverload2 = status_bit(1);
constexpr int32_t kStatusIcp1 = status_bit(2);
constexpr int32_t kStatusIcp2 = status_bit(3);
constexpr int32_t kStatusOverload3 = status_bit(4);
constexpr int32_t kStatusIcp3 = status_bit(5);
constexpr int32_t kStatusLowSpeed = status_bit(7);
constexpr int32_t kStatusHighSpeed = status_bit(8);
constexpr int32_t kStatusUnstableAmplitude = status_bit(9);
constexpr int32_t kStatusUnstablePhase = status_bit(10);
constexpr int32_t kStatusUnstableSpeed = status_bit(11);
constexpr int32_t kStatusLineFreqError = status_bit(12);
constexpr int32_t kStatusNotAvailable = status_bit(13);
constexpr int32_t kStatusUnstableLineFreq = status_bit(14);
constexpr int32_t kStatusStream = status_bit(15);
constexpr int32_t kStatusEndOfRec = status_bit(16);
constexpr int32_t kStatusMachineNotRunning = status_bit(17);
constexpr int32_t kStatusConditionNotMet = status_bit(18);
constexpr int32_t kStatusNoTrig = status_bit(19);
constexpr int32_t kStatusWaitingForControlButton = status_bit(20);
constexpr int32_t kStatusSpeedConditionNotMet = status_bit(21);
constexpr int32_t kStatusControlCellError = status_bit(22);

// Per-channel masks by channel index 0, 1, 2.
constexpr int32_t kIcpMasks[3] = {0x4, 0x8, 0x20};
constexpr int32_t kOverloadMasks[3] = {0x1, 0x2, 0x10};

constexpr int32_t kStatusAllIcp = 0x2C;
constexpr int32_t kStatusAllOverload = 0x13;
constexpr int32_t kStatusConditions = 0x007E0000;      // bits 17 to 22
constexpr int32_t kStatusBlocking = 0x00660000;        // bits 17, 18, 21, 22
constexpr int32_t kStatusNotWorthSaving = 0x00260000;  // bits 17, 18, 21
// All bits but the per-channel bits 0 to 5 (bit 6 belongs to no channel and is kept).
constexpr int32_t kStatusChannelIndependent = static_cast<int32_t>(0xFFFFFFC0u);

// Key (text section "Error") and English default of one status bit; plain data for the
// text registry. Bit 7 has two rows: "LoSpeed" when the record's speed is positive,
// "NoSpeed" otherwise. ICP and overload have one row per channel bit.
struct StatusBitText {
    int32_t mask;
    const wchar_t* key;
    const wchar_t* english;
};
constexpr int kStatusBitTextCount = 23;
extern const StatusBitText kStatusBitTexts[kStatusBitTextCount];

constexpr bool status_bit7(int32_t status) {
    return (status & status_bit(7)) != 0;
}
constexpr bool status_bit8(int32_t status) {
    return (status & status_bit(8)) != 0;
}
constexpr bool status_bit9(int32_t status) {
    return (status & status_bit(9)) != 0;
}
constexpr bool status_bit10(int32_t status) {
    return (status & status_bit(10)) != 0;
}
constexpr bool status_bit11(int32_t status) {
    return (status & status_bit(11)) != 0;
}
constexpr bool status_bit12(int32_t status) {
    return (status & status_bit(12)) != 0;
}
constexpr bool status_bit13(int32_t status) {
    return (status & status_bit(13)) != 0;
}
constexpr bool status_bit14(int32_t status) {
    return (status & status_bit(14)) != 0;
}
constexpr bool status_bit15(int32_t status) {
    return (status & status_bit(15)) != 0;
}
constexpr bool status_bit16(int32_t status) {
    return (status & status_bit(16)) != 0;
}
constexpr bool status_bit17(int32_t status) {
    return (status & status_bit(17)) != 0;
}
constexpr bool status_bit18(int32_t status) {
    return (status & status_bit(18)) != 0;
}
constexpr bool status_bit19(int32_t status) {
    return (status & status_bit(19)) != 0;
}
constexpr bool status_bit20(int32_t status) {
    return (status & status_bit(20)) != 0;
}
constexpr bool status_bit21(int32_t status) {
    return (status & status_bit(21)) != 0;
}
constexpr bool status_bit22(int32_t status) {
    return (status & status_bit(22)) != 0;
}

// Any ICP-error bit (2, 3, 5).
constexpr bool status_any_2_3_5(int32_t status) {
    return (status & kStatusAllIcp) != 0;
}
// Any overload bit (0, 1, 4).
constexpr bool status_any_0_1_4(int32_t status) {
    return (status & kStatusAllOverload) != 0;
}

// The ICP (overload) mask of the channel is set; false for a channel above 2.
constexpr bool status_icp_on_channel(unsigned channel, int32_t status) {
    return channel <= 2 && (status & kIcpMasks[channel]) != 0;
}
constexpr bool status_overload_on_channel(unsigned channel, int32_t status) {
    return channel <= 2 && (status & kOverloadMasks[channel]) != 0;
}

// The status with all ICP bits (clearIcp), all overload bits (clearOverload), bits 17 to
// 22 (clearConditions) and bits 17, 18, 21, 22 (clearBlocking) cleared.
constexpr int32_t status_relevant_bits(bool clearIcp, bool clearOverload, bool clearConditions,
                                       bool clearBlocking, int32_t status) {
    if (clearIcp)
        status &= ~kStatusAllIcp;
    if (clearOverload)
        status &= ~kStatusAllOverload;
    if (clearConditions)
        status &= ~kStatusConditions;
    if (clearBlocking)
        status &= ~kStatusBlocking;
    return status;
}

// The status with ICP and overload bits cleared by the flags, then the bits of extraMask.
constexpr int32_t status_masked(bool clearIcp, bool clearOverload, int32_t extraMask,
                                int32_t status) {
    return status_relevant_bits(clearIcp, clearOverload, false, false, status) & ~extraMask;
}

constexpr bool status_has_other_bits(bool ignoreIcp, bool ignoreOverload, bool ignoreConditions,
                                     int32_t status) {
    return status_relevant_bits(ignoreIcp, ignoreOverload, ignoreConditions, false, status) != 0;
}

constexpr bool status_has_other_bits_except(bool ignoreIcp, bool ignoreOverload, int32_t extraMask,
                                            int32_t status) {
    return status_masked(ignoreIcp, ignoreOverload, extraMask, status) != 0;
}

// Some bit other than 17, 18 and 21 remains after clearing ICP and overload by the flags.
constexpr bool status_worth_saving(bool ignoreIcp, bool ignoreOverload, int32_t status) {
    return status_masked(ignoreIcp, ignoreOverload, kStatusNotWorthSaving, status) != 0;
}

// The status part of a channel transfer: starts from 0 (reset) or target,
// ORs in the source's channel-independent bits, then sets the ICP and overload bits of
// channel toChannel from those of channel fromChannel of the source (cleared when
// fromChannel is above 2). A toChannel outside 0 to 2 leaves the per-channel bits alone.
constexpr int32_t transfer_channel_status(int32_t target, int32_t source, unsigned fromChannel,
                                          int toChannel, bool reset) {
    int32_t t = reset ? 0 : target;
    t |= source & kStatusChannelIndependent;
    if (toChannel >= 0 && toChannel <= 2) {
        const bool icp = fromChannel <= 2 && (source & kIcpMasks[fromChannel]) != 0;
        const bool overload = fromChannel <= 2 && (source & kOverloadMasks[fromChannel]) != 0;
        t = icp ? t | kIcpMasks[toChannel] : t & ~kIcpMasks[toChannel];
        t = overload ? t | kOverloadMasks[toChannel] : t & ~kOverloadMasks[toChannel];
    }
    return t;
}

// --- Averaging-type codes ---------------------------------------------------------
// SpecAveragingTypesEx (spectra): 0 linear, 1 peak hold, 2 exponential, 3 time-synchronous.
// SpecAveragingTypes (others): 0 linear, 1 peak hold, 2 exponential.

// Four-code set to three-code set: 0, 1, 2 kept, 3 -> 0, anything else -> 3.
constexpr int32_t to_new_mode_code(int32_t code) {
    return code >= 0 && code <= 2 ? code : code == 3 ? 0 : 3;
}
// Three-code set to four-code set: 0, 1, 2 kept, anything else -> 4.
constexpr int32_t to_spectrum_mode_code(int32_t code) {
    return code >= 0 && code <= 2 ? code : 4;
}
constexpr bool is_time_synchronous(int32_t code) {
    return code == 3;
}
// False for the block-averaging codes 0, 1, 2 (the overlap applies), true otherwise.
constexpr bool is_code_above_2(int32_t code) {
    return code < 0 || code > 2;
}

// --- Amplitude detections ---------------------------------------------------------

// Factor from one detection to another for a sine: 1 peak (0-P), 2 peak-to-peak, 3 RMS.
// Any other pair gives 1.
double detection_factor(int32_t from, int32_t to);
// The same for the DetectTypes codes 0 (RMS), 6 (scaled 0-P) and 7 (scaled P-P).
double value_type_factor(int32_t from, int32_t to);
// True for the detections 1, 2 and 3.
constexpr bool is_detection(int32_t code) {
    return code >= 1 && code <= 3;
}

// --- Mark list --------------------------------------------------------------------

// Marks that a measurement buffer keeps per key; the spectrum graph draws visible lists.
struct MarkList {
    struct Mark {
        double position = 0.0;
        int32_t kind = 0;  // 0, 1, 2: one of three configured colours; else the default
    };

    MarkList() = default;
    void SetVisible(bool on) { visible = on; }
    bool IsVisible() const { return visible; }

    std::vector<Mark> marks;
    bool visible = true;
};

}  // namespace r6600
