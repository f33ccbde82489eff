#pragma once
// BearingsLayer: the bearing page of the calculator. From the shaft speed it shows the four
// fault frequencies of a rolling-element bearing (outer race, inner race, rolling element,
// cage) and twice the rolling-element frequency, for a geometry typed in (number of balls,
// ball and pitch diameter, contact angle) or a bearing chosen from the bearing database by
// tapping the designation. A geometry needs to know which race rotates; a database bearing
// that carries its own four factors does not. A bearing picture ("bearing.png" of the
// program's picture folder) shows the symbols; a missing picture leaves its box empty.
// Nothing is stored. UI thread only.

#include <array>
#include <memory>
#include <vector>

#include "calculator/pages/calculator_layer.h"
#include "params/bearing_definition.h"
#include "platform/gfx/image.h"
#include "widgets/smart_entry.h"
#include "widgets/smart_image_box.h"
#include "widgets/smart_select_entry.h"
#include "widgets/smart_value_entry.h"

class BearingsLayer : public CalculatorLayer {
  public:
    // The result rows, in their order on the page.
    enum ResultId { BPFO, BPFI, BSF, BSF2, FTF, kResults };

    BearingsLayer() = default;
    ~BearingsLayer() override;

    // Shows the five frequencies at the speed; nothing changes while the bearing is
    // undefined, a geometry has no rotating race, or the speed cannot be read.
    void UpdateFrequencies();
    // The chosen race becomes the bearing's, then the frequencies follow.
    void OnRaceChanged();
    // A geometry row was edited: the bearing becomes the typed geometry, asking for the
    // race and for any geometry value that cannot be read.
    void OnGeometryChanged();
    // Opens the bearing search; true when a bearing was chosen (its name is then shown).
    bool ChooseBearing();
    // Shows a bearing taken from the database: its geometry (asking for the race), or,
    // for a bearing with its own factors, empty geometry rows and no race.
    void ShowBearing();

    // 0 a database bearing, 1 a typed geometry, 2 nothing defined.
    int EffectiveKind() const;
    const r6600::ChannelBearing& Bearing() const { return bearing; }

    smart::ValueEntry<double>& SpeedRow() { return speedRow; }
    smart::ValueEntry<int>& BallsRow() { return ballsRow; }
    smart::ValueEntry<double>& BallDiameterRow() { return ballDiameterRow; }
    smart::ValueEntry<double>& PitchDiameterRow() { return pitchDiameterRow; }
    smart::ValueEntry<double>& ContactAngleRow() { return contactAngleRow; }
    smart::SelectEntry<unsigned char>& RaceSelector() { return raceSelector; }
    smart::CustomEntry& Designation() { return designation; }
    smart::ValueEntry<double>& Result(int i) { return results[size_t(i)]; }

  protected:
    int OnCreate() override;

  private:
    class DesignationHandler final : public smart::CustomEntry::Handler {
      public:
        explicit DesignationHandler(BearingsLayer& page) : page_(page) {}
        bool Edit(smart::Display& display) override;

      private:
        BearingsLayer& page_;
    };
    // The race selector's choice dialog; the chosen race becomes the bearing's. False when
    // still no race is chosen.
    bool AskRace();

    r6600::ChannelBearing bearing;  // option 2 and the default bearing until defined
    smart::ValueEntry<double> speedRow;
    smart::ValueEntry<int> ballsRow;
    smart::ValueEntry<double> ballDiameterRow;
    smart::ValueEntry<double> pitchDiameterRow;
    smart::ValueEntry<double> contactAngleRow;
    smart::SelectEntry<unsigned char> raceSelector;
    smart::CustomEntry designation;
    std::array<smart::ValueEntry<double>, kResults> results;
    std::vector<r6600::Unit> speedUnits;
    std::array<unsigned char, 2> races{0, 1};
    gfx::Image bitmap;  // owned; declared before the box, so it goes after it
    smart::ImageBox picture;
    DesignationHandler designationHandler{*this};
    FtionVoid<BearingsLayer> speedChanged{this, &BearingsLayer::UpdateFrequencies};
    FtionVoid<BearingsLayer> raceChanged{this, &BearingsLayer::OnRaceChanged};
    FtionVoid<BearingsLayer> geometryChanged{this, &BearingsLayer::OnGeometryChanged};
    FtionVoid<BearingsLayer> bearingChosen{this, &BearingsLayer::ShowBearing};
};
