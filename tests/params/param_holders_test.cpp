// Value holders and list builders, the number and switch bases, raw forms and exception
// messages.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/param_texts.h"
#include "core/stream_mem.h"
#include "param_test_util.h"
#include "params/file_name_cleaning.h"
#include "params/param_dst_common.h"
#include "params/param_dst_freq_templ.h"
#include "params/param_dst_lower_edges.h"
#include "params/param_dst_value_with_unit_templ.h"
#include "params/param_list.h"
#include "params/variable_lists.h"
#include "params/variable_time_unit.h"
#include "support/test_support.h"

namespace {

using namespace r6600;
using param_test::kFormat;
using param_test::message_of;
using param_test::Translation;

// Unpacks the holders of a list. A holder of another type fails the running test and is left out,
// so the result is then shorter than the list; the null check keeps the helper from reading
// through a failed cast.
template <typename T>
std::vector<T> values_of(const VariableList& list) {
    std::vector<T> out;
    for (const auto& v : list) {
        const auto* holder = dynamic_cast<const VariableTemplate<T>*>(v.get());
        EXPECT_NE(holder, nullptr);
        if (holder != nullptr)
            out.push_back(holder->value);
    }
    return out;
}

TEST(ValueHolders, ListBuilders) {
    const std::vector<int32_t> table{1, 2, 4};
    // The builder keeps the iterator order, so reverse iterators give a descending list without a
    // sorted copy.
    EXPECT_EQ(values_of<int32_t>(make_variables(table.rbegin(), table.rend(), false)),
              (std::vector<int32_t>{4, 2, 1}));

    // Iterators of vector<bool> yield proxy objects, not bool. The cast in values_of succeeds only
    // if the builder still makes holders of plain bool.
    const std::vector<bool> bits{true, false, true};
    EXPECT_EQ(values_of<bool>(make_variables(bits.begin(), bits.end(), false)),
              (std::vector<bool>{true, false, true}));

    // The last argument appends the free entry. It does so for an empty table too, so the list may
    // consist of that entry alone.
    const std::vector<float> empty;
    const VariableList onlyUser = make_variables(empty.begin(), empty.end(), true);
    ASSERT_EQ(onlyUser.size(), 1u);
    EXPECT_TRUE(onlyUser[0]->IsUser());
    EXPECT_TRUE(make_variables(empty.begin(), empty.end(), false).empty());

    // Both ends belong to the range. Here the upper end is the largest uint8_t, where a loop that
    // counts on while the value is at most 255 would wrap to 0 and never finish.
    EXPECT_EQ(values_of<uint8_t>(make_variable_range<uint8_t>(250, 255)),
              (std::vector<uint8_t>{250, 251, 252, 253, 254, 255}));
    // A first value above the last gives an empty list, not a descending one.
    EXPECT_TRUE(make_variable_range<uint32_t>(4, 3).empty());
    EXPECT_EQ(make_variable_range<uint32_t>(3, 3).size(), 1u);
    EXPECT_EQ(make_variable_range<uint32_t>(0xFFFFFFFEu, 0xFFFFFFFFu).size(), 2u);
}

TEST(ValueHolders, UniteLists) {
    // Values already taken from an earlier list are skipped: 2 and 3 occur twice but are kept
    // once.
    EXPECT_EQ(unite_lists({1, 2}, {2, 3}, {3, 4}), (std::vector<unsigned>{1, 2, 3, 4}));
    // Repeats within one list stay, as its values are compared with the earlier lists only.
    EXPECT_EQ(unite_lists({1}, {2, 2}), (std::vector<unsigned>{1, 2, 2}));
    // Nothing is sorted. 5 stays in front because the first list brought it, and the 5 in the last
    // list is dropped.
    EXPECT_EQ(unite_lists({5}, {1}, {2}, {3}, {4}, {5, 6}),
              (std::vector<unsigned>{5, 1, 2, 3, 4, 6}));
}

TEST(ValueHolders, NumberTextsAndHolderTexts) {
    // A uint8_t is a character type to the standard streams, which would print 65 as A; the text
    // must be the number.
    EXPECT_EQ(number_to_text(uint8_t{65}), L"65");
    EXPECT_EQ(number_to_text(int32_t{-7}), L"-7");
    EXPECT_EQ(number_to_text(uint32_t{4294967295u}), L"4294967295");

    Translation user(param_text::MeasDlg::user(), L"Benutzer");
    EXPECT_EQ(VariableUser().GetText(), L"Benutzer");
    // A holder does not know how its value is formatted and answers with the text of the free
    // entry. The text of the value comes from the parameter's ToText.
    EXPECT_EQ(VariableTemplate<float>(2.5f).GetText(), L"Benutzer");
}

// The stored value is in minutes. The seconds unit multiplies by 60 for display and divides on the
// way back, while the minutes unit passes values through.
TEST(ValueHolders, TimeUnit) {
    auto seconds = make_time_unit_seconds();
    EXPECT_EQ(seconds->ToDisplay(2.0f), 120.0);
    EXPECT_EQ(seconds->FromDisplay(120.0f), 2.0);
    EXPECT_EQ(seconds->GetText(), L"seconds");
    auto minutes = make_time_unit_minutes();
    EXPECT_EQ(minutes->ToDisplay(2.0f), 2.0);
    EXPECT_EQ(minutes->FromDisplay(2.0f), 2.0);
    EXPECT_EQ(minutes->GetText(), L"minutes");
    // A code that is neither seconds nor minutes falls back to the text of the free entry.
    EXPECT_EQ(VariableTimeUnit(7).GetText(), L"user");
    EXPECT_TRUE(seconds->IsUser());  // a free-entry choice that also names a unit
}

// --- Number bases -------------------------------------------------------------------------------

template <typename T>
class Freq : public ParamDstFreqTempl<T> {
  public:
    Freq(T* v, double factor) : ParamDstFreqTempl<T>(v, kFormat, {factor, nullptr}) {}
    std::wstring GetLabel() const override { return L"Speed"; }
    VariableList GetChoices() const override { return {}; }
    T GetDefault() const override { return T{}; }
    void Validate(const T&) const override {}
};

// The factor applies to display and input only; the variable keeps the unscaled value, 2.5 shown
// as 150.
TEST(NumberParams, FrequencyDisplayFactor) {
    float f = 2.5f;
    auto pf = std::make_shared<Freq<float>>(&f, 60.0);
    EXPECT_EQ(pf->GetValueText(), L"150");
    pf->SetText(L"150");
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(pf->GetUnitText(), L"???");

    int32_t i = 0;
    auto pi = std::make_shared<Freq<int32_t>>(&i, 60.9);  // works with the truncated 60
    // The integer division drops the remainder: 1000 / 60 = 16, and 16 x 60 = 960 is shown. An
    // entered text therefore need not come back unchanged.
    pi->SetText(L"1000");
    EXPECT_EQ(i, 16);
    EXPECT_EQ(pi->GetValueText(), L"960");

    // 0.5 truncates to 0, and the entered 7 is stored as 7, as it would be with a factor of 1.
    auto tiny = std::make_shared<Freq<int32_t>>(&i, 0.5);  // never divides by zero
    tiny->SetText(L"7");
    EXPECT_EQ(i, 7);
}

// Stored in Celsius, shown in Fahrenheit.
class Fahrenheit : public ParamDstValueWithUnitTempl<float> {
  public:
    // The base constructor takes only the variable and the format, so the conversion is filled in
    // here, before the first use.
    explicit Fahrenheit(float* v) : ParamDstValueWithUnitTempl<float>(v, kFormat) {
        factor = 1.8f;
        offset = 32.0f;
        unitText = L"\u00B0F";
    }
    std::wstring GetLabel() const override { return L"Threshold"; }
    VariableList GetChoices() const override { return {}; }
    float GetDefault() const override { return 0.0f; }
    void Validate(const float&) const override {}
};

// Display is 100 x 1.8 + 32 = 212. Input undoes the steps in reverse order, first the offset and
// then the factor: (32 - 32) / 1.8 = 0.
TEST(NumberParams, ValueWithUnitShowsFactorTimesValuePlusOffset) {
    float celsius = 100.0f;
    auto p = std::make_shared<Fahrenheit>(&celsius);
    EXPECT_EQ(p->GetValueText(), L"212");
    EXPECT_EQ(p->GetUnitText(), L"\u00B0F");
    p->SetText(L"32");
    EXPECT_EQ(celsius, 0.0f);
}

class Count : public ParamDstUInt32Common {
  public:
    explicit Count(uint32_t* v) : ParamDstUInt32Common(v) {}
    std::wstring GetLabel() const override { return L"Count"; }
    VariableList GetChoices() const override { return {}; }
    uint32_t GetDefault() const override { return 0; }
    void Validate(const uint32_t&) const override {}
};

// Refuses negative values in Validate only. Reading a text and judging its value are separate
// steps, so FromText still returns -5 for this parameter.
class Signed : public ParamDstInt32Common {
  public:
    explicit Signed(int32_t* v) : ParamDstInt32Common(v) {}
    std::wstring GetLabel() const override { return L"Signed"; }
    VariableList GetChoices() const override { return {}; }
    int32_t GetDefault() const override { return 0; }
    void Validate(const int32_t& v) const override {
        if (v < 0)
            throw Exceptions::MustBeGreaterOrEq(Self(), ToText(0));
    }
};

// The readers skip leading blanks and ignore what follows the digits, as the standard conversions
// do, but report every failure as InvalidText.
TEST(NumberParams, WholeNumberReaders) {
    uint32_t u = 0;
    auto pu = std::make_shared<Count>(&u);
    EXPECT_EQ(pu->FromText(L" 12abc"), 12u);
    EXPECT_EQ(pu->FromText(L"4294967295"), 4294967295u);
    // The standard unsigned conversions accept a minus sign and wrap the value, and with a 64-bit
    // long they also take 4294967296. Both cases therefore need a check of their own.
    for (const wchar_t* bad : {L"-1", L"4294967296", L"abc", L""})
        EXPECT_THROW(pu->FromText(bad), Exceptions::InvalidText) << testing::PrintToString(bad);
    EXPECT_EQ(pu->GetInputKind(), InputUnsigned);

    int32_t s = 0;
    auto ps = std::make_shared<Signed>(&s);
    EXPECT_EQ(ps->FromText(L"-5"), -5);
    // One above the largest int32_t, 2147483647.
    EXPECT_THROW(ps->FromText(L"2147483648"), Exceptions::InvalidText);
    EXPECT_EQ(ps->GetInputKind(), InputSigned);
}

class OnOff : public ParamDstBoolOnOff {
  public:
    explicit OnOff(bool* v) : ParamDstBoolOnOff(v) {}
    std::wstring GetLabel() const override { return L"Trigger Control"; }
    bool GetDefault() const override { return false; }
};

class YesNo : public ParamDstBoolYesNo {
  public:
    explicit YesNo(bool* v) : ParamDstBoolYesNo(v) {}
    std::wstring GetLabel() const override { return L"Zoom Spectrum"; }
    bool GetDefault() const override { return false; }
};

// The two switch bases share the set of texts they read but differ in what they write to the
// settings file.
TEST(SwitchParams, TextsInEveryLanguage) {
    bool b = true;
    auto onOff = std::make_shared<OnOff>(&b);
    auto yesNo = std::make_shared<YesNo>(&b);
    Translation on(param_text::Common::on(), L"ein");
    Translation yes(param_text::Common::yes(), L"ja");

    EXPECT_EQ(onOff->GetValueText(), L"ein");
    EXPECT_EQ(onOff->GetConfigText(), L"on");  // the settings file stays English
    // Unlike the on/off base, the yes/no base writes the text of the loaded language.
    EXPECT_EQ(yesNo->GetConfigText(), L"ja");
    // The on/off base also reads the yes/no words, in English and in the loaded language, so a
    // text written by either base can be read by the other.
    for (const wchar_t* t : {L"on", L"true", L"ein", L"yes", L"ja"})
        EXPECT_TRUE(onOff->FromText(t)) << testing::PrintToString(t);
    EXPECT_FALSE(onOff->FromText(L"off"));
    // The comparison is exact, so a capital letter is enough to be refused.
    EXPECT_THROW(onOff->FromText(L"On"), Exceptions::InvalidText);
    EXPECT_FALSE(yesNo->FromText(L"false"));
    EXPECT_FALSE(yesNo->FromText(L"off"));
    EXPECT_TRUE(yesNo->FromText(L"ja"));

    const VariableList choices = onOff->GetChoices();
    // The on state comes first in the choices.
    EXPECT_EQ(values_of<bool>(choices), (std::vector<bool>{true, false}));
}

// --- Raw forms ----------------------------------------------------------------------------------

class UnitParam : public ParamDstTemplate<Unit> {
  public:
    explicit UnitParam(Unit* v) : ParamDstTemplate<Unit>(v) {}
    std::wstring GetLabel() const override { return L"Unit"; }
    VariableList GetChoices() const override { return {}; }
    Unit GetDefault() const override { return kUnitMmPerS; }
    std::wstring ToText(const Unit& u) const override { return u.GetText(); }
    // The raw-form tests never read a unit from text, but the override is required for the class
    // to be instantiated.
    Unit FromText(const std::wstring&) const override { throw Exceptions::InvalidText(Self()); }
    void Validate(const Unit&) const override {}
};

class OrdersParamParam : public ParamDstTemplate<OrdersParam> {
  public:
    explicit OrdersParamParam(OrdersParam* v) : ParamDstTemplate<OrdersParam>(v) {}
    std::wstring GetLabel() const override { return L"Orders"; }
    VariableList GetChoices() const override { return {}; }
    OrdersParam GetDefault() const override { return {}; }
    std::wstring ToText(const OrdersParam&) const override { return {}; }
    OrdersParam FromText(const std::wstring&) const override { return {}; }
    void Validate(const OrdersParam&) const override {}
};

// Returns the raw form of a parameter's value. The stream writes into the vector through a
// pointer; as the vector is declared first, it is destroyed after the stream.
std::vector<uint8_t> written(const Param& p) {
    std::vector<uint8_t> bytes;
    StreamMem stream;
    stream.AttachVector(&bytes);
    EXPECT_TRUE(p.Write(stream));
    return bytes;
}

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Room for two digits and the terminating zero that snprintf adds.
    char b[3];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02x", v);
        out += b;
    }
    return out;
}

// Has the bytes decoded by a separate Python program, so the check does not rest on the same C++
// structures that produced them.
TEST(RawForms, UnitOrdersAndBoolFieldByField) {
    Unit unit(5, PrefixMilli);  // made from type and prefix: size field 0
    // Copied from the user unit and given a text, this one carries the size 36, while the unit
    // above shows 0. The size field is thus stored data and no measure of the bytes written.
    Unit user = kUnitUser;
    user.SetUser(L"abc");
    OrdersParam orders;
    orders.halfOrders = true;
    orders.highestOrder = 10;
    bool flag = true;

    const std::vector<uint8_t> u = written(*std::make_shared<UnitParam>(&unit));
    const std::vector<uint8_t> uu = written(*std::make_shared<UnitParam>(&user));
    const std::vector<uint8_t> o = written(*std::make_shared<OrdersParamParam>(&orders));
    const std::vector<uint8_t> b = written(*std::make_shared<OnOff>(&flag));
    // 3 x 4 bytes of numbers, 20 bytes of text and a final 4 make 36.
    ASSERT_EQ(u.size(), 36u);
    // 4 + 1 + 1 bytes of fields and two filling bytes at the end; the chunk form leaves these two
    // out.
    ASSERT_EQ(o.size(), 8u);
    ASSERT_EQ(b.size(), 1u);

    // The < in the formats means little-endian without padding, so the two filling bytes of the
    // order set must be named as 2s. They are printed as well, which checks that they are written
    // as zeros.
    const auto out = test::python_output(
        "import struct, sys\n"
        "for h in sys.argv[1:3]:\n"
        "    size, t, p, text, cp = struct.unpack('<iii20si', bytes.fromhex(h))\n"
        "    print(size, t, p, text.rstrip(b'\\0').decode('ascii') or '-', cp)\n"
        "print(*struct.unpack('<i?B2s', bytes.fromhex(sys.argv[3])))\n"
        "print(*struct.unpack('<?', bytes.fromhex(sys.argv[4])))\n",
        hex(u) + " " + hex(uu) + " " + hex(o) + " " + hex(b));
    // Without a usable interpreter the test counts as skipped. The size checks above have run by
    // then.
    if (!out)
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    EXPECT_EQ(*out, "0 5 " + std::to_string(PrefixMilli) + " - 0\n36 1 " +
                        std::to_string(PrefixNone) + " abc 0\n8 True 10 b'\\x00\\x00'\nTrue\n");
}

// A read either replaces the whole value or leaves it as it was. The target starts as a different
// unit in both halves, so an untouched or partly filled record would show.
TEST(RawForms, ReadRestoresTheFieldsAndAFailedReadChangesNothing) {
    Unit source(5, PrefixMilli);
    std::vector<uint8_t> bytes = written(*std::make_shared<UnitParam>(&source));
    Unit target = kUnitVolt;
    auto p = std::make_shared<UnitParam>(&target);
    StreamMem stream;
    stream.AttachVector(&bytes);
    ASSERT_TRUE(p->Read(stream));
    EXPECT_EQ(target, source);
    // The size comes from the bytes too and is not set to the usual 36.
    EXPECT_EQ(target.GetSize(), 0);

    // 20 of the 36 bytes end inside the text, after the type and prefix. Those fields could be
    // read, yet the target must not take them over.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 20);
    // Attaching another vector lets the same stream start over with the new bytes.
    stream.AttachVector(&cut);
    target = kUnitVolt;
    EXPECT_FALSE(p->Read(stream));
    EXPECT_EQ(target, kUnitVolt);

    std::vector<uint8_t> byte{7};  // any byte other than 0 reads as true
    bool flag = false;
    stream.AttachVector(&byte);
    ASSERT_TRUE(std::make_shared<OnOff>(&flag)->Read(stream));
    EXPECT_TRUE(flag);
}

// --- Exceptions and lists -----------------------------------------------------------------------

TEST(ParamExceptions, MessageFollowsALanguageLoadedAfterTheRaise) {
    // 0 lies below the lower bound of 1, so Validate raises.
    float v = 0.0f;
    // Declared outside the block so that a copy of the exception survives both the handler and the
    // parameter's own pointer.
    std::optional<Exceptions::MustBeGreaterOrEq> raised;
    {
        auto p = std::make_shared<ParamDstVelFmin>(
            &v, kFormat, FrequencyDisplayUnit{1.0, std::make_shared<const std::wstring>(L"Hz")},
            false, nullptr);
        try {
            p->Validate();
        } catch (const Exceptions::MustBeGreaterOrEq& e) {
            raised = e;
        }
    }
    ASSERT_TRUE(raised);  // the parameter list is gone, the exception keeps the parameter
    EXPECT_EQ(raised->GetMessage(), L"Vel fmin [Hz]: must be greater or equal to 1");
    EXPECT_TRUE(raised->IsError());
    // The label and the wording are looked up when the message is requested, not when the
    // exception is raised. The same object therefore answers in English above and in the
    // translation below.
    Translation label(param_text::TevraDlg::Velfmin(), L"v-fmin");
    Translation wording(param_text::Messages::MustBeGreaterOrEq(), L"mindestens");
    EXPECT_EQ(raised->GetMessage(), L"v-fmin [Hz]: mindestens 1");
    // A plain text exception counts as a notice, so a handler has to ask IsError before treating
    // it as a failure.
    EXPECT_FALSE(Exceptions::Text(L"Required length shortened!").IsError());
}

// Validation goes through the whole list and gathers one message per invalid parameter, in list
// order, instead of stopping at the first.
TEST(ParamLists, ValidationCollectsMessagesAndSymbolsFindShownParams) {
    // Only the first value is valid, so two messages are expected; they read alike because the
    // label does not depend on the value.
    int32_t a = 1, b = -1, c = -2;
    ParamList list = {std::make_shared<Signed>(&a), std::make_shared<Signed>(&b),
                      std::make_shared<Signed>(&c)};
    std::vector<std::wstring> messages;
    EXPECT_FALSE(validate_param_list(list, messages));
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"Signed: must be greater or equal to 0",
                                                   L"Signed: must be greater or equal to 0"}));

    float lower = 10.0f;
    ParamList band = {
        std::make_shared<ParamDstHighpass>(&lower, kFormat, param_test::kHzUnit, false, nullptr)};
    // The search returns the very pointer held in the list, or null if no symbol matches. Symbols
    // are compared with regard to case.
    EXPECT_EQ(find_param_by_symbol(band, L"Bmin"), band[0]);
    EXPECT_EQ(find_param_by_symbol(band, L"bmin"), nullptr);
}

// Each reserved character becomes one underscore, so the length stays the same. Blanks and dots
// are kept, and the name is changed in place, both wide and narrow.
TEST(FileNames, CleaningReplacesReservedCharacters) {
    std::wstring w = L"a/b:c*d?e\"f<g>h|i\\j";
    clean_file_name(w);
    EXPECT_EQ(w, L"a_b_c_d_e_f_g_h_i_j");
    std::string n = "plain name.txt";
    clean_file_name(n);
    EXPECT_EQ(n, "plain name.txt");
}

}  // namespace
