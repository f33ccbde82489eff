// Settings that follow each other: channel pairs, orders and lines, the trigger switch and
// the sample count, resolutions and their basis, the recording length and the space left,
// and the creator's callbacks of the data type and the manual entry.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "param_test_util.h"
#include "params/param_dst_averaging.h"
#include "params/param_dst_channel.h"
#include "params/param_dst_data_type.h"
#include "params/param_dst_duration.h"
#include "params/param_dst_identification.h"
#include "params/param_dst_lines.h"
#include "params/param_dst_orders.h"
#include "params/param_dst_resolution.h"
#include "params/param_dst_trigger.h"
#include "params/param_dst_ufloat_templ.h"
#include "params/record_trigger.h"

namespace {

using namespace r6600;
using param_test::kFormat;
using param_test::message_of;

// A data-type choice of a context.
DataTypeChoice data_type_choice(int32_t context, std::wstring hint = {}, bool shortNames = false) {
    // Members not named here keep the defaults of the type.
    DataTypeChoice choice;
    choice.context = context;
    choice.hint = std::move(hint);
    choice.shortNames = shortNames;
    return choice;
}

// --- Channel pairs -------------------------------------------------------------------------------

// Channel A (no partner) and channel B (partner A, groups of 4, partner check), 8 channels.
struct ChannelPair {
    // The parameters keep addresses of the two bytes in this object, so a pair must stay where it
    // was built: a copy would have parameters that still write to the original.
    ChannelPair(uint8_t a, uint8_t b) : first(a), second(b) {
        channelA = std::make_shared<ParamDstChannel>(&first, ChannelChoice{1, 7, 4, true}, nullptr,
                                                     nullptr, nullptr);
        // Channel B receives channel A as its partner and so has to be created second. Through
        // that link a change of A can move B.
        channelB = std::make_shared<ParamDstChannel>(&second, ChannelChoice{2, 7, 4, true}, nullptr,
                                                     nullptr, channelA);
    }
    uint8_t first;
    uint8_t second;
    std::shared_ptr<ParamDstChannel> channelA;
    std::shared_ptr<ParamDstChannel> channelB;
};

// The groups are the indexes 0 to 3 and 4 to 7. Setting A to 5 puts it in the second group, so B
// goes to that group's first index, 4. If A takes 4 itself, B gets 5.
TEST(ChannelPair, MovingTheFirstChannelKeepsThePairInOneGroup) {
    struct Case {
        uint8_t a;
        uint8_t expectedA;
        uint8_t expectedB;
    };
    // From A = 1, B = 2.
    const Case cases[] = {
        {2, 2, 1},  // onto B: the two exchange
        {5, 5, 4},  // into the next group: B takes its first channel
        {4, 4, 5},  // onto the first channel of the group: B takes the second
        {3, 3, 2},  // within B's group: nothing moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        // Built anew for each case, since the exchange and the moves depend on where both channels
        // stood before.
        ChannelPair pair(1, 2);
        // One call on A changes both bytes; B is never set directly in this test.
        pair.channelA->SetValue(c.a);
        EXPECT_EQ(pair.first, c.expectedA);
        EXPECT_EQ(pair.second, c.expectedB);
    }
}

TEST(ChannelPair, TheSecondChannelStaysBesideItsPartner) {
    ChannelPair pair(2, 1);
    // These are the indexes of A's group without A's own 2. Setting B does not push A aside: the
    // link works in one direction.
    for (uint8_t ok : {0, 1, 3}) {
        EXPECT_NO_THROW(pair.channelB->SetValue(ok));
        EXPECT_EQ(pair.second, ok);
        EXPECT_EQ(pair.first, 2);
    }
    // The loop ended with B on 3. It is put back on 1 so that the check after the two refusals has
    // a known value.
    pair.channelB->SetValue(uint8_t{1});
    EXPECT_EQ(message_of<Exceptions::MustBeNotEq>([&] { pair.channelB->SetValue(uint8_t{2}); }),
              L"Channel B: must not be equal to Channel A");
    // Index 4 is the first one of the next group. The limit in the message is index 3, counted
    // from 1.
    EXPECT_EQ(message_of<Exceptions::MustBeLessOrEq>([&] { pair.channelB->SetValue(uint8_t{4}); }),
              L"Channel B: must be less or equal to 4");
    EXPECT_EQ(pair.second, 1);

    // With the partner on channel 5 the group is 4 to 7.
    ChannelPair upper(5, 6);
    EXPECT_EQ(
        message_of<Exceptions::MustBeGreaterOrEq>([&] { upper.channelB->SetValue(uint8_t{3}); }),
        L"Channel B: must be greater or equal to 5");
    // Index 5 is missing from the list because the partner occupies it.
    for (uint8_t ok : {4, 6, 7})
        EXPECT_NO_THROW(upper.channelB->SetValue(ok));
}

// The group is found by dividing by its size, so a size of 0 must be treated as 1. Each channel is
// then a group of its own, and with the partner check on there is no valid place for B.
TEST(ChannelPair, GroupSizeZeroCountsAsOne) {
    uint8_t a = 1;
    uint8_t b = 3;
    auto channelA = std::make_shared<ParamDstChannel>(&a, ChannelChoice{1, 7, 0, false}, nullptr,
                                                      nullptr, nullptr);
    auto channelB = std::make_shared<ParamDstChannel>(&b, ChannelChoice{2, 7, 0, true}, nullptr,
                                                      nullptr, channelA);
    // A group of one channel leaves no room beside the partner.
    EXPECT_EQ(message_of<Exceptions::MustBeLessOrEq>([&] { channelB->Validate(); }),
              L"Channel B: must be less or equal to 2");
    // The error names channel B although A was set. A stores 5, B then has to move into the group
    // 5 to 5, finds 5 taken and tries 6, which lies above the limit shown as 6, meaning index 5.
    EXPECT_EQ(message_of<Exceptions::MustBeLessOrEq>([&] { channelA->SetValue(uint8_t{5}); }),
              L"Channel B: must be less or equal to 6");
    // The refusal comes after A was stored, so A keeps the new value and B its old one. A caller
    // cannot take the exception as a sign that nothing changed.
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 3);
}

TEST(ChannelPair, FollowingStopsAtTheLastChannel) {
    uint8_t a = 0;
    uint8_t b = 1;
    auto channelA = std::make_shared<ParamDstChannel>(&a, ChannelChoice{1, 255, 1, false}, nullptr,
                                                      nullptr, nullptr);
    // The partner check is off, so B may leave A's group of one. With A on 254 it lands on 255,
    // the last index and also the last value of a byte.
    auto channelB = std::make_shared<ParamDstChannel>(&b, ChannelChoice{2, 255, 1, false}, nullptr,
                                                      nullptr, channelA);
    channelA->SetValue(uint8_t{254});
    EXPECT_EQ(a, 254);
    EXPECT_EQ(b, 255);
}

TEST(ChannelPair, GroupLetterAllChannelsAndVisibility) {
    uint8_t channel = 0;
    int32_t groupValue = 1;
    bool all = false;
    auto group = std::make_shared<ParamDstGroup>(&groupValue, 1);
    auto allChannels = std::make_shared<ParamDstAllChannels>(&all);
    auto param = std::make_shared<ParamDstChannel>(&channel, ChannelChoice{0, 3, 4, false}, group,
                                                   allChannels, nullptr);
    // The group index 1 gives the letter B and the channel index 0 gives the number 1.
    EXPECT_EQ(param->GetValueText(), L"B1");
    EXPECT_EQ(param->GetChoices().size(), 4u);
    EXPECT_EQ(param->GetConfigKey(), L"channel");
    EXPECT_EQ(param->GetSymbol(), L"ch");
    EXPECT_TRUE(param->IsEditable());
    // The channel is locked through the other parameter, which it consults at each call; its own
    // field is not touched.
    allChannels->SetValue(true);
    EXPECT_FALSE(param->IsEditable());
    // Conversion alone does not apply the highest channel: index 255 comes back although this
    // choice ends at 3.
    EXPECT_EQ(param->FromText(L"256"), 255);

    uint8_t single = 0;
    // The highest index is 0, so there is nothing to choose and the parameter is hidden.
    auto lone = std::make_shared<ParamDstChannel>(&single, ChannelChoice{3, 0, 1, false}, nullptr,
                                                  nullptr, nullptr);
    EXPECT_FALSE(lone->IsShown());
    EXPECT_EQ(lone->GetConfigKey(), L"channel_1");
    // A stored index beyond the highest one brings the parameter back into view, so the odd value
    // can be seen and changed.
    single = 2;
    EXPECT_TRUE(lone->IsShown());
    EXPECT_EQ(lone->GetValueText(), L"3");
}

// --- Orders and lines ----------------------------------------------------------------------------

struct OrderSpectrum {
    // The line parameter is created first because the order parameter takes it as its counterpart
    // and links the two. Both hold addresses of the counts in this object, so it must not be
    // copied.
    OrderSpectrum(int32_t lineCount, float orderCount) : lines(lineCount), orders(orderCount) {
        lineParam = std::make_shared<ParamDstLinesOrdSpec>(&lines);
        orderParam = std::make_shared<ParamDstNumOrders>(&orders, kFormat, nullptr, lineParam);
    }
    int32_t lines;
    float orders;
    std::shared_ptr<ParamDstLinesOrdSpec> lineParam;
    std::shared_ptr<ParamDstNumOrders> orderParam;
};

TEST(OrdersAndLines, EachKeepsTheLinesAtLeastFourTimesTheOrders) {
    {
        OrderSpectrum s(1600, 400.0f);
        // 800 lines carry at most 800 / 4 = 200 orders, so the 400 are reduced.
        s.lineParam->SetValue(800);
        EXPECT_EQ(s.orders, 200.0f);
    }
    {
        OrderSpectrum s(1600, 400.0f);
        // 800 orders need 800 x 4 = 3200 lines, more than the 1600 present, so the lines are
        // raised.
        s.orderParam->SetValue(800.0f);
        EXPECT_EQ(s.lines, 3200);
    }
    {
        OrderSpectrum s(1600, 400.0f);
        s.lineParam->SetValue(25);
        // 25 / 4 is kept as a fraction and not rounded. The value is exact in binary, so comparing
        // for equality is fine.
        EXPECT_EQ(s.orders, 6.25f);
        // 40 lines are not in the table: the lines refuse, the orders keep their new value.
        EXPECT_EQ(message_of<Exceptions::InvalidValue>([&] { s.orderParam->SetValue(10.0f); }),
                  L"Lines: invalid value");
        EXPECT_EQ(s.orders, 10.0f);
        EXPECT_EQ(s.lines, 25);
    }
}

// A line count that takes any positive number.
class AnyLines : public ParamDstInt32Common {
  public:
    using ParamDstInt32Common::Validate;
    // Binds to a plain count owned by the test, which has to outlive the parameter.
    explicit AnyLines(int32_t* value) : ParamDstInt32Common(value) {}
    std::wstring GetLabel() const override { return L"Lines"; }
    VariableList GetChoices() const override { return {}; }
    int32_t GetDefault() const override { return 100; }
    // Redefining this overload hides the inherited ones of the same name, so the using-declaration
    // at the top of the class brings them back.
    void Validate(const int32_t& v) const override {
        if (v <= 0)
            throw Exceptions::MustBeGreater(Self(), L"0");
    }
};

TEST(OrdersAndLines, FreeLineCountFollowsBothWays) {
    int32_t lines = 100;
    float orders = 20.0f;
    auto lineParam = std::make_shared<AnyLines>(&lines);
    // The first callback supplies the number of revolutions for the hint; the second link is the
    // line count that follows.
    auto orderParam = std::make_shared<ParamDstNumOrders>(
        &orders, kFormat, [] { return 64; }, lineParam);
    orderParam->SetValue(30.0f);
    // Without a table any product is acceptable: 30 x 4 = 120 is stored as it is, where the fixed
    // table would have to contain it.
    EXPECT_EQ(lines, 120);
    lineParam->SetValue(80);
    // The way back divides: 80 / 4 = 20, because 30 orders would need 120 lines.
    EXPECT_EQ(orders, 20.0f);
    EXPECT_EQ(orderParam->GetHint(), L"t = 64 revs");
}

// --- Switches and bases --------------------------------------------------------------------------

TEST(FollowingSettings, TheTriggerSwitchResetsTheSampleCount) {
    bool trigger = false;
    int32_t samples = 1024;
    uint32_t averages = 8;
    auto triggerSwitch = std::make_shared<ParamDstTrigControl>(&trigger, true);
    // Given the switch, the sample count is changed whenever the switch is. The averages parameter
    // uses the same switch just to decide whether it is shown.
    auto count = std::make_shared<ParamDstNumSamples>(&samples, SamplingContext{}, triggerSwitch);
    auto avg = std::make_shared<ParamDstNumAvg>(&averages, AveragingContext{}, triggerSwitch);
    EXPECT_TRUE(avg->IsShown());
    triggerSwitch->SetValue(true);
    EXPECT_EQ(samples, 4);
    EXPECT_FALSE(avg->IsShown());  // one block per trigger
    triggerSwitch->SetValue(false);
    // Switching off sets a fixed count and does not bring back the 1024 from before the trigger
    // was switched on.
    EXPECT_EQ(samples, 4096);
    EXPECT_TRUE(avg->IsShown());
}

// A float basis with no bounds of its own.
class Basis : public ParamDstUFloatTempl<float> {
  public:
    using ParamDstUFloatTempl<float>::Validate;
    explicit Basis(float* value) : ParamDstUFloatTempl<float>(value, kFormat) {}
    std::wstring GetLabel() const override { return L"Order"; }
    VariableList GetChoices() const override { return {}; }
    float GetDefault() const override { return 1.0f; }
    // Accepts everything, so a failure in the test below can come from the resolution alone.
    void Validate(const float&) const override {}
};

TEST(FollowingSettings, ResolutionFollowsItsBasis) {
    float basis = 2.0f;
    uint32_t resolution = 100;
    auto basisParam = std::make_shared<Basis>(&basis);
    auto aps = std::make_shared<ParamDstResolutionAps>(&resolution, basisParam, nullptr);
    // The expected resolution is 4 divided by the basis: 4 / 0.5 = 8 and 4 / 0.25 = 16. The basis
    // starts at 2, so the first case is a real change too.
    const std::pair<float, uint32_t> cases[] = {{1.0f, 4u}, {0.5f, 8u}, {0.25f, 16u}};
    for (const auto& [b, expected] : cases) {
        basisParam->SetValue(b);
        EXPECT_EQ(resolution, expected) << b;
        // The value that was set by following must also satisfy the parameter's own check.
        EXPECT_NO_THROW(aps->Validate());
    }

    OrdersParam orders;
    uint32_t blocks = 100;
    auto ordersParam = std::make_shared<ParamDstOrders>(&orders);
    auto byOrders = std::make_shared<ParamDstResolutionOrders>(&blocks, ordersParam);
    // The list returned by GetChoices is a temporary. It lives until the end of this statement,
    // which is long enough for the value taken from it.
    ordersParam->SetValue(*ordersParam->GetChoices()[2]);  // half orders, up to 10
    EXPECT_EQ(orders.halfOrders, true);
    EXPECT_EQ(blocks, 8u);
    ordersParam->SetValue(*ordersParam->GetChoices()[3]);  // whole orders, up to 10
    // Half orders double the count to 8 and whole orders bring it back to 4, so the value follows
    // downwards as well as upwards.
    EXPECT_EQ(blocks, 4u);
}

// --- The creator's callbacks ---------------------------------------------------------------------

TEST(CreatorCallbacks, TheDataTypeGuardStoresTheTypeItselfAndNoListenerRuns) {
    DataType type = DataTypeWideband;
    int guardCalls = 0;
    int listenerCalls = 0;
    auto param = std::make_shared<ParamDstDataType>(
        &type, data_type_choice(1, L"choose", false),
        [&](const DataType& newType, const DataType&) {
            ++guardCalls;
            // This is the variable the parameter itself is bound to, so the new type is in place
            // although the guard then returns false.
            type = newType;  // the definition switches to the new type itself
            return false;
        });
    param->AddChangeListener([&](const DataType&, const DataType&) {
        ++listenerCalls;
        return true;
    });
    param->SetValue(DataTypeSpec);
    EXPECT_EQ(type, DataTypeSpec);
    EXPECT_EQ(guardCalls, 1);
    // False from the guard ends the change there: the listener is skipped, even though the stored
    // type did change.
    EXPECT_EQ(listenerCalls, 0);
    EXPECT_EQ(param->GetHint(), L"choose");
}

TEST(CreatorCallbacks, ChoosingYesStoresAManualEntryAndRunsTheListenerOnce) {
    KT7_Subtype subtype = SubtypeMeasured;
    int calls = 0;
    auto param = std::make_shared<ParamDstManualEntry>(&subtype,
                                                       [&](const KT7_Subtype&, const KT7_Subtype&) {
                                                           // Counts the changes reported. Returning true lets
                                                           // the change stand.
                                                           ++calls;
                                                           return true;
                                                       });
    const VariableList choices = param->GetChoices();
    // Stops the test if the list is shorter, since both entries are dereferenced below.
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(param->ToText(*choices[0]), L"yes");
    EXPECT_EQ(param->ToText(*choices[1]), L"no");
    param->SetValue(*choices[0]);
    EXPECT_EQ(subtype, SubtypeManualEntry);
    EXPECT_EQ(calls, 1);
    param->SetValue(*choices[0]);
    // Choosing the value that is already stored is not a change, so the listener is not called
    // again.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(param->GetValueText(), L"yes");
}

// --- Recording length ----------------------------------------------------------------------------

TEST(RecordingLength, ALengthThatDoesNotFitIsShortenedWithAWarning) {
    float length = 0.0f;
    int32_t unit = 0;
    bool answer = true;
    int calls = 0;
    // Stands in for the query of free space. It captures the answer by reference, so the test can
    // change it later without building a new parameter.
    auto capacity = [&](uint64_t& bytes, int64_t& time) {
        ++calls;
        bytes = 2500000000ULL;
        // The long long suffix matters: the product is 27300000000 and overflows 32 bits.
        time = 455LL * 60 * 1000000;  // 45.5 minutes in 100 ns
        return answer;
    };
    auto param = std::make_shared<ParamDstRecordLength>(&length, kFormat, &unit, capacity);
    EXPECT_EQ(param->GetLabel(), L"Length");
    // A length of 0 means no fixed end, so the text replaces the number and the label carries no
    // unit.
    EXPECT_EQ(param->GetValueText(), L"manually stopped");

    // The exception is a notice and not a refusal: 60 minutes do not fit in 45.5, so the length is
    // cut to the whole minutes, 45, stored, and then reported.
    const auto warning = message_of<Exceptions::Text>([&] { param->SetValue(60.0f); });
    EXPECT_EQ(warning, L"Required length shortened!");
    EXPECT_EQ(length, 45.0f);
    EXPECT_EQ(param->GetLabel(), L"Length [minutes]");

    answer = false;  // the answer is not read: the outputs are
    // Back to 0 first, so that 45 is a new value again and gets compared with the space.
    param->SetValue(0.0f);
    EXPECT_NO_THROW(param->SetValue(45.0f));
    EXPECT_EQ(length, 45.0f);
    // One minute more exceeds 45.5, so the warning returns. This also proves that the limit was
    // still read while the callback answered false.
    EXPECT_THROW(param->SetValue(46.0f), Exceptions::Text);
    EXPECT_GT(calls, 0);

    auto hintParam = std::make_shared<ParamDstRecordLength>(
        &length, kFormat, &unit, [](uint64_t& bytes, int64_t& time) {
            bytes = 2500000000ULL;
            // 3600 + 300 + 3 seconds in units of 100 ns, shown as 01:05:03. The megabytes in the
            // hint are decimal: 2500000000 / 1000000 = 2500.
            time = (3600LL + 5 * 60 + 3) * 10000000;
            return true;
        });
    EXPECT_EQ(hintParam->GetHint(), L"Available space: 2500 MB / 01:05:03");
    EXPECT_EQ(std::make_shared<ParamDstRecordLength>(&length, kFormat, &unit, nullptr)->GetHint(),
              L"");
}

TEST(RecordingLength, PreTriggerInSecondsAndItsVisibility) {
    RecordTrigger trigger;
    // The pre-trigger is shown for an external start and hidden for a free-running one, as the end
    // of the test checks.
    trigger.startKind = RecordStartExternal;
    float& pretrig = trigger.pretrigger;
    int32_t unit = 1;  // seconds
    auto startParam = std::make_shared<ParamDstStartOfRec>(&trigger.startKind);
    auto param = std::make_shared<ParamDstPretrig>(&pretrig, kFormat, &unit, startParam);
    EXPECT_EQ(param->GetLabel(), L"Pretrig [seconds]");
    param->SetText(L"600");
    // The field is in minutes whatever the chosen unit: the typed 600 is divided by 60 when stored
    // and multiplied again for display.
    EXPECT_EQ(pretrig, 10.0f);
    EXPECT_EQ(param->GetValueText(), L"600");
    // 601 seconds are a little over 10 minutes. The limit is converted for the message as well, so
    // the user reads 600 and not 10.
    EXPECT_EQ(message_of<Exceptions::MustBeLessOrEq>([&] { param->SetText(L"601"); }),
              L"Pretrig [seconds]: must be less or equal to 600");
    EXPECT_EQ(pretrig, 10.0f);
    EXPECT_TRUE(param->IsShown());
    startParam->SetValue(RecordStartFreerun);
    EXPECT_FALSE(param->IsShown());
}

}  // namespace
