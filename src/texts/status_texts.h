#pragma once
// Measurement set-up errors, device messages and the problems of a measurement.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <array>
#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "BufferError": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_BUFFER_ERROR(TEXT, LOCAL) \
    TEXT(E1, L"E1", L"No Error", nullptr) \
    TEXT(E2, L"E2", L"Unknown Data Type", nullptr) \
    TEXT(E3, L"E3", L"Invalid meas setting", nullptr) \
    TEXT(E4, L"E4", L"Invalid channels setting", nullptr) \
    TEXT(E5, L"E5", L"Invalid sensor setting", nullptr) \
    TEXT(E6, L"E6", L"Invalid sensor position", nullptr) \
    TEXT(E7, L"E7", L"Invalid trigger setting", nullptr) \
    TEXT(E8, L"E8", L"Improper frequency ranges", nullptr) \
    TEXT(E9, L"E9", L"More than one channel used or improper frequency ranges", nullptr) \
    TEXT(E10, L"E10", L"Signal source error", nullptr) \
    TEXT(E11, L"E11", L"Unknown Error", nullptr)
// clang-format on

// Section "BufferError": Texts of the measurement set-up result codes: code n is E(n + 1)
// (kBufferErrors).
class BufferErrorSection : public TextSection {
  public:
    BufferErrorSection();

    R6600_TEXTS_BUFFER_ERROR(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The texts of set-up result codes 0 to 10.
inline constexpr std::array<std::wstring BufferErrorSection::*, 11> kBufferErrors = {
    &BufferErrorSection::E1,  &BufferErrorSection::E2,  &BufferErrorSection::E3,
    &BufferErrorSection::E4,  &BufferErrorSection::E5,  &BufferErrorSection::E6,
    &BufferErrorSection::E7,  &BufferErrorSection::E8,  &BufferErrorSection::E9,
    &BufferErrorSection::E10, &BufferErrorSection::E11,
};

// The section object, built with its English defaults on first use.
BufferErrorSection& BufferError();

// Entries of "DeviceMsg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_DEVICE_MSG(TEXT, LOCAL) \
    TEXT(ReadingFromInput, L"ReadingFromInput", L"Reading from Input Buffer", nullptr) \
    TEXT(MeasNotComplet, L"MeasNotComplet", L"Measurement is not completed", nullptr) \
    TEXT(Measuring, L"Measuring", L"Measuring", nullptr) \
    TEXT(ContinualSaving, L"ContinualSaving", L"Continual Saving", nullptr) \
    TEXT(WaitingTrig, L"WaitingTrig", L"Waiting for trigger", nullptr) \
    TEXT(WaitingTachoTrig, L"WaitingTachoTrig", L"Waiting for tacho trigger", nullptr) \
    TEXT(WaitingExternalTrig, L"WaitingExternalTrig", L"Waiting for external trigger", nullptr) \
    TEXT(WaitingAmplitudeTrig, L"WaitingAmplitudeTrig", L"Waiting for amplitude trigger", nullptr) \
    TEXT(WaitingManualTrig, L"WaitingManualTrig", L"Waiting for manual trigger", nullptr) \
    TEXT(WaitingRetrig, L"WaitingRetrig", L"Waiting for retrig", nullptr) \
    TEXT(WaitingSpeedRetrig, L"WaitingSpeedRetrig", L"Waiting for speed retrig", nullptr) \
    TEXT(WaitingTimeRetrig, L"WaitingTimeRetrig", L"Waiting for time retrig", nullptr) \
    TEXT(WaitingTimeOrSpeedRetrig, L"WaitingTimeOrSpeedRetrig", L"Waiting for time or speed retrig", nullptr) \
    TEXT(WaitingManualRetrig, L"WaitingManualRetrig", L"Waiting for manual retrig", nullptr) \
    TEXT(WaitingRunupSpeed, L"WaitingRunupSpeed", L"Waiting for runup speed", nullptr) \
    TEXT(NegativeAveragingInitialization, L"NegativeAveragingInitialization", L"Negative Averaging Initialization", nullptr) \
    TEXT(DontHit, L"DontHit", L"Please don't hit", nullptr) \
    TEXT(PressEnterForTrig, L"PressEnterForTrig", L"Press enter for trigger", nullptr) \
    TEXT(PressEnterForRetrig, L"PressEnterForRetrig", L"Press enter for retrig", nullptr) \
    TEXT(Init, L"Init", L"Device Initialisation", nullptr) \
    TEXT(Stopping, L"Stopping", L"Stopping", nullptr) \
    TEXT(FinishingAveraging, L"FinishingAveraging", L"Finishing Averaging", nullptr)
// clang-format on

// Section "DeviceMsg": Status texts shown while a measurement runs.
class DeviceMsgSection : public TextSection {
  public:
    DeviceMsgSection();

    R6600_TEXTS_DEVICE_MSG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
DeviceMsgSection& DeviceMsg();

// Entries of "Error": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_ERROR(TEXT, LOCAL) \
    TEXT(InputBufFull, L"InputBufFull", L"Input Buffer Full", nullptr) \
    TEXT(NoSpace, L"NoSpace", L"Not enough space", nullptr) \
    TEXT(MaxMeas, L"MaxMeas", L"Too many runup measurements (%d).", nullptr) \
    TEXT(EndOfRec, L"EndOfRec", status_bit_english(L"EndOfRec"), nullptr) \
    TEXT(Head, L"Head", L"Head error", nullptr) \
    TEXT(Stream, L"Stream", status_bit_english(L"Stream"), nullptr) \
    TEXT(Icp, L"Icp", status_bit_english(L"Icp"), nullptr) \
    TEXT(Overload, L"Overload", status_bit_english(L"Overload"), nullptr) \
    TEXT(NoData, L"NoData", L"No Data", nullptr) \
    TEXT(HiSpeed, L"HiSpeed", status_bit_english(L"HiSpeed"), nullptr) \
    TEXT(LoSpeed, L"LoSpeed", status_bit_english(L"LoSpeed"), nullptr) \
    TEXT(NoSpeed, L"NoSpeed", status_bit_english(L"NoSpeed"), nullptr) \
    TEXT(NoTrig, L"NoTrig", status_bit_english(L"NoTrig"), nullptr) \
    TEXT(UnstableAmplitude, L"UnstableAmplitude", status_bit_english(L"UnstableAmplitude"), nullptr) \
    TEXT(UnstablePhase, L"UnstablePhase", status_bit_english(L"UnstablePhase"), nullptr) \
    TEXT(UnstableSpeed, L"UnstableSpeed", status_bit_english(L"UnstableSpeed"), nullptr) \
    TEXT(UnstableLineFreq, L"UnstableLineFreq", status_bit_english(L"UnstableLineFreq"), nullptr) \
    TEXT(Memory, L"Memory", L"Memory Error", nullptr) \
    TEXT(LineFreqError, L"LineFreqError", status_bit_english(L"LineFreqError"), nullptr) \
    TEXT(SetupError, L"SetupError", L"Setup Error", nullptr) \
    TEXT(BordersCrossed, L"BordersCrossed", L"Borders crossed", nullptr) \
    TEXT(MachineNotRunning, L"MachineNotRunning", status_bit_english(L"MachineNotRunning"), nullptr) \
    TEXT(ConditionNotMet, L"ConditionNotMet", status_bit_english(L"ConditionNotMet"), nullptr) \
    TEXT(SpeedConditionNotMet, L"SpeedConditionNotMet", status_bit_english(L"SpeedConditionNotMet"), nullptr) \
    TEXT(WaitingForControlButton, L"WaitingForControlButton", status_bit_english(L"WaitingForControlButton"), nullptr) \
    TEXT(NotAvailable, L"NotAvailable", status_bit_english(L"NotAvailable"), nullptr) \
    TEXT(ControllCellError, L"ControllCellError", status_bit_english(L"ControllCellError"), nullptr) \
    TEXT(Unknown, L"Unknown", L"Unknown Error", nullptr)
// clang-format on

// Section "Error": Problems of a measurement and of its data. The texts of the status bits are
// those of the status-bit table of the core library (r6600::kStatusBitTexts).
class ErrorSection : public TextSection {
  public:
    ErrorSection();

    R6600_TEXTS_ERROR(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
ErrorSection& Error();

}  // namespace texts
