#pragma once
// CGraphMca: the result graph of a motor current signature analysis (data type 32). No
// curve: four level bars (rotor, stator, eccentricity, power quality), a block of operating
// values (line frequency, synchronous and rotor speed, slip, harmonic distortion), the phasor
// diagram of the three phase currents, one value field per phase with its RMS current and
// the diagnosis note. Built from the overlay elements; the motor-current module embeds one
// unframed in its result panel (SetFramed(false)), where it draws also without a reading.
//
// UI thread only; the graph base holds the buffer lock while it pulls and draws.

#include <array>
#include <cstdint>
#include <string>

#include "graphs/display.h"
#include "graphs/display_icon.h"
#include "graphs/display_phasor_diagram.h"
#include "graphs/display_value.h"
#include "graphs/graph_diagnosis.h"

struct McaResult;

class CGraphMca : public CGraphDiagnosis {
  public:
    static constexpr int32_t kInfoRows = 6;

    CGraphMca();

    bool HasSettingsDialog() override { return false; }
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;
    void ConfigureFromMeasurement() override;
    void BuildViews() override;
    void DrawPlot(gfx::DrawContext& dc) override;

    // The height the graph asks for in the module's panel: the header line, the level bars
    // with the operating values between them, the phase values and a note of four lines.
    int32_t PreferredHeight() const;

    // The diagnosis of the four scores (rotor, stator, eccentricity, power quality): each
    // score of 170 or more adds its "Danger" text, of 85 or more its "Warning" text, one
    // per line; none gives the "MotorOk" text.
    static std::wstring NoteText(const McaResult& r);
    // The values of the info rows L, NS, NR, s, slip percent and THD (thd: the buffer's
    // largest harmonic distortion), as drawn.
    static std::array<std::wstring, kInfoRows> InfoValues(const McaResult& r, double thd);

    // What the last drawing showed (info values empty when it showed none).
    const std::array<std::wstring, kInfoRows>& DrawnInfoValues() const { return drawnInfo_; }
    const std::wstring& DrawnNote() const { return drawnNote_; }
    bool DrewPhasors() const { return drewPhasors_; }
    bool NoteFits() const { return noteFits_; }
    int32_t PhaseCount() const { return phaseCount_; }
    const DisplayIconBars& Bar(int32_t i) const { return bars_.at(size_t(i)); }
    // The rectangle of info row k (0 .. kInfoRows - 1): label and value; the unit follows.
    gfx::Rect InfoRowRect(int32_t k) const;
    const DisplayPhasorDiagram& Phasors() const { return phasors_; }
    const DisplayValue& PhaseValue(int32_t i) const { return values_.at(size_t(i)); }
    const DisplayText& Note() const { return note_; }
    gfx::Colour PhaseColour(int32_t i) const { return phaseColours_.at(size_t(i)); }

  private:
    // The height of a level bar's rectangle: its caption line over a standard line of bars.
    static int32_t BarHeight();

    std::array<DisplayIconBars, 4> bars_;  // rotor, stator, eccentricity, power quality
    DisplayPhasorDiagram phasors_;
    std::array<DisplayValue, 3> values_;
    DisplayText note_;
    int32_t infoLeft_ = 0;
    int32_t infoTop_ = 0;
    int32_t labelWidth_ = 0;
    int32_t rowHeight_ = 0;
    int32_t spaceWidth_ = 0;
    int32_t spaceHeight_ = 0;
    gfx::FontPtr infoFont_;      // entries of the font tables, not owned
    gfx::FontPtr infoBoldFont_;  // (shared pointers to the tables' fonts)
    bool noteFits_ = false;
    int32_t phaseCount_ = 3;
    std::array<gfx::Colour, 3> phaseColours_{};

    std::array<std::wstring, kInfoRows> drawnInfo_;
    std::wstring drawnNote_;
    bool drewPhasors_ = false;
};
