// The bearing page: fault frequencies from a typed geometry or a database bearing, against
// values worked out independently from the bearing formulas.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "calculator/pages/bearings_layer.h"
#include "page_test.h"
#include "widgets/find_dlg.h"
#include "widgets/msg_dlg.h"
#include "widgets/select_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace {

constexpr uint32_t ENTER = ui::VK_RETURN;
constexpr uint32_t ESC = ui::VK_ESCAPE;

// A bearing database of fixed records; it counts the lookups the search makes.
class FakeDatabase : public widgets::BearingDatabaseView {
  public:
    explicit FakeDatabase(std::vector<r6600::BearingDefinition> bearings)
        : bearings_(std::move(bearings)) {}
    int ErrorCode() const override { return 0; }
    size_t Count() const override { return bearings_.size(); }
    const r6600::BearingDefinition& At(size_t i) const override { return bearings_.at(i); }
    const r6600::BearingDefinition* FindByName(const std::wstring& name) const override {
        ++lookups;
        for (const r6600::BearingDefinition& b : bearings_) {
            if (b.GetName() == name)
                return &b;
        }
        return nullptr;
    }
    mutable int lookups = 0;

  private:
    std::vector<r6600::BearingDefinition> bearings_;
};

// n 9, d 7.94, D 39.04, phi 0 at 1 Hz: the figures of the bearing formulas.
constexpr double kBpfo = 3.5847848;
constexpr double kBpfi = 5.4152152;
constexpr double kBsf = 2.3567477;
constexpr double kFtfInner = 0.3983094;
constexpr double kFtfOuter = 0.6016906;

class BearingsLayerTest : public PageTest<BearingsLayer> {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        instrument_globals().precisionParams = 7;
        test::change_display_settings([](r6600::DisplaySettings& s) { s.precisionParams = 7; });
    }
    void TearDown() override {
        widgets::set_bearing_database_provider({});
        PageTest::TearDown();
    }
    // The speed and the results in Hz, whatever the configured units.
    void Prepare(BearingsLayer& page) override {
        page.SpeedRow().SetUnit(r6600::kUnitHz);
        for (int i = 0; i < BearingsLayer::kResults; ++i)
            page.Result(i).SetUnit(r6600::kUnitHz);
    }
    // The five results in the order of the page, 0 for an empty row.
    static std::vector<double> Results(BearingsLayer& page) {
        std::vector<double> v;
        for (int i = 0; i < BearingsLayer::kResults; ++i)
            v.push_back(page.Result(i).IsEmpty() ? 0.0 : Number(page.Result(i)));
        return v;
    }
    static void ExpectResults(BearingsLayer& page, double speed, double ftf) {
        const std::vector<double> expected{kBpfo, kBpfi, kBsf, 2 * kBsf, ftf};
        const std::vector<double> shown = Results(page);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(shown[i], expected[i] * speed, 1e-5 * speed) << "result " << i;
    }
    static void TypeGeometry(BearingsLayer& page) {
        page.BallsRow().number.SetText(L"9", false);
        page.BallDiameterRow().number.SetText(L"7.94", false);
        page.PitchDiameterRow().number.SetText(L"39.04", false);
        page.ContactAngleRow().number.SetText(L"0", false);
    }
    // At the next modal idle: records the innermost dialog's title, then types the text
    // (none: Esc) and closes it.
    void Answer(std::vector<std::wstring>& titles, const std::wstring& typed) {
        Script([this, &titles, typed] {
            ui::Window* w = Innermost();
            if (auto* edit = dynamic_cast<widgets::CTextEditDlg*>(w))
                titles.push_back(edit->Title());
            else if (auto* pick = dynamic_cast<widgets::DlgSelect*>(w))
                titles.push_back(pick->title);
            else
                titles.push_back(L"?");
            if (typed.empty()) {
                harness_.Key(ESC);
                return;
            }
            harness_.Chars(typed);
            harness_.Key(ENTER);
        });
    }
    // At the next modal idle: taps a row of the innermost pick list twice (for the race
    // choice 0 inner, 1 outer).
    void PickRow(int row) {
        Script([this, row] {
            auto* pick = dynamic_cast<widgets::DlgSelect*>(Innermost());
            ASSERT_NE(pick, nullptr);
            const gfx::Rect r = pick->List().GetCellRect(unsigned(row));
            harness_.DoubleTap(pick->List().ClientToScreen(
                gfx::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        });
    }
    void PickRace(int race) { PickRow(race); }
    // At the next modal idle: types the name into the bearing search and confirms.
    void Search(const std::wstring& name) {
        Script([this, name] {
            harness_.Chars(name);
            harness_.Key(ENTER);
        });
    }
};

TEST_F(BearingsLayerTest, TypedGeometryGivesTheFaultFrequenciesForEitherRace) {
    WithPage([&](BearingsLayer& page) {
        page.RaceSelector().SetValue(0);
        page.OnRaceChanged();
        page.SpeedRow().number.SetText(L"1", false);
        TypeGeometry(page);
        page.OnGeometryChanged();
        EXPECT_EQ(page.EffectiveKind(), 1);
        EXPECT_EQ(page.Result(BearingsLayer::BPFO).unit.Text(), L"Hz");
        ExpectResults(page, 1, kFtfInner);

        page.RaceSelector().SetValue(1);
        page.OnRaceChanged();
        EXPECT_EQ(page.RaceSelector().Text(), L"outer");
        ExpectResults(page, 1, kFtfOuter);

        // The same number in RPM is a sixtieth of the speed.
        page.SpeedRow().SetUnit(r6600::kUnitRpm);
        page.UpdateFrequencies();
        ExpectResults(page, 1.0 / 60, kFtfOuter);

        // A speed of 0 is refused with the row's box and leaves the results in place.
        std::wstring message;
        Script([&] {
            if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost()))
                message = box->Message();
            harness_.Key(ENTER);
        });
        page.SpeedRow().number.SetText(L"0", false);
        page.UpdateFrequencies();
        EXPECT_EQ(message, L"Speed [RPM]: must be greater than 0");
        ExpectResults(page, 1.0 / 60, kFtfOuter);
    });
}

TEST_F(BearingsLayerTest, MissingGeometryValuesAreAskedForInTurn) {
    WithPage([&](BearingsLayer& page) {
        page.SpeedRow().number.SetText(L"1", false);
        // No race yet: the race choice comes first, then each value that is missing. A
        // negative count is no count: its editor opens as for an empty field.
        page.BallsRow().number.SetText(L"-3", false);
        page.BallDiameterRow().number.SetText(L"7.94", false);
        std::vector<std::wstring> asked;
        Answer(asked, L"");  // the race choice, cancelled: the step ends
        page.OnGeometryChanged();
        EXPECT_EQ(asked, std::vector<std::wstring>{L"Rotating Race"});
        EXPECT_EQ(page.EffectiveKind(), 2);
        EXPECT_TRUE(page.Result(BearingsLayer::BPFO).IsEmpty());

        asked.clear();
        PickRace(0);
        Answer(asked, L"9");
        Answer(asked, L"39.04");
        Answer(asked, L"0");
        page.OnGeometryChanged();
        const std::vector<std::wstring> expected{L"Number of balls (Nb)", L"Pitch diameter (Pd)",
                                                 L"Contact angle (\u03C6) [\u00B0]"};
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(page.RaceSelector().Text(), L"inner");
        EXPECT_EQ(page.BallsRow().number.Text(), L"9");
        ExpectResults(page, 1, kFtfInner);

        // A value still missing after its editor ends the step: nothing is computed.
        asked.clear();
        page.PitchDiameterRow().Clear();
        Answer(asked, L"");
        page.OnGeometryChanged();
        EXPECT_EQ(asked, std::vector<std::wstring>{L"Pitch diameter (Pd)"});
        EXPECT_EQ(page.EffectiveKind(), 2);
        ExpectResults(page, 1, kFtfInner);
    });
}

TEST_F(BearingsLayerTest, EditsInTheFieldsRunThePage) {
    WithPage([&](BearingsLayer& page) {
        std::vector<std::wstring> asked;
        Answer(asked, L"1");
        page.SpeedRow().number.OnClick(page.SpeedRow().number);
        PickRace(1);
        page.RaceSelector().OnClick(page.RaceSelector());
        EXPECT_EQ(page.Bearing().outerRaceRotates, 1);
        // Only the number of balls typed: the other values are asked for in turn.
        Answer(asked, L"9");
        Answer(asked, L"7.94");
        Answer(asked, L"39.04");
        Answer(asked, L"0");
        page.BallsRow().number.OnClick(page.BallsRow().number);
        const std::vector<std::wstring> expected{L"Speed [Hz]", L"Number of balls (Nb)",
                                                 L"Ball diameter (Bd)", L"Pitch diameter (Pd)",
                                                 L"Contact angle (\u03C6) [\u00B0]"};
        EXPECT_EQ(asked, expected);
        ExpectResults(page, 1, kFtfOuter);

        // The speed's unit list starts with RPM: the same number, a sixtieth of the speed.
        PickRow(0);
        page.SpeedRow().unit.OnClick(page.SpeedRow().unit);
        EXPECT_EQ(page.SpeedRow().unit.Text(), L"RPM");
        EXPECT_EQ(page.SpeedRow().number.Text(), L"1");
        ExpectResults(page, 1.0 / 60, kFtfOuter);
    });
}

TEST_F(BearingsLayerTest, DiametersBoundEachOther) {
    WithPage([&](BearingsLayer& page) {
        page.PitchDiameterRow().number.SetText(L"39.04", false);
        page.BallDiameterRow().number.SetText(L"7.94", false);
        struct Case {
            smart::ValueEntry<double>* row;
            double value;
            const wchar_t* message;  // null: passes
        };
        const std::vector<Case> cases{
            {&page.BallDiameterRow(), 39.04, L"must be less than Pitch diameter (Pd)"},
            {&page.BallDiameterRow(), 50, L"must be less than Pitch diameter (Pd)"},
            {&page.BallDiameterRow(), 0, L"must be greater than 0"},
            {&page.BallDiameterRow(), 39, nullptr},
            {&page.PitchDiameterRow(), 7.94, L"must be greater than Ball diameter (Bd)"},
            {&page.PitchDiameterRow(), 8, nullptr},
        };
        for (const Case& c : cases) {
            try {
                c.row->number.Checks().Check(c.value);
                EXPECT_EQ(c.message, nullptr) << c.value << " passed";
            } catch (const ValueCheckerException& e) {
                ASSERT_NE(c.message, nullptr) << c.value << " refused";
                EXPECT_EQ(e.Message(), c.message);
            }
        }
        // Without a pitch diameter the ball diameter is not bounded by it.
        page.PitchDiameterRow().Clear();
        EXPECT_NO_THROW(page.BallDiameterRow().number.Checks().Check(1000));
    });
}

TEST_F(BearingsLayerTest, DatabaseBearingsShowTheirGeometryOrTheirOwnFactors) {
    r6600::BearingDefinition geometry;
    geometry.SetName(L"6205");
    geometry.rollingElements = 9;
    geometry.elementDiameter = 7.94;
    geometry.pitchDiameter = 39.04;
    geometry.contactAngle = 0;
    r6600::BearingDefinition factors;
    factors.SetName(L"UF1");
    factors.flags = 1;
    factors.userBpfo = 3;
    factors.userBpfi = 5;
    factors.userBsf = 2;
    factors.userFtf = 0.4;
    r6600::BearingDefinition nothing;  // a name and no values
    nothing.SetName(L"ZERO");
    nothing.rollingElements = nothing.elementDiameter = nothing.pitchDiameter = 0;
    FakeDatabase db({geometry, factors, nothing});
    widgets::set_bearing_database_provider([&db] { return &db; });

    WithPage([&](BearingsLayer& page) {
        page.SpeedRow().number.SetText(L"2", false);
        // Type the name in the search, confirm; the race choice follows (outer).
        Search(L"6205");
        PickRace(1);
        page.Designation().OnClick(page.Designation());
        EXPECT_EQ(db.lookups, 1);
        EXPECT_EQ(page.Designation().Text(), L"6205");
        EXPECT_EQ(page.EffectiveKind(), 0);
        EXPECT_EQ(page.BallsRow().number.Text(), L"9");
        EXPECT_EQ(page.BallDiameterRow().number.Text(), L"7.94");
        EXPECT_EQ(page.PitchDiameterRow().number.Text(), L"39.04");
        EXPECT_EQ(page.ContactAngleRow().number.Text(), L"0");
        EXPECT_EQ(page.RaceSelector().Text(), L"outer");
        ExpectResults(page, 2, kFtfOuter);

        // A bearing with its own factors: no geometry, no race, and still five results.
        Search(L"UF");
        page.Designation().OnClick(page.Designation());
        EXPECT_EQ(page.Designation().Text(), L"UF1");
        EXPECT_FALSE(page.RaceSelector().HasValue());
        EXPECT_TRUE(page.RaceSelector().Text().empty());
        for (auto* row :
             {&page.BallDiameterRow(), &page.PitchDiameterRow(), &page.ContactAngleRow()})
            EXPECT_TRUE(row->IsEmpty());
        EXPECT_TRUE(page.BallsRow().IsEmpty());
        EXPECT_EQ(Results(page), (std::vector<double>{6, 10, 4, 8, 0.8}));

        // A search left with Esc changes nothing.
        Script({}, ESC);
        page.Designation().OnClick(page.Designation());
        EXPECT_EQ(page.Designation().Text(), L"UF1");
        EXPECT_EQ(page.EffectiveKind(), 0);

        // A record that defines nothing is named but not shown: the results stay.
        Search(L"ZERO");
        page.Designation().OnClick(page.Designation());
        EXPECT_EQ(page.Designation().Text(), L"ZERO");
        EXPECT_EQ(page.EffectiveKind(), 2);
        EXPECT_TRUE(page.BallsRow().IsEmpty());
        EXPECT_EQ(Results(page), (std::vector<double>{6, 10, 4, 8, 0.8}));

        // Typing a geometry now empties the designation and asks for the race again;
        // a cancelled choice keeps the results.
        std::vector<std::wstring> asked;
        Answer(asked, L"");
        TypeGeometry(page);
        page.OnGeometryChanged();
        EXPECT_EQ(asked, std::vector<std::wstring>{L"Rotating Race"});
        EXPECT_TRUE(page.Designation().Text().empty());
        EXPECT_EQ(page.EffectiveKind(), 2);
        EXPECT_EQ(Results(page), (std::vector<double>{6, 10, 4, 8, 0.8}));
    });
}

}  // namespace
