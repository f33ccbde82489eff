// Sampling rate and frequency range, lines, sample counts, resolutions and the sampling mode.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "param_test_util.h"
#include "params/param_dst_center_freq.h"
#include "params/param_dst_common.h"
#include "params/param_dst_fs.h"
#include "params/param_dst_lines.h"
#include "params/param_dst_resolution.h"
#include "params/param_dst_sampling.h"
#include "params/param_dst_upper_edges.h"
#include "params/variable_lists.h"

namespace {

using namespace r6600;
using param_test::kFormat;
using param_test::kHzUnit;
using param_test::message_of;

// --- Rate and range ------------------------------------------------------------------------------

// A sampling rate beside an upper band edge that may be 0, as for overall values.
struct RateAndRange {
    // fmax is built first because fs takes it as its partner. Both parameters point at the range
    // and rate of this object, so a copy of the struct would still work on the floats of the
    // original.
    explicit RateAndRange(bool rateWithRange, float rangeHz = 0.0f, float rateHz = 0.0f)
        : range(rangeHz), rate(rateHz) {
        fmax = std::make_shared<ParamDstLowpass>(&range, kFormat, kHzUnit, false, nullptr,
                                                 &noFreeValue);
        // From here on the two values are linked in both directions: setting fmax can change the
        // rate, and setting fs can change the range.
        fs = std::make_shared<ParamDstFs>(&rate, kFormat, kHzUnit, rateWithRange, fmax);
    }
    float range;
    float rate;
    bool noFreeValue = false;
    std::shared_ptr<ParamDstLowpass> fmax;
    std::shared_ptr<ParamDstFs> fs;
};

// A rate of 0 means "by fmax", which has no meaning once the range is gone. The rule therefore
// stores the rate that the old range stood for: 400 * 2.56 = 1024.
TEST(RateAndRange, ClearingTheRangeKeepsTheRateOfTheOldRange) {
    RateAndRange m(false, 400.0f, 0.0f);
    m.fmax->SetValue(0.0f);
    EXPECT_EQ(m.rate, 1024.0f);
    EXPECT_EQ(m.range, 0.0f);
}

// The standard rate is 2.56 times the range. A stored rate that is equal to it still carries the
// new range, so only a smaller one falls back to 0.
TEST(RateAndRange, WithRateFlagANewRangeResetsOnlyARateBelowItsStandardRate) {
    RateAndRange m(true);
    m.fs->SetValue(8192.0f);
    m.fmax->SetValue(3200.0f);  // standard rate 8192: kept
    EXPECT_EQ(m.rate, 8192.0f);
    m.fmax->SetValue(6400.0f);  // standard rate 16384: back to "by fmax"
    EXPECT_EQ(m.rate, 0.0f);
    EXPECT_EQ(m.range, 6400.0f);
}

// 65536 would be far more than enough for 100 Hz, whose standard rate is 256. It is reset all the
// same, because without the flag an explicit rate cannot stand beside a range.
TEST(RateAndRange, WithoutRateFlagAnyNonZeroRangeResetsTheRate) {
    RateAndRange m(false);
    m.fs->SetValue(65536.0f);
    m.fmax->SetValue(100.0f);
    EXPECT_EQ(m.rate, 0.0f);
}

// The range falls to what the rate can carry, 4096 / 2.56 = 1600.
TEST(RateAndRange, AnExplicitRateLowersARangeItCannotCarry) {
    RateAndRange m(true, 25600.0f);
    m.fs->SetValue(4096.0f);
    EXPECT_EQ(m.range, 1600.0f);
    EXPECT_EQ(m.rate, 4096.0f);
    // Returning to "by fmax" does not bring the old 25600 back; the lowered range stays.
    m.fs->SetValue(0.0f);
    EXPECT_EQ(m.range, 1600.0f);
    EXPECT_EQ(m.rate, 0.0f);
}

// A refused value must leave both floats untouched, so the stored values are checked after the
// exception as well.
TEST(RateAndRange, WithoutRateFlagAnExplicitRateBesideARangeIsRefused) {
    RateAndRange m(false, 25600.0f);
    EXPECT_FALSE(m.fs->IsEditable());
    EXPECT_EQ(*message_of<Exceptions::InvalidValue>([&] { m.fs->SetValue(4096.0f); }),
              L"Sampling Freq [Hz]: invalid value");
    EXPECT_EQ(m.rate, 0.0f);
    EXPECT_EQ(m.range, 25600.0f);
}

// With a range of 0 there is nothing to derive a rate from, so 0 is refused and a listed rate has
// to be given. The row is editable here although the flag is false, since the range is what locks
// it.
TEST(RateAndRange, WithoutARangeByFmaxIsInvalid) {
    RateAndRange m(false);
    EXPECT_FALSE(m.fs->IsAcceptable(0.0f));
    EXPECT_TRUE(m.fs->IsAcceptable(65536.0f));
    EXPECT_FALSE(m.fs->IsAcceptable(100.0f));
    EXPECT_TRUE(m.fs->IsEditable());
}

// The factor compares the rate with the standard rate of the range: 12.5 * 2.56 = 32, and 65536 /
// 32 = 2048.
TEST(RateAndRange, HintAndValueText) {
    RateAndRange m(true, 12.5f);
    m.fs->SetValue(65536.0f);
    EXPECT_EQ(m.fs->GetHint(), L"oversampling: 2048x");

    RateAndRange wide(true, 25600.0f);
    wide.fs->SetValue(65536.0f);
    // For 25600 Hz the standard rate is 65536 itself, so the factor is 1 and no hint is given.
    EXPECT_EQ(wide.fs->GetHint(), L"");
    wide.fs->SetValue(0.0f);
    EXPECT_EQ(wide.fs->GetHint(), L"by fmax");
    // GetValueText resolves a stored 0 to the rate in effect, 25600 * 2.56 = 65536, while ToText
    // only converts the number it is given.
    EXPECT_EQ(wide.fs->GetValueText(), L"65536");
    EXPECT_EQ(wide.fs->ToText(0.0f), L"by fmax");

    const VariableList choices = wide.fs->GetChoices();
    ASSERT_EQ(choices.size(), 13u);
    EXPECT_EQ(wide.fs->ToText(*choices.front()), L"196608");
    EXPECT_EQ(wide.fs->ToText(*choices.back()), L"by fmax");
}

// --- Lines and samples ---------------------------------------------------------------------------

// A test switch for the trigger-synchronous mode.
class Switch : public ParamDstBoolOnOff {
  public:
    // The switch writes to the caller's bool, so that variable has to outlive it.
    explicit Switch(bool* value) : ParamDstBoolOnOff(value) {}
    std::wstring GetLabel() const override { return L"Trigger Control"; }
    bool GetDefault() const override { return false; }
};

// The same integer holds a trigger count or a sample count, depending on the switch. A value of
// one mode is not valid in the other, so a change of mode has to replace it.
TEST(SampleCounts, TriggerModeFreeEntryAndTheSwitchRule) {
    bool triggered = true;
    int32_t count = 4;
    auto sw = std::make_shared<Switch>(&triggered);
    auto fixedList =
        std::make_shared<ParamDstNumSamples>(&count, SamplingContext{0, {}, false}, sw);
    EXPECT_TRUE(fixedList->IsAcceptable(3));
    EXPECT_EQ(*message_of<Exceptions::MustBeLessOrEq>([&] { fixedList->Validate(17); }),
              L"Number of Triggers: must be less or equal to 16");
    EXPECT_EQ(fixedList->GetSymbol(), L"T");

    // The mode is changed through SetValue because writing to the bool directly would not run the
    // rule that replaces the count. The 4 triggers become 4096 samples here, and switching back
    // gives 4 again.
    sw->SetValue(false);
    EXPECT_EQ(count, 4096);
    EXPECT_EQ(fixedList->GetLabel(), L"Samples");
    EXPECT_THROW(fixedList->Validate(3000), Exceptions::InvalidValue);
    sw->SetValue(true);
    EXPECT_EQ(count, 4);

    // The last field of the context allows free entry: 3000, refused by the fixed list above, now
    // passes, and only the bounds count. The upper bound 2097152 is itself allowed.
    int32_t free = 4096;
    auto freeEntry =
        std::make_shared<ParamDstNumSamples>(&free, SamplingContext{0, {}, true}, nullptr);
    EXPECT_TRUE(freeEntry->IsAcceptable(3000));
    EXPECT_TRUE(freeEntry->IsAcceptable(2097152));
    EXPECT_FALSE(freeEntry->IsAcceptable(2097153));
    EXPECT_THROW(freeEntry->Validate(63), Exceptions::MustBeGreaterOrEq);
    const VariableList choices = freeEntry->GetChoices();
    ASSERT_EQ(choices.size(), 12u);
    EXPECT_EQ(freeEntry->ToText(*choices.front()), L"65536");
    // The last choice is the entry for a number of the user's own, so it is tested by its kind and
    // not by its text.
    EXPECT_TRUE(choices.back()->IsUser());
}

// The callback returns seconds. The hint scales them, 0.0125 s to 12.5 ms, and puts a thin space
// (U+2009) before the unit, so a plain space would not match.
TEST(SampleCounts, DurationHint) {
    int32_t count = 4096;
    auto p = std::make_shared<ParamDstNumSamples>(
        &count, SamplingContext{0, [] { return 0.0125; }, false}, nullptr);
    EXPECT_EQ(p->GetHint(), L"t = 12.5\u2009ms");
}

TEST(Lines, SelectorTables) {
    int32_t lines = 1600;
    // Each call builds a new parameter over the same integer, so only the selector differs between
    // the checks.
    auto lines_of = [&](int32_t selector) {
        return std::make_shared<ParamDstLines>(&lines, SamplingContext{selector, {}, false},
                                               nullptr);
    };
    // Selector 0 stops short of 51200 and selector 1 includes it. Selector 2 has no table, which
    // raises an exception of its own instead of calling the value invalid.
    EXPECT_THROW(lines_of(0)->Validate(51200), Exceptions::InvalidValue);
    EXPECT_NO_THROW(lines_of(1)->Validate(51200));
    EXPECT_EQ(*message_of<Exceptions::UnknownConstrain>([&] { lines_of(2)->Validate(51200); }),
              L"Lines: unknown constrain");
    EXPECT_THROW(lines_of(2)->GetChoices(), Exceptions::UnknownConstrain);

    auto standard = std::make_shared<ParamDstLines>(&lines, SamplingContext{0, {}, false}, nullptr);
    const VariableList choices = standard->GetChoices();
    // The list runs downwards by halves: 25600 is 25 * 2^10, which makes 11 entries down to 25.
    ASSERT_EQ(choices.size(), 11u);
    EXPECT_EQ(standard->ToText(*choices.front()), L"25600");
    EXPECT_EQ(standard->ToText(*choices.back()), L"25");
    // Holders of another integer type are not lines.
    EXPECT_FALSE(standard->IsAcceptable(VariableTemplate<uint32_t>(1600u)));
    // The type of the holder is what fails here, before the number matters. IsAcceptable answers
    // false for such a holder, whereas SetValue raises.
    EXPECT_THROW(standard->SetValue(VariableTemplate<uint32_t>(800u)),
                 Exceptions::IncompatibleValue);
}

// The step in the hint follows from the duration, 1 / 2 s = 0.5 Hz. The 1 Hz stored in the partner
// is not what is shown.
TEST(Lines, HintWithFrequencyStep) {
    int32_t lines = 1600;
    float df = 1.0f;
    auto dfPartner = std::make_shared<ParamDstCenterFreq>(&df, kFormat, kHzUnit, nullptr);
    auto p = std::make_shared<ParamDstLines>(&lines, SamplingContext{0, [] { return 2.0; }, false},
                                             dfPartner);
    EXPECT_EQ(p->GetHint(), L"t = 2\u2009s, df = 0.5 Hz");
}

// --- Resolution ----------------------------------------------------------------------------------

// A test step parameter (the speed order of an amplitude-and-phase measurement).
class Step : public ParamDstUFloatTempl<float> {
  public:
    // Only the stored value and its change matter to the tests, so the choices are empty and
    // Validate accepts every basis.
    explicit Step(float* value) : ParamDstUFloatTempl<float>(value, kFormat) {}
    std::wstring GetLabel() const override { return L"Order"; }
    VariableList GetChoices() const override { return {}; }
    float GetDefault() const override { return 1.0f; }
    void Validate(const float&) const override {}
};

// The resolution follows the step as 4 / basis, so 0.5 gives 8 and 0.25 gives 16. The rule needs p
// to exist before the loop, as the step itself knows nothing of the resolution.
TEST(Resolution, BoundsAndTheBasisRule) {
    float basis = 2.0f;
    double fixed = 0.0;
    uint32_t resolution = 16;
    auto step = std::make_shared<Step>(&basis);
    auto p = std::make_shared<ParamDstResolutionAps>(&resolution, step, nullptr);
    for (uint32_t ok : {4u, 100000u})
        EXPECT_TRUE(p->IsAcceptable(ok)) << ok;
    EXPECT_EQ(*message_of<Exceptions::MustBeGreaterOrEq>([&] { p->Validate(3u); }),
              L"Resolution: must be greater or equal to 4");
    EXPECT_EQ(*message_of<Exceptions::MustBeLessOrEq>([&] { p->Validate(100001u); }),
              L"Resolution: must be less or equal to 100000");

    const std::vector<std::pair<float, uint32_t>> rule = {{1.0f, 4}, {0.5f, 8}, {0.25f, 16}};
    for (const auto& [b, expected] : rule) {
        step->SetValue(b);
        EXPECT_EQ(resolution, expected) << b;
    }
    // The loop leaves the resolution at 16, which both texts pick up.
    EXPECT_EQ(p->GetHint(), L"t = 16 revs");
    EXPECT_EQ(p->GetValueText(), L"speed / 16");

    // This parameter has no step and takes a fixed frequency as its basis instead, which changes
    // the wording of the step text.
    fixed = 50.0;
    auto withFrequency = std::make_shared<ParamDstResolutionAps>(
        &resolution, nullptr, std::make_shared<ParamDstFrequency>(&fixed, kFormat, kHzUnit));
    EXPECT_EQ(withFrequency->GetStepText(), L"frequency");
}

// Here a is 4 / basis. If it is a power of two, the values double from a up to 65536: 2^2 to 2^16
// are 15 values.
TEST(Resolution, StepValues) {
    float basis = 1.0f;
    uint32_t resolution = 4;
    auto step = std::make_shared<Step>(&basis);
    auto p = std::make_shared<ParamDstResolutionAps>(&resolution, step, nullptr);
    const std::vector<uint32_t> powers = p->GetStepValues();  // a = 4
    ASSERT_FALSE(powers.empty());
    EXPECT_EQ(powers.front(), 4u);
    EXPECT_EQ(powers.back(), 65536u);
    EXPECT_EQ(powers.size(), 15u);

    // The basis is written directly, so no rule runs and the next call simply reads it. For a = 12
    // the values are 12 times 1, 2, 5, 10 and 100. They must be whole although 1/3 has no exact
    // float form.
    basis = 1.0f / 3.0f;  // a = 12, not a power of two
    EXPECT_EQ(p->GetStepValues(), (std::vector<uint32_t>{12, 24, 60, 120, 1200}));
    EXPECT_TRUE(p->GetChoices().back()->IsUser());
}

TEST(Resolution, OrdersBasis) {
    OrdersParam orders;
    uint32_t resolution = 100;
    class Orders : public ParamDstTemplate<OrdersParam> {
      public:
        // The texts and choices are stubs; the test needs only SetValue and the rule it starts.
        explicit Orders(OrdersParam* v) : ParamDstTemplate<OrdersParam>(v) {}
        std::wstring GetLabel() const override { return L"Orders"; }
        VariableList GetChoices() const override { return {}; }
        OrdersParam GetDefault() const override { return {}; }
        std::wstring ToText(const OrdersParam&) const override { return {}; }
        OrdersParam FromText(const std::wstring&) const override { return {}; }
        void Validate(const OrdersParam&) const override {}
    };
    auto ordersParam = std::make_shared<Orders>(&orders);
    auto p = std::make_shared<ParamDstResolutionOrders>(&resolution, ordersParam);
    OrdersParam half = orders;
    half.halfOrders = true;
    ordersParam->SetValue(half);
    // Half orders act like a basis of 0.5, so the 100 is replaced by 4 / 0.5 = 8.
    EXPECT_EQ(resolution, 8u);
    EXPECT_EQ(p->GetStepText(), L"speed");
}

// --- Sampling mode, centre and fixed frequency ---------------------------------------------------

TEST(SamplingMode, FastOnlyWhenAvailableAndStillShownWhenStored) {
    // A stored mode that is not available stays visible, so that the user can see and change it,
    // but it does not validate. Once the mode is standard there is nothing left to choose and the
    // row disappears.
    Sampling mode = SamplingFast;
    auto p = std::make_shared<ParamDstSampling>(&mode, false);
    EXPECT_TRUE(p->IsShown());
    EXPECT_THROW(p->Validate(), Exceptions::InvalidValue);
    p->SetValue(SamplingStandard);
    EXPECT_FALSE(p->IsShown());
    EXPECT_EQ(p->GetValueText(), L"standard");
    // The configuration stores the number of the mode, not its display text.
    EXPECT_EQ(p->GetConfigText(), L"0");

    auto fast = std::make_shared<ParamDstSampling>(&mode, true);
    fast->SetText(L"fast");
    EXPECT_EQ(mode, SamplingFast);
}

// The lower bound of the centre is exclusive, so 0 itself fails. The hint shows the callback's
// frequency beside the stored 6400, which is not altered.
TEST(AnalysisFrequency, CentreAndFixedFrequencyBounds) {
    float centre = 6400.0f;
    auto c = std::make_shared<ParamDstCenterFreq>(&centre, kFormat, kHzUnit, [] { return 6399.5; });
    EXPECT_EQ(*message_of<Exceptions::MustBeGreater>([&] { c->Validate(0.0f); }),
              L"Center Freq [Hz]: must be greater than 0");
    EXPECT_THROW(c->Validate(90000.5f), Exceptions::MustBeLessOrEq);
    EXPECT_EQ(c->GetHint(), L"nearest possible = 6399.5 Hz");

    double f = 0.0;
    auto fixed = std::make_shared<ParamDstFrequency>(&f, kFormat, kHzUnit);
    EXPECT_EQ(fixed->GetSymbol(), L"");
    EXPECT_EQ(fixed->GetLabel(), L"Frequency");
    // 0 is accepted as "no fixed frequency" although it lies below the smallest real value.
    // Between 0 and 0.1 there is a gap, so 0.05 fails.
    for (double ok : {0.0, 0.1, 2000.0})
        EXPECT_TRUE(fixed->IsAcceptable(ok)) << ok;
    for (double bad : {0.05, 2000.5})
        EXPECT_FALSE(fixed->IsAcceptable(bad)) << bad;
    // The symbol and the unit in the label appear only while a frequency is set.
    fixed->SetValue(50.0);
    EXPECT_EQ(fixed->GetSymbol(), L"f");
    EXPECT_EQ(fixed->GetLabel(), L"Frequency [Hz]");
}

}  // namespace
