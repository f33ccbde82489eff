#pragma once
// Record settings, recorder, run-up settings and time-unit texts.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "RecordDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_RECORD_DLG(TEXT, LOCAL) \
    TEXT(EditRecord, L"EditRecord", L"Record Settings", nullptr) \
    TEXT(TrigsLost, L"TrigsLost", L"Trigs lost", nullptr) \
    TEXT(NoData, L"NoData", L"No Data", nullptr) \
    LOCAL(Length, L"Length", ::r6600::param_text::RecordDlg::Length) \
    TEXT(Time, L"Time", L"Time", nullptr) \
    TEXT(Date, L"Date", L"Date", nullptr) \
    LOCAL(FrequencyRange, L"FrequencyRange", ::r6600::param_text::RecordDlg::FrequencyRange) \
    LOCAL(Group, L"Group", ::r6600::param_text::RecordDlg::Group) \
    LOCAL(Pretrig, L"Pretrig", ::r6600::param_text::RecordDlg::Pretrig) \
    LOCAL(RecTrigger, L"RecTrigger", ::r6600::param_text::RecordDlg::RecTrigger) \
    LOCAL(RecTriggerFreerun, L"RecTriggerFreerun", ::r6600::param_text::RecordDlg::RecTriggerFreerun) \
    LOCAL(RecTriggerExternal, L"RecTriggerExternal", ::r6600::param_text::RecordDlg::RecTriggerExternal) \
    LOCAL(RecTriggerAmplitude, L"RecTriggerAmplitude", ::r6600::param_text::RecordDlg::RecTriggerAmplitude) \
    TEXT(RequiredTime, L"RequiredTime", L"Time [minutes]", nullptr) \
    LOCAL(RequiredTimeManuallyStopped, L"RequiredTimeManuallyStopped", ::r6600::param_text::RecordDlg::RequiredTimeManuallyStopped)
// clang-format on

// Section "RecordDlg": Settings and properties of a record.
class RecordDlgSection : public TextSection {
  public:
    RecordDlgSection();

    R6600_TEXTS_RECORD_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
RecordDlgSection& RecordDlg();

// Entries of "Recorder": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_RECORDER(TEXT, LOCAL) \
    TEXT(RecPreviewLoading, L"RecPreviewLoading", L"Loading preview", nullptr) \
    TEXT(RecSavingSelection, L"RecSavingSelection", L"Copying", nullptr) \
    TEXT(ExportToWav, L"ExportToWav", L"Export to wav", nullptr) \
    TEXT(ExportToWavSettings, L"ExportToWavSettings", L"Export to wav Settings", nullptr) \
    TEXT(Range, L"Range", L"Range", nullptr) \
    TEXT(RangeAuto, L"RangeAuto", L"auto", nullptr) \
    TEXT(RangeMax, L"RangeMax", L"max", nullptr) \
    TEXT(Mixer, L"Mixer", L"Mixer", nullptr) \
    TEXT(WavOverload, L"WavOverload", L"Wav overload", nullptr)
// clang-format on

// Section "Recorder": Captions of the recorder module.
class RecorderSection : public TextSection {
  public:
    RecorderSection();

    R6600_TEXTS_RECORDER(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
RecorderSection& Recorder();

// Entries of "RunupGlobals": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_RUNUP_GLOBALS(TEXT, LOCAL) \
    TEXT(MaxMemorySizeMB, L"MaxMemorySizeMB", L"Max Memory Size [MB]", nullptr) \
    TEXT(TimeUnit, L"TimeUnit", L"Time Unit", nullptr) \
    TEXT(Length, L"Length", L"Length", nullptr) \
    TEXT(LengthUndef, L"LengthUndef", L"undef", L"Translate undef only") \
    TEXT(TrendTimeAxe, L"TrendTimeAxe", L"Trend Time Axe", nullptr) \
    TEXT(TrendTimeAxeRelative, L"TrendTimeAxeRelative", L"relative", nullptr) \
    TEXT(TrendTimeAxeRealTime, L"TrendTimeAxeRealTime", L"real time", nullptr) \
    TEXT(TrendLengthMinutes, L"TrendLengthMinutes", L"Trend Length [minutes]", nullptr) \
    TEXT(TrendLengthMinutesAuto, L"TrendLengthMinutesAuto", L"auto", nullptr)
// clang-format on

// Section "RunupGlobals": Global settings of the run-up module.
class RunupGlobalsSection : public TextSection {
  public:
    RunupGlobalsSection();

    R6600_TEXTS_RUNUP_GLOBALS(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
RunupGlobalsSection& RunupGlobals();

// Entries of "RunupGlobalsTimeUnits": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_RUNUP_GLOBALS_TIME_UNITS(TEXT, LOCAL) \
    TEXT(days, L"days", L"days", nullptr) \
    TEXT(hours, L"hours", L"hours", nullptr) \
    LOCAL(minutes, L"minutes", ::r6600::param_text::RunupGlobalsTimeUnits::minutes) \
    LOCAL(seconds, L"seconds", ::r6600::param_text::RunupGlobalsTimeUnits::seconds)
// clang-format on

// Section "RunupGlobalsTimeUnits": Names of the time units days, hours, minutes and seconds.
class RunupGlobalsTimeUnitsSection : public TextSection {
  public:
    RunupGlobalsTimeUnitsSection();

    R6600_TEXTS_RUNUP_GLOBALS_TIME_UNITS(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
RunupGlobalsTimeUnitsSection& RunupGlobalsTimeUnits();

}  // namespace texts
