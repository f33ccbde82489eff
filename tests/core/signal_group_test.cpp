/*
 * Tests signal groups as nodes of a lazy processing graph, together with the unit descriptors
 * attached to them. A group either owns its packets, one per channel, or reaches samples, name,
 * unit and abscissa through aliases to another group. Reading with a refresh pulls data through
 * the producing transforms, while a write pushes invalidation downstream. A small doubling
 * transform counts its work, which lets the tests tell a cached result from a recomputed one.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/signal_group.h"
#include "core/signal_transform.h"

namespace {

using r6600::SignalCharacteristics;
using r6600::SignalCharacteristicsAmpl;
using r6600::SignalCharacteristicsCommon;
using r6600::SignalGroup;
using r6600::SignalTransform;

constexpr double kNotComputed = r6600::kNotComputed;

void fill(SignalGroup& group, int32_t channel, const std::vector<double>& values) {
    // WritableSamples does the invalidation itself, at the call: it hands out a plain vector
    // reference, and a later assignment through that cannot be noticed.
    group.WritableSamples(channel) = values;
}

// A producer that doubles its input and counts how often it computed each channel.
class Doubler : public SignalTransform {
  public:
    // The output starts as an alias of the input and names this object as its producer, so
    // refreshing the output leads back here. The input is not owned and must outlive the
    // transform.
    explicit Doubler(SignalGroup* input) : input_(input), output_(input, this) {}
    // Runs once until something clears prepared_. The input is refreshed first, then the output
    // gives up its data alias so that Apply can fill packets of its own.
    void Update() override {
        if (prepared_)
            return;
        input_->RefreshAll();
        ++updates;
        output_.DetachData(std::make_shared<SignalCharacteristicsCommon>());
        prepared_ = true;
    }
    // Fills one channel on demand. The input channel must be current before it is copied, and the
    // channel is marked computed last, after its samples are complete.
    void Apply(int32_t channel) override {
        if (!IsNotComputed(channel))
            return;
        input_->Refresh(channel);
        std::vector<double>& out = output_.OwnSamples(channel);
        // The assignment copies, so doubling in place leaves the input's samples alone.
        out = input_->GetPacketSamples(channel);
        for (double& v : out)
            v *= 2;
        ++applies[channel];
        MarkComputed(channel);
    }
    SignalGroup& Output() { return output_; }
    int updates = 0;
    std::map<int32_t, int> applies;

  private:
    SignalGroup* input_;
    SignalGroup output_;
};

TEST(SignalGroup, PacketsAndTheirCharacteristicsClass) {
    SignalGroup re(L"Re", std::make_shared<SignalCharacteristicsCommon>());
    ASSERT_EQ(re.Packets().size(), 1u);
    const auto zero = re.GetPacket(0)->GetCharacteristics();
    EXPECT_NE(dynamic_cast<SignalCharacteristicsCommon*>(zero.get()), nullptr);
    EXPECT_EQ(zero->Maximum(), DBL_MAX);  // no samples: the invalid peak is the maximum too

    // Another channel gets a fresh object of packet 0's class.
    const auto two = re.GetPacket(2)->GetCharacteristics();
    // The class is taken over but not the object; sharing it would mix the peaks of two channels.
    EXPECT_NE(two, zero);
    EXPECT_EQ(typeid(*two), typeid(SignalCharacteristicsCommon));
    EXPECT_EQ(two->GetPacket(), re.GetPacket(2));

    // Without packet 0 a channel gets the shared statistics-free object.
    SignalGroup derived(&re, nullptr);
    const auto five = derived.GetPacket(5)->GetCharacteristics();
    EXPECT_EQ(five, r6600::default_signal_characteristics());
    EXPECT_EQ(five->PeakAbs(), 0.0);
    EXPECT_EQ(five->GetPacket(), nullptr);  // the shared object keeps no packet
}

TEST(SignalGroup, PeakAndRunningMaximum) {
    SignalGroup g(L"t", std::make_shared<r6600::SignalCharacteristicsTime>());
    auto c = g.GetPacket(0)->GetCharacteristics();
    // The three values give a peak of 3. The next write lowers the peak to 2, but the maximum
    // stays at 3, because it runs across writes until Invalidate2 resets it.
    fill(g, 0, {-3, 1, 2});
    EXPECT_EQ(c->PeakAbs(), 3.0);  // the absolute minimum
    fill(g, 0, {1, 2});            // the write invalidates the peak only
    EXPECT_EQ(c->PeakAbs(), 2.0);
    EXPECT_EQ(c->Maximum(), 3.0);
    c->Invalidate();
    c->Invalidate2();
    EXPECT_EQ(c->Maximum(), 2.0);
    // The maximum is brought up to date when the peak is computed. Resetting it while the peak is
    // still cached therefore leaves it uncomputed, and Invalidate is needed to trigger the
    // calculation again.
    c->Invalidate2();
    EXPECT_EQ(c->Maximum(), kNotComputed);  // the peak is still cached
    c->Invalidate();
    EXPECT_EQ(c->Maximum(), 2.0);

    fill(g, 0, {NAN, -4, 1});  // NaN takes no part
    EXPECT_EQ(c->PeakAbs(), 4.0);
    fill(g, 0, {NAN, NAN});
    EXPECT_EQ(c->PeakAbs(), DBL_MAX);
    // Without a packet the clone has no samples to look at and reports the invalid peak, although
    // its class is preserved.
    EXPECT_EQ(c->Clone()->PeakAbs(), DBL_MAX);  // a clone has no packet
    EXPECT_EQ(typeid(*c->Clone()), typeid(r6600::SignalCharacteristicsTime));
}

TEST(SignalGroup, ReadingCreatesNothing) {
    SignalGroup g(L"A", std::make_shared<SignalCharacteristicsAmpl>());
    // Asking for an unknown channel returns an empty vector and must not add a packet, as the
    // count below confirms.
    EXPECT_TRUE(g.GetPacketSamples(3).empty());
    EXPECT_EQ(g.GetSamples(3), nullptr);
    EXPECT_EQ(g.GetSamples(0), nullptr);  // packet 0 exists but is empty
    EXPECT_EQ(g.Packets().size(), 1u);

    g.ResizeZero(5, 0);
    std::vector<double>& s = g.WritableSamples(0);
    s = {1, 2, 3, 4, 5};
    // Shrinking from 5 to 4 clears the remaining values too; it does not keep 1 to 4.
    g.ResizeZero(4, 0);
    EXPECT_EQ(g.GetPacketSamples(0), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(g.GetSamples(0), g.GetPacketSamples(0).data());
}

TEST(SignalGroup, AliasChainsEndAtUnsetOrSelf) {
    SignalGroup a(L"a", std::make_shared<SignalCharacteristicsCommon>());
    SignalGroup b(&a, nullptr);
    SignalGroup c(&b, nullptr);
    fill(a, 0, {7});
    EXPECT_EQ(&c.GetNameOwner(), &a);
    EXPECT_EQ(c.GetNameOwner().Name(), L"a");
    EXPECT_EQ(c.GetPacketSamples(0), std::vector<double>{7});
    EXPECT_EQ(c.GetUnit(), a.GetUnit());

    // Giving b a name of its own cuts the name chain there, so c now stops at b instead of
    // reaching a.
    b.SetName(L"b");
    EXPECT_EQ(&c.GetNameOwner(), &b);
    c.SetAlias(&c);  // an alias on itself ends the chain there
    EXPECT_EQ(&c.GetNameOwner(), &c);
    EXPECT_TRUE(c.GetPacketSamples(0).empty());
    EXPECT_TRUE(c.HasOwnData());
}

TEST(SignalGroup, WritingAChannelInvalidatesOnlyThatChannelDownstream) {
    SignalGroup source(L"Re", std::make_shared<SignalCharacteristicsCommon>());
    Doubler first(&source);
    Doubler second(&first.Output());
    for (int32_t ch : {1, 2}) {
        fill(source, ch, {1.0 * ch});
        // Two doublings in series: channel 1 holds 1 and yields 4, channel 2 holds 2 and yields 8.
        EXPECT_EQ(second.Output().RefreshAndGetSamples(ch), std::vector<double>{4.0 * ch});
    }
    EXPECT_EQ(second.Output().RefreshAndGetSamples(1), std::vector<double>{4.0});  // cached
    EXPECT_EQ(second.applies[1], 1);

    // The write travels through both transforms for channel 1. Channel 2 keeps its result, and new
    // samples do not undo the preparation, which is why updates stays at 1.
    fill(source, 1, {10});
    EXPECT_TRUE(first.IsNotComputed(1));
    EXPECT_TRUE(second.IsNotComputed(1));
    EXPECT_FALSE(second.IsNotComputed(2));
    EXPECT_EQ(second.Output().RefreshAndGetSamples(1), std::vector<double>{40});
    EXPECT_EQ(second.Output().RefreshAndGetSamples(2), std::vector<double>{8});
    EXPECT_EQ(second.applies[1], 2);
    EXPECT_EQ(second.applies[2], 1);
    EXPECT_EQ(second.updates, 1);

    // "Stop here" is exact: a producer whose channel is already not computed does not pass
    // the invalidation on, so a computed mark below it survives.
    first.ClearComputed(2);
    fill(source, 2, {5});
    EXPECT_FALSE(second.IsNotComputed(2));
}

TEST(SignalGroup, UnitAndAbscissaChangesInvalidateEverything) {
    SignalGroup source(L"A", std::make_shared<SignalCharacteristicsAmpl>());
    Doubler view(&source);
    fill(source, 0, {1});
    view.Output().Refresh(0);
    ASSERT_TRUE(view.IsPrepared());

    auto abscissa = std::make_shared<r6600::SignalAbscissa>();
    abscissa->name = L"f";  // same x0 and dx as the default: the title only, nothing stale
    abscissa->unit = r6600::kUnitHz;
    source.SetAbscissa(abscissa);
    EXPECT_TRUE(view.IsPrepared());
    EXPECT_EQ(source.GetAbscissa()->name, L"f");
    EXPECT_EQ(view.Output().GetAbscissa()->unit, r6600::kUnitHz);
    // A different dx changes what the samples mean, so the view has to be prepared again, unlike
    // after the change of title above.
    abscissa = std::make_shared<r6600::SignalAbscissa>(r6600::SignalAbscissa{0.0, 0.5, L"f"});
    source.SetAbscissa(abscissa);
    EXPECT_FALSE(view.IsPrepared());
    EXPECT_EQ(view.Output().GetAbscissa()->dx, 0.5);

    view.Output().Refresh(0);
    auto maxima = view.Output().GetPacketCharacteristics(0);
    EXPECT_EQ(maxima->Maximum(), 2.0);
    // The doubled sample falls from 2 to 1: the peak follows it while the running maximum stays at
    // 2.
    fill(source, 0, {0.5});
    view.Output().Refresh(0);
    EXPECT_EQ(maxima->PeakAbs(), 1.0);
    EXPECT_EQ(maxima->Maximum(), 2.0);  // new data keeps the running maximum
    source.SetUnit(std::make_shared<r6600::SignalUnitAmpl>(r6600::kUnitMmPerS));
    EXPECT_FALSE(view.IsPrepared());
    EXPECT_EQ(maxima->Maximum(), 1.0);  // a new unit resets it downstream

    // An equal descriptor without an alias changes nothing; with a unit alias it is stored.
    view.Output().Refresh(0);
    source.SetUnit(std::make_shared<r6600::SignalUnitAmpl>(r6600::kUnitMmPerS));
    EXPECT_TRUE(view.IsPrepared());
    EXPECT_EQ(view.Output().GetUnit(), source.GetUnit());
    // The view had been following the source's unit. Setting one explicitly stores it even though
    // it is equal, so later source changes no longer decide the view's unit.
    view.Output().SetUnit(std::make_shared<r6600::SignalUnitAmpl>(r6600::kUnitMmPerS));
    EXPECT_NE(view.Output().GetUnit(), source.GetUnit());  // own descriptor now
    EXPECT_TRUE(view.Output().GetUnit()->Equals(*source.GetUnit()));
}

TEST(SignalGroup, DetachDataClonesTheSourceClass) {
    SignalGroup source(L"A", std::make_shared<SignalCharacteristicsAmpl>());
    SignalGroup view(&source, nullptr);
    view.OwnSamples(3);  // an own packet before detaching
    view.SetDataAlias(&source);
    // Called without an argument, DetachData gives both packet 0 and the existing packet 3 new
    // statistics objects of the source's class, shared neither with each other nor with the
    // source.
    view.DetachData();
    EXPECT_FALSE(view.GetDataAlias());
    const auto c0 = view.GetPacket(0)->GetCharacteristics();
    const auto c3 = view.GetPacket(3)->GetCharacteristics();
    EXPECT_EQ(typeid(*c0), typeid(SignalCharacteristicsAmpl));
    EXPECT_EQ(typeid(*c3), typeid(SignalCharacteristicsAmpl));
    EXPECT_NE(c0, c3);
    EXPECT_NE(c0, source.GetPacket(0)->GetCharacteristics());
    // Once the data alias is gone, a second detach is ignored and the class passed in has no
    // effect.
    view.DetachData(std::make_shared<SignalCharacteristicsCommon>());  // no alias: nothing
    EXPECT_EQ(view.GetPacket(0)->GetCharacteristics(), c0);
}

TEST(SignalUnit, Equality) {
    using r6600::SignalUnitAmpl;
    // A NaN reference compares unequal even to itself, so such a descriptor always counts as
    // changed.
    const SignalUnitAmpl nan(r6600::kUnitMmPerS, 3, 2, NAN);
    EXPECT_FALSE(nan.Equals(nan));
    const SignalUnitAmpl rms(r6600::kUnitMmPerS);
    // The one-argument constructor amounts to detection 3, scale 0 and reference 1.0.
    EXPECT_TRUE(rms.Equals(SignalUnitAmpl(r6600::kUnitMmPerS, 3, 0, 1.0)));
    EXPECT_FALSE(rms.Equals(SignalUnitAmpl(r6600::kUnitMmPerS, 1, 0, 1.0)));
    // Descriptors of different classes are unequal even with the same unit, whichever side asks.
    EXPECT_FALSE(rms.Equals(r6600::SignalUnitCommon(r6600::kUnitMmPerS)));
    EXPECT_FALSE(r6600::SignalUnitCommon(r6600::kUnitMmPerS).Equals(rms));
    // The first argument is the denominator: GetUnit returns the second one, here m/s² of m/s² per
    // N.
    const r6600::SignalUnitFrf frf(r6600::kUnitNewton, r6600::kUnitMPerS2);
    EXPECT_TRUE(frf.Equals(r6600::SignalUnitFrf(r6600::kUnitNewton, r6600::kUnitMPerS2)));
    EXPECT_FALSE(frf.Equals(r6600::SignalUnitFrf(r6600::kUnitMPerS2, r6600::kUnitNewton)));
    EXPECT_EQ(frf.GetUnit(), r6600::kUnitMPerS2);
    EXPECT_EQ(frf.GetDenominatorUnit(), r6600::kUnitNewton);
    EXPECT_EQ(rms.GetDenominatorUnit(), r6600::kUnitEmpty);
    EXPECT_EQ(r6600::phase_signal_unit()->GetUnit(), r6600::kUnitDegree);
}

// The attribute is 0 for every kind: the amplitude unit keeps one, but both of its
// constructors set it to 0.
TEST(SignalUnit, AttributeIsZeroForEveryKind) {
    const r6600::SignalUnitAmpl rms(r6600::kUnitMmPerS);
    const r6600::SignalUnitAmpl db(r6600::kUnitMmPerS, 1, 2, 1e-6);
    const r6600::SignalUnitCommon common(r6600::kUnitMmPerS);
    const r6600::SignalUnitFrf frf(r6600::kUnitNewton, r6600::kUnitMPerS2);
    for (const r6600::SignalUnit* unit : std::initializer_list<const r6600::SignalUnit*>{
             &rms, &db, &common, &frf, r6600::phase_signal_unit().get()})
        EXPECT_EQ(unit->GetAttribute(), 0);
    EXPECT_EQ(db.GetDetection(), 1);
    EXPECT_EQ(db.GetScale(), 2);
}

}  // namespace
