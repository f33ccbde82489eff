#pragma once
// zep::ZepDialog: the settings dialog of the deflection-shape module. It is the measurement
// set-up dialog with two changes: the type row offers only the three kinds a deflection-
// shape project can have (amplitude and phase, orders, frequency response), and the
// module's own rows follow the base rows:
//   193 "Reference Direction" and 194 "Frequency for Animation [unit]", for a frequency
//   response only; 195 "Vibration Scale", always.
// All three are typed in. The reference direction reads as a decimal integer (leading
// blanks and a sign allowed, digits up to the first other character); no number, a value
// below 1 or beyond 32 bits gives 0. The frequency reads as a decimal number (0 when it is
// none) in the configured frequency unit and is kept in Hz. The vibration scale reads as a
// number in the classic locale; a text that is no number keeps the value, and every
// rebuild clamps it into 0 .. 1.
//
// The screen builds it on the stack, calls SetUp with copies of the project's cell and
// header, runs DoModal and on OK reads GetResult and Header(). UI thread only.

#include <string>

#include "animation/zep_project.h"
#include "dialogs/graph_dialog.h"

namespace zep {

class ZepDialog : public CGraphDialog {
  public:
    static constexpr int kReferenceRow = 193;
    static constexpr int kFrequencyRow = 194;
    static constexpr int kVibrationScaleRow = 195;

    // The header copy, then the base set-up with the program's measurement limits.
    void SetUp(const r6600::DataCell& cell, const InfoHeader& header, bool keepInstrumentState);
    const InfoHeader& Header() const { return header_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    bool IsTextRow(int rowId) override;

  private:
    InfoHeader header_;
};

// The direction number of a typed text: a decimal integer by the C rule, 0 for no number,
// a value below 1 or one beyond 32 bits.
int32_t parse_direction_number(const std::wstring& text);

}  // namespace zep
