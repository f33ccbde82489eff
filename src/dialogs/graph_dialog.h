#pragma once
// CGraphDialog: the set-up of one measurement (its data type and every acquisition and
// processing setting of that type) over a copy of a data cell. The rows shown are exactly
// those the current type has: choosing another type, switching zoom on or picking a window
// changes the rows at the next rebuild. A recording (type 25) shows its own rows instead.
//
// Two copies of the cell: the accepted cell is the result and changes only when a change
// passes validation (Commit); the working cell is what the rows edit and is made again from
// the accepted cell at every rebuild. Row targets therefore point into the working cell and
// are valid until the next rebuild only; a change of type replaces the settings sub-record,
// so a change is applied, its dependent rules run and it is committed without touching any
// row in between. A refused change shows "Error" with the first reason, and the rebuild that
// follows shows the accepted values again.
//
// The opener constructs the dialog, calls Setup, may set the type-fixed and channels-hidden
// flags, runs DoModal and, after a saved end, reads GetResult. UI thread only.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/meas_param_limits.h"
#include "dialogs/rec_settings_dlg_helper.h"
#include "params/data_cell.h"

class CGraphDialog : public RecSettingsDlgHelper {
  public:
    // Row ids (the recording rows are 101 to 111).
    enum Row : int {
        kType = 1,
        kSubtype = 2,
        kDuration = 3,
        kDetect = 5,
        kQvmxDetect = 6,
        kChannel1 = 7,
        kChannel2 = 8,
        kChannel3 = 9,
        kAllChannels = 10,
        kFmin = 11,
        kQvmxFmin = 12,
        kDemodFmin = 13,
        kFmax = 15,
        kDemodFmax = 16,
        kDemodRange = 17,
        kZoom = 18,
        kCenterFreq = 19,
        kQvmxSampling = 20,
        kSamples = 21,
        kLines = 22,
        kSpecAveraging = 23,
        kSpectrumAveraging = 24,
        kStatAveraging = 25,
        kAverages = 26,
        kOverlap = 27,
        kUnit = 28,
        kOrderRange = 29,
        kOrders = 30,
        kOrder = 31,
        kResolution = 32,
        kResultType = 33,
        kWindow = 34,
        kWindowShift = 35,
        kWindowLength = 36,
        kWindow2 = 37,
        kWindow2Shift = 38,
        kWindow2Length = 39,
        kTriggerControl = 40,
        kManualEntry = 41,
        kOctResolution = 43,
        kOctRange = 44,
        kWeighting = 45,
        kIntegrationTime = 46,
        kFrequency = 47,
        kFullSpectrum = 48,
        kPoles = 51,
        kRotorBars = 52,
        kLineFreq = 53,
        kSpeedFreq = 54,
        kThreePhases = 55,
        kVelFmin = 56,
        kAccFmin = 57,
        kVelMultiplier = 58,
        kAccMultiplier = 59,
        kInterval = 60,
        kBandsPerInterval = 61,
        kSamplingFreq = 62,
        kSampling = 63,
        kRecRate = 101,
        kRecGroup = 102,
        kRecAc = 103,
        kRecDc = 104,
        kRecSpeed = 105,
        kRecTime = 107,
        kRecStart = 108,
        kRecLevel = kTriggerLevelRow,
        kRecTriggerChannel = 110,
        kRecPretrigger = 111,
    };

    // Copies the cell as the accepted definition and keeps the flags; limits are borrowed
    // and outlive the dialog. The manual-entry flag follows the cell's sub-type (1000), the
    // all-channels choice, the type-fixed and the channels-hidden flags are cleared. Unless
    // keepInstrumentState, the modules' run-time channel settings are refreshed first.
    void Setup(const r6600::DataCell& cell, r6600::MeasParamLimits* limits, bool viewOnly,
               bool allChannelsRow, bool soundLevel, bool keepInstrumentState);
    // The accepted cell; allChannels (when given) receives the "All Channels" choice, false
    // when that row was not asked for.
    void GetResult(r6600::DataCell& out, bool* allChannels) const;

    // Set after Setup: the "Type" row is left out; the channel rows are left out.
    void SetTypeFixed(bool fixed) { typeFixed_ = fixed; }
    void SetChannelsHidden(bool hidden) { channelsHidden_ = hidden; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    void ApplyOption() override;
    int GetEditNumberMode() override;
    bool IsTextRow(int rowId) override;
    void SelectCurrentOption(int rowId) override;

    // An option storing a 4-byte value.
    void AddValueOption(int32_t value, const std::wstring& text, bool enabled = true) {
        AddOption(text, value, enabled);
    }

    // Validates the working cell: accepted when valid, else "Error" with the first reason.
    void Commit();
    // The block count that follows the order range (row 29) or the order (rows 31, 47).
    void UpdateBlockCounts(int rowId);
    // After a channel row (7, 8, 9): the other channels move off the changed one.
    void KeepChannelsApart(int rowId);

    // The recording rows (type 25).
    void AddRecordRows();
    void FillRecordOptions(int rowId);
    void ApplyRecordText(const std::wstring& text, int rowId);

    r6600::DataCell& Working() { return working_; }
    r6600::MeasParamLimits* Limits() const { return limits_; }

  private:
    // The sub-type of a value entered by hand.
    static constexpr int32_t kManualEntrySubtype = 1000;
    // Whether the list holds the code.
    static bool IsOneOf(int32_t code, std::initializer_list<int32_t> list);
    // The single-value types by their own type code (a wrapper is none).
    static bool IsValueType(int32_t typeCode);

    // Rows 1 to 63 of a type other than a recording, in dialog order.
    void AddTypeRows();
    void AddChannelRows(bool editable);
    void AddBandRows(bool editable);
    void AddBlockRows(bool editable);
    void AddAveragingRows(bool editable);
    void AddOrderRows(bool editable);
    void AddModuleRows(bool editable);
    void AddWindowRows(r6600::TimeWindow& window, int windowRow, int shiftRow, int lengthRow,
                       bool enabled);
    // A row of a cell setting with the setting's own label and value text.
    template <typename T>
    void AddCellRow(int id, T& field, bool enabled, const std::wstring& unit = {});

    void FillTypeOptions(int rowId);
    void FillFminOptions();
    void FillFmaxOptions();
    void FillUnitOptions();
    // The type or inner type chosen: new defaults, fitted to the limits.
    void ApplyTypeOption();
    // Fits the working cell to the limits under the conditions of its channels (or none).
    void FitToLimits(bool withChannels);
    // A typed value into the working cell; false when the text was not taken.
    void StoreText(const std::wstring& text, int rowId);
    // The fixed frequency of the accepted cell joins the history (newest last).
    void RememberFixedFrequency();
    bool ParamsEditable() const;

    r6600::DataCell accepted_;
    r6600::DataCell working_;
    r6600::MeasParamLimits* limits_ = nullptr;  // not owned
    bool allChannels_ = false;
    bool allChannelsRow_ = false;
    bool manualEntry_ = false;
    bool soundLevel_ = false;
    bool typeFixed_ = false;
    bool channelsHidden_ = false;
};
