#pragma once
// Picture gallery sort choices and thermal-camera texts.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "Galery": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_GALERY(TEXT, LOCAL) \
    TEXT(Sort, L"Sort", L"Sort", nullptr) \
    TEXT(byTimeFromNewest, L"byTimeFromNewest", L"by time (from newest)", nullptr) \
    TEXT(byTimeFromOldest, L"byTimeFromOldest", L"by time (from oldest)", nullptr) \
    TEXT(byNameAZ, L"byNameAZ", L"by name (A-Z)", nullptr) \
    TEXT(byNameZA, L"byNameZA", L"by name (Z-A)", nullptr)
// clang-format on

// Section "Galery": Sort choices of the picture gallery.
class GalerySection : public TextSection {
  public:
    GalerySection();

    R6600_TEXTS_GALERY(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
GalerySection& Galery();

// Entries of "IRCamera": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_IRCAMERA(TEXT, LOCAL) \
    TEXT(Min, L"Min", L"Min", nullptr) \
    TEXT(Max, L"Max", L"Max", nullptr) \
    TEXT(Cursor, L"Cursor", L"Cursor", nullptr) \
    TEXT(Emissivity, L"Emissivity", L"Emissivity", nullptr) \
    TEXT(ColorSpectrum, L"ColorSpectrum", L"Color Spectrum", nullptr) \
    TEXT(ColorSpectrumColored, L"ColorSpectrumColored", L"colored", nullptr) \
    TEXT(ColorSpectrumBaW, L"ColorSpectrumBaW", L"black and white", nullptr) \
    TEXT(Loading, L"Loading", L"Loading", nullptr) \
    TEXT(Run, L"Run", L"Run", nullptr) \
    TEXT(Pause, L"Pause", L"Pause", nullptr) \
    TEXT(ExportRAW, L"ExportRAW", L"Export\nRAW", nullptr) \
    TEXT(IRCameraNotConnected, L"IRCameraNotConnected", L"IR camera is not connected", nullptr) \
    TEXT(ErrorWhileOpening, L"ErrorWhileOpening", L"Error while opening", nullptr) \
    TEXT(ErrorWhileReadingData, L"ErrorWhileReadingData", L"Error while reading data", nullptr) \
    TEXT(ErrorWhileReadingImage, L"ErrorWhileReadingImage", L"Error while reading image", nullptr) \
    TEXT(IRCameraNotInstalled, L"IRCameraNotInstalled", L"IR camera is not installed", nullptr) \
    TEXT(IRCameraCalibration, L"IRCameraCalibration", L"IR Camera Calibration", nullptr) \
    TEXT(Calibrate, L"Calibrate", L"Calibrate", nullptr) \
    TEXT(EnterTemperatureValue, L"EnterTemperatureValue", L"Enter temperature value at cursor position", nullptr) \
    TEXT(CalibrationProcedure, L"CalibrationProcedure", L"Calibration procedure", nullptr) \
    TEXT(CalibrationInfo, L"CalibrationInfo", L"Make captures of two objects with different temperatures and enter their temperatures into the device. For calibration you have to know the real temperature of these objects.", nullptr) \
    TEXT(ResetCalibration, L"ResetCalibration", L"Reset Calibration", nullptr) \
    TEXT(TemperatrureCalibration, L"TemperatrureCalibration", L"Temperature Calibration", nullptr) \
    TEXT(IRCorrection, L"IRCorrection", L"IR Image Correction", nullptr) \
    TEXT(IRCorrectionInfo, L"IRCorrectionInfo", L"Set the IR camera to see uniform temperature scene. Then press \"Calibrate\".", nullptr) \
    TEXT(IRCorrectionWarmUpMessage, L"IRCorrectionWarmUpMessage", L"IR image distortion may be caused by insufficient warm-up of the IR camera. After connecting the IR camera, wait at least 5 minutes before running the IR Image Correction.", nullptr) \
    TEXT(CalibrationDone, L"CalibrationDone", L"Calibration done", nullptr) \
    TEXT(ResetCompleted, L"ResetCompleted", L"Reset completed", nullptr)
// clang-format on

// Section "IRCamera": Texts of the thermal camera.
class IRCameraSection : public TextSection {
  public:
    IRCameraSection();

    R6600_TEXTS_IRCAMERA(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
IRCameraSection& IRCamera();

}  // namespace texts
