#pragma once
// Bump-test and calibration texts.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "BumpTest": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_BUMP_TEST(TEXT, LOCAL) \
    TEXT(Settings, L"Settings", L"Settings", nullptr) \
    TEXT(PressStartForMeasuring, L"PressStartForMeasuring", L"Press Start for measuring", nullptr) \
    TEXT(PressStartForMeasurementRepeating, L"PressStartForMeasurementRepeating", L"Press Start for measurement repeating", nullptr) \
    TEXT(MakeHits, L"MakeHits", L"Make several hits for trigger setting, then press Stop", nullptr) \
    TEXT(Mesg3, L"Mesg3", L"Make %d hits", L"%d will be replaced by number of hits")
// clang-format on

// Section "BumpTest": Captions and instructions of the bump-test module.
class BumpTestSection : public TextSection {
  public:
    BumpTestSection();

    R6600_TEXTS_BUMP_TEST(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
BumpTestSection& BumpTest();

// Entries of "BumpTestDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_BUMP_TEST_DLG(TEXT, LOCAL) \
    TEXT(Channel, L"Channel", L"Channel", nullptr) \
    TEXT(Hits, L"Hits", L"Hits", nullptr) \
    TEXT(PretrigPercent, L"PretrigPercent", L"Pretrig [%]", nullptr) \
    TEXT(AmplTrigLevelPewrcent, L"AmplTrigLevelPewrcent", L"Ampl Trig Level [%]", nullptr)
// clang-format on

// Section "BumpTestDlg": Rows of the bump-test settings.
class BumpTestDlgSection : public TextSection {
  public:
    BumpTestDlgSection();

    R6600_TEXTS_BUMP_TEST_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
BumpTestDlgSection& BumpTestDlg();

// Entries of "Calib": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_CALIB(TEXT, LOCAL) \
    TEXT(Settings, L"Settings", L"Calibration\nSettings", nullptr) \
    TEXT(ExportToCsv, L"ExportToCsv", L"Export to csv", nullptr) \
    TEXT(CannotOpenCsvFile, L"CannotOpenCsvFile", L"Cannot open csv file", nullptr) \
    TEXT(InitializingTrig, L"InitializingTrig", L"Initializing Trigger", nullptr) \
    TEXT(SettlingSignal, L"SettlingSignal", L"Settling Signal", nullptr) \
    TEXT(Connect, L"Connect", L"Connect", nullptr) \
    TEXT(Connected, L"Connected", L"Connected", nullptr) \
    TEXT(ConnectionError, L"ConnectionError", L"Connection Error", nullptr) \
    TEXT(CorruptedCommand, L"CorruptedCommand", L"Corrupted command", nullptr) \
    TEXT(UnknownCommand, L"UnknownCommand", L"Unknown command", nullptr) \
    TEXT(UnknownCommandFormat, L"UnknownCommandFormat", L"Unknown command format", nullptr)
// clang-format on

// Section "Calib": Captions of the calibration module.
class CalibSection : public TextSection {
  public:
    CalibSection();

    R6600_TEXTS_CALIB(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
CalibSection& Calib();

// Entries of "CalibDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_CALIB_DLG(TEXT, LOCAL) \
    TEXT(Channel, L"Channel", L"Channel", nullptr) \
    TEXT(Fs, L"Fs", L"Sampling Frequency[%s]", L"%s will be replace with frequency unit") \
    TEXT(NumberOfMeasurements, L"NumberOfMeasurements", L"Number of Measurements", nullptr) \
    TEXT(PeriodsDisplayed, L"PeriodsDisplayed", L"Periods displayed", nullptr) \
    TEXT(ExportToCsv, L"ExportToCsv", L"Export to csv", nullptr) \
    TEXT(CsvPath, L"CsvPath", L"Csv path", nullptr) \
    TEXT(Trigger, L"Trigger", L"Trigger", nullptr) \
    TEXT(TriggerAuto, L"TriggerAuto", L"auto", nullptr) \
    TEXT(TriggerUser, L"TriggerUser", L"user", nullptr) \
    TEXT(TriggerValue, L"TriggerValue", L"Trigger Value", nullptr) \
    TEXT(WaitForSettling, L"WaitForSettling", L"Wait for Settling", nullptr) \
    TEXT(Tolerance, L"Tolerance", L"Tolerance", nullptr) \
    TEXT(SettlingNS, L"SettlingNS", L"Settling NS", nullptr) \
    TEXT(MeasNS, L"MeasNS", L"Meas NS", nullptr) \
    TEXT(UseDcCanceler, L"UseDcCanceler", L"Use Dc Canceller", nullptr) \
    TEXT(UseFIR, L"UseFIR", L"Use FIR", nullptr) \
    TEXT(DeleteOldDataQuestion, L"DeleteOldDataQuestion", L"Delete old data?", nullptr) \
    TEXT(DataCouldNotBeDeleted, L"DataCouldNotBeDeleted", L"Data could not be deleted", nullptr) \
    TEXT(Highpass, L"Highpass", L"Highpass[Hz]", nullptr) \
    TEXT(Lowpass, L"Lowpass", L"Lowpass[Hz]", nullptr) \
    TEXT(Integrations, L"Integrations", L"Integrations", nullptr) \
    TEXT(Envelope, L"Envelope", L"Envelope", nullptr)
// clang-format on

// Section "CalibDlg": Rows and messages of the calibration settings.
class CalibDlgSection : public TextSection {
  public:
    CalibDlgSection();

    R6600_TEXTS_CALIB_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
CalibDlgSection& CalibDlg();

}  // namespace texts
