#pragma once
// CDateTimeDialog: the computer's local date and time and, in layout 2, the instrument's
// date format, over a copy of InstrumentGlobals and the local time read when it is loaded
// (the time that passes while it is open is not added).
//
// With date format 2 the hour is shown on the 12-hour clock with "a.m." or "p.m."; the
// dialog converts it once, when it first shows the rows with that format, and SetTime
// converts it back. Typed fields are read as whole numbers and put back into range against
// the time before the edit: a month outside 1 to 12 and a year outside 1601 to 30827 keep
// their previous value, a day goes between 1 and the month's length, hours, minutes and
// seconds to their limits.
//
// UI thread only.

#include <string>

#include "instrument/instrument_globals.h"
#include "dialogs/modal_param_dlg.h"
#include "platform/calendar.h"

class CDateTimeDialog : public ModalParamDlg {
  public:
    enum Row : int {
        kDateFormat = 11,
        kTimeField = 12,  // every field of the time
        kHalfDay = 13,
    };

    // Copies the settings and reads the local time.
    void Load(const InstrumentGlobals& globals);
    // The time the dialog starts from (tests set it after Load).
    void SetEditedTime(const platform::SystemTime& time) { time_ = time; }
    const platform::SystemTime& EditedTime() const { return time_; }
    int32_t DateFormat() const { return globals_.dateFormat; }

    // After a saved end: the date format goes into the global settings, the hour back to
    // the 24-hour clock, and the clock is set. A failure is logged ("set time failed with
    // error code %d") and shown; false then.
    bool SetTime();

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    bool IsTextRow(int rowId) override { return (void)rowId, true; }
    void ApplyOption() override { ApplyOptionBytes(); }

  private:
    InstrumentGlobals globals_;
    platform::SystemTime time_;
    int32_t halfDay_ = 0;  // 0 a.m., 1 p.m.
    bool twelveHours_ = false;  // the hour has been turned to the 12-hour clock
};
