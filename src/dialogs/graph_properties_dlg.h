#pragma once
// GraphPropertiesDlg: the settings dialog of one measurement graph. It edits a private copy of
// the graph's DataCellGraphSettings together with the values the graph keeps elsewhere (the
// cursor, the delta width of the width cursors and the second cursor on the time signal) and
// hands them back only after a saved end. Which rows it shows follows the data type of the
// cell, the page's view (trend or actual) and the values chosen so far (BuildRows, rebuilt
// after every change).
//
// Init runs under the buffer's lock and copies everything the rows read from the buffer: the
// graph settings, the definition, the data cell (for the amplitude axis), the samples per
// period, the force-and-motion test of a frequency-response buffer, the position table and
// its labels. While the dialog runs it touches neither the buffer nor the graph; only the
// graph's x axis and second axis stay borrowed (not owned), and the graph page keeps the
// graph alive and unchanged while the dialog is open.
//
// Typed coordinates become indexes only when finite: they are clamped in double before they
// are rounded (half away from zero) and converted, so no typed text can give an index outside
// the limits. Scale values are stored as RMS, linear values in the value unit.
//
// UI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/unit.h"
#include "dialogs/modal_param_dlg.h"
#include "graphs/axe.h"
#include "graphs/position_table.h"
#include "params/data_cell.h"
#include "params/data_cell_graph_settings.h"

struct GraphSettingsInput;
namespace r6600 {
class DataBuffer;
}

class GraphPropertiesDlg : public ModalParamDlg {
  public:
    // Row ids; a table position n of the frequency-response graph has kTableRow + n.
    enum Row : int {
        kCursorPosition = 145,
        kSecondCursor = 146,
        kDeltaX = 147,
        kFrespView = 148,
        kOrbitView = 149,
        kApsView = 150,
        kFOrbitView = 151,
        kPhaseShiftView = 152,
        kTrendView = 154,
        kActualView = 155,
        kTimeView = 156,
        kScale = 157,
        kAxisScale = 158,
        kAxeX = 159,
        kAxeY = 160,
        kAxeZ = 161,
        kOrderZ = 162,
        kRangeDb = 163,
        kOrdaTable = 164,
        kPrimaryCursor = 165,
        kSpectrumCursor = 166,
        kTimeCursor = 167,
        kBearingFaults = 168,
        kDetectType = 169,
        kPeakList = 170,
        kSynchTable = 171,
        kStatisticsTable = 172,
        kSpeedPeriod = 174,
        kFtfPeriod = 175,
        kBsf2Period = 176,
        kBpfoPeriod = 177,
        kBpfiPeriod = 178,
        kDisplay = 179,
        kGraphLines = 180,
        kFrfGraphLines = 181,
        kFftOutput = 182,
        kOrder = 183,
        kGraphUnit = 184,
        kXScaleMin = 189,
        kXScaleMax = 190,
        kFrfFormat = 191,
        kTimeAxeUnit = 192,
        kTableRow = 1000,
    };

    // Empty unit texts, no borrowed objects, an empty own axis.
    GraphPropertiesDlg();
    ~GraphPropertiesDlg() override;

    // Takes the graph's values; the caller holds the buffer's lock. The buffer must be set.
    void Init(const GraphSettingsInput& in);

    // --- Results (after a saved end) ---
    const r6600::DataCellGraphSettings& GetSettings() const { return settings_; }
    int32_t GetCursor() const { return cursor_; }
    // Whether the graph should take the cursor back: typed, or the graph does not keep it.
    bool IsCursorTyped() const { return cursorTyped_; }
    int32_t GetDelta() const { return delta_; }
    int32_t GetSecondCursor() const { return second_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    void ApplyOption() override;
    std::wstring GetEditTitle() override;
    std::wstring GetEditText() override;
    bool IsTextRow(int) override { return true; }
    void SelectCurrentOption(int rowId) override;

  private:
    // --- Row groups (graph_properties_rows.cpp) ---
    void AddScaleRows(bool trendOnly, int32_t* detect, int32_t* axeY, bool xScale);
    void AddAxisScaleRow();
    void AddCursorPositionRow();
    void AddDeltaXRow(bool enabled);
    void AddSecondCursorRow();
    void AddDisplayRow();
    void AddDetectRow();
    void AddGraphUnitRow();
    void AddStatisticsTableRow();
    void AddPeriodRows(bool speed, bool bearings);
    void AddTimeRows(bool view);
    void AddApsRows(bool detect);
    void AddOverallRows();
    void AddSpectrumRows();
    void AddScalarRows();
    void AddOrdersRows();
    void AddFrespRows();
    void AddCentreLineRows();
    void AddOctaveRows();
    void AddSoundLevelRows();
    void AddCepstrumRows();
    void AddPhaseShiftRows();
    void AddFilteredOrbitRows();
    // The single rows that several groups add.
    void AddAxeYRow(int unitTextKind);
    void AddRangeDbRow();
    void AddOnOffRow(const std::wstring& label, int id, uint8_t& field, bool enabled = true);
    // Width cursors: a delta below 1 becomes the samples per period (1 without a speed), the
    // delta stays within 1 .. delta max, and the cursor within [min, max(min, max - delta)]
    // (the delta is taken off only for the delta cursor).
    void PrepareWidthCursor(bool widthCursor, bool deltaCursor);

    // --- Texts and conversions ---
    // The unit texts of row 160 in dB mode: 0 the value unit's reference, 1 the own axis's,
    // 2 none.
    std::wstring AxeYUnitText(int kind) const;
    std::wstring ScaleLabel(bool xScale, bool maximum) const;
    std::wstring AxisScaleLabel() const;
    std::wstring FormatScaleValue(double v) const;
    // The typed scale value as stored (RMS, linear); none, after an "Error" box, when it has
    // no finite value.
    std::optional<double> ParseScaleValue(const std::wstring& text, bool isSigned,
                                          const std::wstring& label);
    // The shown detection: detectType when 1 to 3, else the instrument's default, else RMS.
    int32_t ShownDetection() const;
    double DbReference() const;
    bool InDbMode() const { return scaleAxeY_ != nullptr && *scaleAxeY_ == 2; }
    std::wstring CursorValueText() const;
    std::wstring AxeValueText(const Axe* axe, int32_t index) const;
    std::wstring GraphUnitText() const;
    bool BearingDefined() const;
    bool FrfRelatesMotionToForce() const;
    bool IsTwoSided() const { return params_.IsTwoSided(); }
    const r6600::Unit* ValueUnit() const { return valueUnit_ ? &*valueUnit_ : nullptr; }
    // The index a typed value on row 145 or a table row stands for; none when it gives no
    // finite coordinate (or neither table nor axis exists). Clamped to [low, high].
    std::optional<int32_t> TypedIndex(double number, int32_t low, int32_t high) const;

    r6600::DataBuffer* buffer_ = nullptr;  // not owned; used only while Init runs
    r6600::DataCellGraphSettings settings_;
    r6600::DataCellTypeParam params_;
    r6600::DataCell cell_;  // the buffer's data cell, for the own axis
    int32_t dataType_ = 0;
    int32_t effectiveType_ = 0;
    std::optional<r6600::Unit> xUnit_;
    std::optional<r6600::Unit> valueUnit_;
    uint8_t channel_ = 0;
    bool trendView_ = false;
    bool allowMax_ = false;
    bool statisticsAllowed_ = false;
    bool trendCapable_ = false;
    int32_t cursor_ = 0;
    int32_t cursorMin_ = 0;
    int32_t cursorMax_ = 0;
    int32_t delta_ = 0;
    int32_t deltaMax_ = 0;
    std::wstring xUnitText_;
    const Axe* xAxe_ = nullptr;  // not owned; may be null
    int32_t second_ = 0;
    int32_t secondMin_ = 0;
    int32_t secondMax_ = 0;
    std::wstring secondUnitText_;
    const Axe* secondAxe_ = nullptr;  // not owned; may be null
    PositionTable positions_;
    std::vector<std::wstring> labels_;
    bool keepCursor_ = false;
    bool cursorTyped_ = true;
    int32_t samplesPerPeriod_ = 0;
    bool frfBuffer_ = false;
    bool frfBufferPair_ = false;
    // Set by AddScaleRows for the scale texts of the row set being built; point into settings_.
    int32_t* scaleDetect_ = nullptr;
    int32_t* scaleAxeY_ = nullptr;
    // Owned; set up by the spectrum rows from the definition and the edited settings.
    Axe ownAxe_;
};
