// The change protocol of the typed parameters, the band-edge rule and the range parameters.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "param_test_util.h"
#include "params/param_dst_lower_edges.h"
#include "params/param_dst_ufloat_templ.h"
#include "params/param_dst_upper_edges.h"
#include "params/variable_lists.h"

namespace {

using namespace r6600;
using param_test::kFormat;
using param_test::kHzUnit;
using param_test::message_of;

// A float parameter that counts its validations and refuses negative values.
class CountingParam : public ParamDstUFloatTempl<float> {
  public:
    using ParamDstUFloatTempl<float>::Validate;

    // Leaves the conversion between text and number to the base and adds only the bound and the
    // counter.
    explicit CountingParam(float* value) : ParamDstUFloatTempl<float>(value, kFormat) {}
    std::wstring GetLabel() const override { return L"Gain"; }
    VariableList GetChoices() const override { return {}; }
    float GetDefault() const override { return 1.0f; }
    // A NaN passes this check, since every comparison with NaN is false.
    void Validate(const float& v) const override {
        ++validations;
        if (v < 0.0f)
            throw Exceptions::MustBeGreaterOrEq(Self(), ToText(0.0f));
    }

    // Mutable because Validate is const; the tests read it to see whether SetValue got as far as
    // validating.
    mutable int validations = 0;
};

struct Calls {
    int guards = 0;
    int listeners = 0;
};

// Builds a parameter whose guard and listener only count their calls. The counters are captured by
// reference and must outlive the parameter. The guard's answer is captured by value, as the
// argument is gone by the time the guard runs.
std::shared_ptr<CountingParam> counted(float* field, Calls& calls, bool guardAnswer = true) {
    auto p = std::make_shared<CountingParam>(field);
    p->AddChangeGuard([&calls, guardAnswer](const float&, const float&) {
        ++calls.guards;
        return guardAnswer;
    });
    p->AddChangeListener([&calls](const float&, const float&) {
        ++calls.listeners;
        return true;
    });
    return p;
}

// SetValue first compares the new value with the held one and stops if they are equal. An invalid
// value already in the variable can therefore be set again without an error.
TEST(ParamProtocol, HeldValueSkipsValidationAndCallbacksEvenWhenInvalid) {
    float field = -5.0f;  // invalid, but held
    Calls calls;
    auto p = counted(&field, calls);
    p->SetValue(-5.0f);
    EXPECT_EQ(p->validations, 0);
    EXPECT_EQ(calls.guards + calls.listeners, 0);

    // A real change runs each stage once: validation, guard, storing, listener.
    p->SetValue(2.0f);
    EXPECT_EQ(field, 2.0f);
    EXPECT_EQ(p->validations, 1);
    EXPECT_EQ(calls.guards, 1);
    EXPECT_EQ(calls.listeners, 1);
}

// The early exit relies on ordinary equality, and NaN differs from itself. Setting NaN over NaN
// thus counts as a change and runs the full sequence.
TEST(ParamProtocol, HeldNaNIsNeverEqualSoNaNIsValidatedAndStored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float field = nan;
    Calls calls;
    auto p = counted(&field, calls);
    p->SetValue(nan);
    EXPECT_EQ(p->validations, 1);
    EXPECT_EQ(calls.guards, 1);
    EXPECT_EQ(calls.listeners, 1);
    EXPECT_TRUE(std::isnan(field));
}

// Guards run before the value is stored and listeners after it. This decides what remains when one
// of them raises: the old value for a guard, the new one for a listener.
TEST(ParamProtocol, FalseGuardEndsSilentlyRaisingGuardAndListenerPassOn) {
    float field = 1.0f;
    Calls calls;
    auto refusing = counted(&field, calls, false);
    // A guard that answers false is no error. A caller who needs to know whether the change took
    // place has to look at the value.
    EXPECT_NO_THROW(refusing->SetValue(3.0f));
    EXPECT_EQ(field, 1.0f);
    EXPECT_EQ(calls.listeners, 0);

    // A guard that raises: field unchanged, exception passed on.
    auto p = std::make_shared<CountingParam>(&field);
    p->AddChangeGuard([](const float&, const float&) -> bool { throw std::runtime_error("no"); });
    EXPECT_THROW(p->SetValue(3.0f), std::runtime_error);
    EXPECT_EQ(field, 1.0f);

    // A listener that raises: the new value stays, later listeners are skipped.
    float other = 1.0f;
    int later = 0;
    auto q = std::make_shared<CountingParam>(&other);
    q->AddChangeListener([](const float&, const float&) -> bool { throw std::runtime_error("x"); });
    // Counts its calls; the counter stays at 0 because the listener before it raised.
    q->AddChangeListener([&later](const float&, const float&) { return ++later > 0; });
    EXPECT_THROW(q->SetValue(4.0f), std::runtime_error);
    EXPECT_EQ(other, 4.0f);
    EXPECT_EQ(later, 0);

    // An empty callable is the standard error.
    auto r = std::make_shared<CountingParam>(&other);
    // Adding an empty callable is accepted; the exception comes when SetValue tries to call it,
    // still before storing.
    r->AddChangeGuard(nullptr);
    EXPECT_THROW(r->SetValue(5.0f), std::bad_function_call);
    EXPECT_EQ(other, 4.0f);
}

// Repair swaps an invalid value for a valid one, here the default, as this parameter offers
// nothing nearer to -2.
TEST(ParamProtocol, RepairStoresTheNearestValidOrLeavesTheFieldAndNeverRaises) {
    float field = -2.0f;
    auto p = std::make_shared<CountingParam>(&field);
    p->Repair();
    EXPECT_EQ(field, 1.0f);  // the default

    field = -2.0f;
    // Repair also passes through the guards and swallows what they raise. The variable may thus
    // still be invalid after it returns.
    p->AddChangeGuard([](const float&, const float&) -> bool { throw std::runtime_error("no"); });
    EXPECT_NO_THROW(p->Repair());
    EXPECT_EQ(field, -2.0f);
}

// A choice can be set only if it holds exactly the parameter's type. The free entry holds no
// value: it is acceptable as a list item, but setting or validating it raises.
TEST(ParamProtocol, ChoicesOfAnotherTypeOrTheFreeEntryAreIncompatible) {
    float field = 1.0f;
    auto p = std::make_shared<CountingParam>(&field);
    const VariableUser user;
    // 2.0 would fit a float without loss, but the holder's type decides and nothing is converted.
    const VariableTemplate<double> wrongType(2.0);
    const VariableTemplate<float> right(2.0f);

    EXPECT_TRUE(p->IsAcceptable(user));
    EXPECT_FALSE(p->IsAcceptable(wrongType));
    EXPECT_FALSE(p->Equals(user));
    EXPECT_EQ(p->ToText(user), L"user");
    EXPECT_THROW(p->SetValue(user), Exceptions::IncompatibleValue);
    EXPECT_THROW(p->Validate(user), Exceptions::IncompatibleValue);
    EXPECT_THROW(p->ToText(wrongType), Exceptions::IncompatibleValue);
    EXPECT_EQ(*message_of<Exceptions::IncompatibleValue>([&] { p->SetValue(wrongType); }),
              L"Gain: incompatible value");

    p->SetValue(right);
    EXPECT_EQ(field, 2.0f);
    EXPECT_TRUE(p->Equals(right));
    EXPECT_TRUE(p->IsCurrent(right));
}

// The number at the start of the text counts, after any blanks; what follows is ignored, so 12ab
// reads as 12. A negative number is read as well, since the bound belongs to Validate.
TEST(ParamProtocol, FloatTextFollowsTheStandardConversion) {
    float field = 1.0f;
    auto p = std::make_shared<CountingParam>(&field);
    EXPECT_EQ(p->FromText(L"12ab"), 12.0f);
    EXPECT_EQ(p->FromText(L"  -0.5"), -0.5f);
    // 1e60 is a proper number but lies above the largest float, about 3.4e38.
    for (const wchar_t* bad : {L"", L"ab", L"1e60"})
        EXPECT_THROW(p->FromText(bad), Exceptions::InvalidText) << testing::PrintToString(bad);
    EXPECT_EQ(p->GetInputKind(), InputDecimal);
}

// --- Band edges ---------------------------------------------------------------------------------

struct Band {
    // Member order matters here. The edge parameters take the addresses of these fields, and fmax
    // needs fmin already built. They point into this very object, so a copied Band would still
    // work on the fields of the first one.
    float lower = 10.0f;
    float upper = 1000.0f;
    bool freeValue = false;
    std::shared_ptr<ParamDstHighpass> fmin =
        std::make_shared<ParamDstHighpass>(&lower, kFormat, kHzUnit, false, nullptr);
    std::shared_ptr<ParamDstLowpass> fmax =
        std::make_shared<ParamDstLowpass>(&upper, kFormat, kHzUnit, false, fmin, &freeValue);
};

// fmin was built without a partner, yet its changes are checked against fmax: handing fmin to the
// constructor of fmax links both directions.
TEST(BandEdges, UpperStaysStrictlyAboveLowerWhicheverChanges) {
    Band band;
    // Equal edges are refused, 10 against 10. The message names the other edge and not its value.
    EXPECT_EQ(*message_of<Exceptions::MustBeGreater>([&] { band.fmax->SetValue(10.0f); }),
              L"Band fmax [Hz]: must be greater than Band fmin [Hz]");
    EXPECT_EQ(band.upper, 1000.0f);

    EXPECT_EQ(*message_of<Exceptions::MustBeLess>([&] { band.fmin->SetValue(1000.0f); }),
              L"Band fmin [Hz]: must be less than Band fmax [Hz]");
    EXPECT_EQ(band.lower, 10.0f);

    // 999 is still below 1000, so the change is accepted.
    band.fmin->SetValue(999.0f);
    EXPECT_EQ(band.lower, 999.0f);

    // A zero on either side switches the rule off.
    band.fmax->SetValue(0.0f);
    // With the upper edge at 0 there is nothing to compare with, and 20000 passes although it was
    // out of reach before.
    band.fmin->SetValue(20000.0f);
    EXPECT_EQ(band.lower, 20000.0f);
    EXPECT_EQ(band.fmax->GetValueText(), L"none");
    // The lower edge has to go to 0 first. While it holds 20000, an upper edge of 25 would be
    // refused.
    band.fmin->SetValue(0.0f);
    band.fmax->SetValue(25.0f);
    EXPECT_EQ(band.upper, 25.0f);
}

// The lower edges differ in their smallest value: the velocity edge starts at 1, the Qvmx highpass
// also takes 0. Only the latter has a symbol by which a list can find it.
TEST(BandEdges, LowerEdgeBoundsAndPresets) {
    float v = 10.0f;
    auto vel = std::make_shared<ParamDstVelFmin>(&v, kFormat, kHzUnit, false, nullptr);
    EXPECT_TRUE(vel->IsAcceptable(1.0f));
    EXPECT_TRUE(vel->IsAcceptable(7.5f));
    EXPECT_EQ(*message_of<Exceptions::MustBeGreaterOrEq>([&] { vel->Validate(0.0f); }),
              L"Vel fmin [Hz]: must be greater or equal to 1");
    EXPECT_EQ(vel->GetSymbol(), L"");

    float q = 500.0f;
    auto qvmx = std::make_shared<ParamDstHighpassQvmx>(&q, kFormat, kHzUnit, false, nullptr);
    EXPECT_TRUE(qvmx->IsAcceptable(0.0f));
    EXPECT_EQ(qvmx->GetSymbol(), L"Bmin");

    // Choices: the presets, then the free entry.
    const VariableList choices = qvmx->GetChoices();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(qvmx->ToText(*choices[0]), L"500");
    EXPECT_TRUE(choices[1]->IsUser());
}

// The flag is passed by pointer and must outlive the parameter; here it does, as the parameter is
// created anew inside the loop body.
TEST(BandEdges, EnvelopeUpperEdgeRefusesZeroByItsFreeValueFlag) {
    float v = 25600.0f;
    for (bool free : {true, false}) {
        auto p = std::make_shared<ParamDstLowpassEnv>(&v, kFormat, kHzUnit, false, nullptr, nullptr,
                                                      &free);
        // 0 is refused in both states, for different reasons: with free values it falls below a
        // lower bound, without them it is not one of the presets.
        if (free)
            EXPECT_THROW(p->Validate(0.0f), Exceptions::MustBeGreaterOrEq);
        else
            EXPECT_THROW(p->Validate(0.0f), Exceptions::InvalidValue);
        // The flag also decides whether the free entry closes the list of choices.
        EXPECT_EQ(p->GetChoices().back()->IsUser(), free);
    }
}

// The plain range accepts presets only. The tolerant one also accepts values between its bounds
// but offers no free entry, so a value such as 30 is kept if already present without being offered
// for selection.
TEST(RangeParams, PresetsToleranceAndNearestValid) {
    float v = 1600.0f;
    auto range = std::make_shared<ParamDstRange>(&v, kFormat, kHzUnit, false, nullptr, nullptr);
    auto tolerant =
        std::make_shared<ParamDstRangeTolerateUser>(&v, kFormat, kHzUnit, false, nullptr, nullptr);

    EXPECT_THROW(range->Validate(30.0f), Exceptions::InvalidValue);
    EXPECT_THROW(range->Validate(95000.0f), Exceptions::InvalidValue);
    EXPECT_THROW(range->Validate(0.0f), Exceptions::InvalidValue);
    EXPECT_NO_THROW(tolerant->Validate(30.0f));
    EXPECT_EQ(*message_of<Exceptions::MustBeLessOrEq>([&] { tolerant->Validate(95000.0f); }),
              L"Range [Hz]: must be less or equal to 90000");
    EXPECT_EQ(tolerant->GetChoices().size(), 12u);  // presets only

    // 3000 and 30000 both move up, to 3200 and 90000, while 0 and 10 end at 1600.
    const std::vector<std::pair<float, float>> nearest = {
        {3000.0f, 3200.0f}, {30000.0f, 90000.0f}, {0.0f, 1600.0f}, {10.0f, 1600.0f}};
    for (const auto& [in, out] : nearest)
        EXPECT_EQ(range->GetNearestValid(in), out) << in;

    v = 3000.0f;
    // Where a nearest valid value exists, Repair stores that one: 3000 becomes 3200.
    range->Repair();
    EXPECT_EQ(v, 3200.0f);
    // The settings key is spelled differently from the label: lower case and without the blank
    // before the unit.
    EXPECT_EQ(range->GetConfigKey(), L"range[Hz]");
    EXPECT_EQ(range->GetSymbol(), L"Bmax");
}

// The last argument is a function that supplies the sampling rate, from which the hint text is
// made. The other range tests pass null there.
TEST(RangeParams, RateSourceHint) {
    float v = 1600.0f;
    auto range =
        std::make_shared<ParamDstRange>(&v, kFormat, kHzUnit, false, nullptr, [] { return 4096; });
    EXPECT_EQ(range->GetHint(), L"fs = 4096 Hz");
}

}  // namespace
