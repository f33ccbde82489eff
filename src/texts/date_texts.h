#pragma once
// Camera messages, date-order placeholders, date and time rows and the find message.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "Camera": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_CAMERA(TEXT, LOCAL) \
    TEXT(Capture, L"Capture", L"Capture", nullptr) \
    TEXT(CameraNotConnected, L"CameraNotConnected", L"Camera is not connected", nullptr) \
    TEXT(ErrorWhileConnecting, L"ErrorWhileConnecting", L"Error while connecting camera device", nullptr) \
    TEXT(ErrorWhileInitializing, L"ErrorWhileInitializing", L"Error while initializing camera device", nullptr) \
    TEXT(ErrorWhileProcessing, L"ErrorWhileProcessing", L"Error while processing", nullptr) \
    TEXT(ErrorWhileStartingPreview, L"ErrorWhileStartingPreview", L"Error while starting preview", nullptr) \
    TEXT(ErrorWhileStoppingPreview, L"ErrorWhileStoppingPreview", L"Error while stopping preview", nullptr) \
    TEXT(ErrorWhileStartingRecord, L"ErrorWhileStartingRecord", L"Error while starting record", nullptr) \
    TEXT(ErrorWhileStoppingRecord, L"ErrorWhileStoppingRecord", L"Error while stopping record", nullptr) \
    TEXT(ErrorWhileTakingPhoto, L"ErrorWhileTakingPhoto", L"Error while taking photo", nullptr)
// clang-format on

// Section "Camera": Capture key and camera device errors.
class CameraSection : public TextSection {
  public:
    CameraSection();

    R6600_TEXTS_CAMERA(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
CameraSection& Camera();

// Entries of "DateFormat": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_DATE_FORMAT(TEXT, LOCAL) \
    TEXT(YearShortcut, L"YearShortcut", L"yyyy", nullptr) \
    TEXT(MonthShortcut, L"MonthShortcut", L"mm", nullptr) \
    TEXT(DayShortcut, L"DayShortcut", L"dd", nullptr)
// clang-format on

// Section "DateFormat": Placeholders of year, month and day in the names of the date orders.
class DateFormatSection : public TextSection {
  public:
    DateFormatSection();

    R6600_TEXTS_DATE_FORMAT(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
DateFormatSection& DateFormat();

// Entries of "DateTimeDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_DATE_TIME_DLG(TEXT, LOCAL) \
    TEXT(Year, L"Year", L"Year", nullptr) \
    TEXT(Month, L"Month", L"Month", nullptr) \
    TEXT(Day, L"Day", L"Day", nullptr) \
    TEXT(Hour, L"Hour", L"Hour", nullptr) \
    TEXT(Minute, L"Minute", L"Minute", nullptr) \
    TEXT(Second, L"Second", L"Second", nullptr)
// clang-format on

// Section "DateTimeDlg": Rows of the date and time dialog.
class DateTimeDlgSection : public TextSection {
  public:
    DateTimeDlgSection();

    R6600_TEXTS_DATE_TIME_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
DateTimeDlgSection& DateTimeDlg();

// Entries of "DlgFind": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_DLG_FIND(TEXT, LOCAL) \
    TEXT(ItemNotExists, L"ItemNotExists", L"Entered item does not exist", nullptr)
// clang-format on

// Section "DlgFind": Message of the find dialog.
class DlgFindSection : public TextSection {
  public:
    DlgFindSection();

    R6600_TEXTS_DLG_FIND(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
DlgFindSection& DlgFind();

}  // namespace texts
