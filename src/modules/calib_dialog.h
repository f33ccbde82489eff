#pragma once
// CalibDialog: the settings of the calibration module over a copy of its configuration:
// the view, the sensor (sensitivity and unit, shown for reference and typed), the expected
// output's unit, the channel, the sampling frequency, ICP and the board's high-pass, the
// settling and measuring lengths, the count, the filters and the CSV report with its path.
//
// Typed numbers are stored without limits or messages (a text that does not start with a
// number gives 0; lengths, counts and corners are stored as their absolute values). The
// report path is chosen with the module's own file chooser (csv_file_chooser.h); a chosen
// file that holds data is offered for emptying (offer_to_empty_csv).
//
// UI thread only.

#include <string>

#include "dialogs/modal_param_dlg.h"
#include "engine/remote/kp_records.h"

class CalibDialog : public ModalParamDlg {
  public:
    enum Row : int {
        kView = 1,
        kSensitivity = 2,
        kSensorUnit = 3,
        kMeasUnit = 4,
        kChannel = 5,
        kSamplingFreq = 6,
        kIcp = 7,
        kTurnOffHp = 8,
        kCount = 9,
        kMeasLen = 10,
        kSettlingLen = 11,
        kSettlingHann = 12,
        kDcCanceler = 13,
        kFir = 14,
        kHighPass = 15,
        kLowPass = 16,
        kEnvelope = 17,
        kExportCsv = 18,
        kCsvPath = 19,
    };

    void Load(const KpConfig& config) { config_ = config; }
    const KpConfig& GetSettings() const { return config_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    bool IsTextRow(int rowId) override;
    // The units are typed as text, the numbers on the number pad.
    int GetEditNumberMode() override;
    void ApplyOption() override { ApplyOptionBytes(); }
    // The report's file chooser over the current path; true with the chosen path. Tests
    // answer it.
    virtual bool ChooseCsvPath(std::wstring& path);

  private:
    KpConfig config_;
};

// "%d" when the frequency unit's factor is 1, else "%.1f" of the rate in that unit with
// the trailing "0", "." and "," of its decimals removed (32768 Hz in RPM: "1966080").
std::wstring format_sampling_frequency(int32_t rate);
// The trailing "0", "." and "," removed, but only as long as a decimal separator is left
// to remove: "192000.0" gives "192000", "1966080" stays.
std::wstring trim_decimal_zeros(std::wstring text);
// A report file that holds data: "Delete old data?" and, on Yes, emptied ("Error" with
// "Data could not be deleted" when that fails). Nothing for a missing or empty file.
void offer_to_empty_csv(const std::wstring& path);
