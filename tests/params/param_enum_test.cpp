// The enumerated parameters and the value tables they draw from.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "core/param_texts.h"
#include "param_test_util.h"
#include "params/param_dst_enum.h"
#include "params/param_tables.h"

namespace {

using namespace r6600;
using param_test::message_of;
using param_test::Translation;

// A test enumeration over the spectral-window tables.
enum TestWindow : int32_t {};

// Takes its item texts from a vector, the form ParamDstEnum expects; IntervalParam below is the
// counterpart with a map. The codes and names come from the shared tables, so the expected texts
// in these tests change with them.
class WindowParam : public ParamDstEnum<TestWindow> {
  public:
    // The parameter works on the caller's variable through this pointer. A test can change the
    // variable directly and the parameter sees it, but the variable must outlive the parameter.
    explicit WindowParam(TestWindow* value) : ParamDstEnum<TestWindow>(value) {}
    std::wstring GetLabel() const override { return L"Window"; }
    TestWindow GetDefault() const override { return TestWindow{0}; }
    const std::vector<TestWindow>& GetAllowedValues() const override {
        return param_table::spec_window_codes<TestWindow>();
    }
    const std::vector<const LocalText*>& GetItemTexts() const override {
        return param_table::spec_window_names();
    }
};

// Over the density-interval map.
class IntervalParam : public ParamDstEnum3<DensityInterval> {
  public:
    explicit IntervalParam(DensityInterval* value) : ParamDstEnum3<DensityInterval>(value) {}
    std::wstring GetLabel() const override { return L"Interval"; }
    DensityInterval GetDefault() const override { return DensityOctave; }
    const std::vector<DensityInterval>& GetAllowedValues() const override {
        return param_table::density_interval_codes();
    }
    // The texts are looked up by value, so the codes need not be consecutive or start at 0.
    const std::map<DensityInterval, const LocalText*>& GetItemTextMap() const override {
        return param_table::density_interval_names();
    }
};

// Renders a choice list through the parameter, because a choice holds a value and the parameter
// knows its text.
std::vector<std::wstring> texts_of(const Param& p, const VariableList& choices) {
    std::vector<std::wstring> out;
    for (const auto& c : choices)
        out.push_back(p.ToText(*c));
    return out;
}

// An invalid held code is reported by Validate but not hidden: it is appended to the choices, so a
// selection list can still show the current state.
TEST(EnumParam, CodeOutsideTheItemsShowsUndefAndStaysSelectable) {
    TestWindow w{7};
    auto p = std::make_shared<WindowParam>(&w);
    EXPECT_EQ(p->GetValueText(), L"undef");
    // As an unsigned number -1 becomes 4294967295, far beyond the last item, so one upper bound
    // check covers negative codes too.
    EXPECT_EQ(p->ToText(TestWindow{-1}), L"undef");  // compared as unsigned
    EXPECT_THROW(p->Validate(), Exceptions::InvalidValue);
    EXPECT_EQ(texts_of(*p, p->GetChoices()),
              (std::vector<std::wstring>{L"hanning", L"rectangular", L"transient", L"exponential",
                                         L"flat top", L"undef"}));
    // The extra choice carries the held code 7 itself and not just the text.
    EXPECT_TRUE(p->Equals(*p->GetChoices().back()));

    w = TestWindow{2};
    // With a valid code the extra choice disappears, as the list is built from the current value
    // on each call.
    EXPECT_EQ(p->GetChoices().size(), 5u);
    p->Repair();  // valid: unchanged
    EXPECT_EQ(w, 2);
}

// The settings text is the number, not the name, so it does not depend on the language.
TEST(EnumParam, SettingsFileTextIsTheDecimalCode) {
    TestWindow w{3};
    auto p = std::make_shared<WindowParam>(&w);
    EXPECT_EQ(p->GetConfigText(), L"3");

    w = TestWindow{0};
    // 7 is a readable number and fails only as a value, which gives the parameter's own exception.
    EXPECT_EQ(*message_of<Exceptions::InvalidValue>([&] { p->SetConfigText(L"7"); }),
              L"Window: invalid value");
    // Text that is no unsigned 32-bit number raises the standard library's exceptions instead.
    // Code that loads settings has to expect both kinds.
    EXPECT_THROW(p->SetConfigText(L"-1"), std::out_of_range);
    EXPECT_THROW(p->SetConfigText(L"4294967296"), std::out_of_range);
    EXPECT_THROW(p->SetConfigText(L"abc"), std::invalid_argument);
    // None of the refused texts has touched the variable.
    EXPECT_EQ(w, 0);
    // Blanks around the number are accepted here, unlike around an item name.
    p->SetConfigText(L" 4 ");
    EXPECT_EQ(w, 4);
}

// While a translation is loaded, both the translated and the English text are understood. Upper
// and lower case and trailing blanks count.
TEST(EnumParam, TextMatchesTheTranslationAndTheEnglishNameExactly) {
    TestWindow w{1};
    auto p = std::make_shared<WindowParam>(&w);
    {
        // The translation holds for the lifetime of this object; after the block the English text
        // is back.
        Translation german(param_text::MeasDlg::WinHanning(), L"Hann-Fenster");
        EXPECT_EQ(p->FromText(L"Hann-Fenster"), 0);
        EXPECT_EQ(p->FromText(L"hanning"), 0);
        EXPECT_THROW(p->FromText(L"Hanning"), Exceptions::InvalidText);
        EXPECT_THROW(p->FromText(L"hanning "), Exceptions::InvalidText);
        EXPECT_EQ(p->ToText(TestWindow{0}), L"Hann-Fenster");
    }
    EXPECT_EQ(p->ToText(TestWindow{0}), L"hanning");
}

// The map variant shows an unknown code as undef as well, but does not append it to the choices: 5
// is held, yet only the two known intervals are listed.
TEST(EnumParam, MapItemsAndNoExtraChoice) {
    DensityInterval d = static_cast<DensityInterval>(5);
    auto p = std::make_shared<IntervalParam>(&d);
    EXPECT_EQ(p->GetValueText(), L"undef");
    EXPECT_EQ(texts_of(*p, p->GetChoices()), (std::vector<std::wstring>{L"octave", L"decade"}));
    EXPECT_EQ(p->FromText(L"decade"), DensityDecade);
    EXPECT_THROW(p->FromText(L"Decade"), Exceptions::InvalidText);
}

// Pins the sizes and both ends of the lists, since an entry added to or moved within an offered
// list shifts them.
TEST(ParamTables, AllowedDataTypesAreOrderedUnionsOfTheOfferedLists) {
    const auto& allowed = param_table::allowed_data_types();
    const std::vector<std::pair<int32_t, std::size_t>> sizes = {{1, 38}, {2, 36}, {4, 35}, {7, 38}};
    for (const auto& [context, size] : sizes)
        EXPECT_EQ(allowed.at(context).size(), size) << context;
    const std::vector<DataType>& one = allowed.at(1);
    EXPECT_EQ(std::vector<DataType>(one.begin(), one.begin() + 5),
              (std::vector<DataType>{DataTypeUlmexPoint, DataTypeQvmxSpec, DataTypeQvmxWideband,
                                     DataTypeQvmxDemodWideband, DataTypeTevra}));
    EXPECT_EQ(std::vector<DataType>(one.end() - 4, one.end()),
              (std::vector<DataType>{DataTypeDensity, DataTypeMinMax, DataTypeBinaryInput,
                                     DataTypeMcsa}));
    // For context 0 the union adds nothing to the offered list.
    EXPECT_EQ(allowed.at(0), param_table::offered_data_types().at(0));
    // Context 7 has allowed types but no default entry, so a lookup there must cope with a missing
    // key.
    EXPECT_EQ(param_table::default_data_types().count(7), 0u);
}

// Both name tables are indexed by the data type's number and must stay equally long. A number
// without a type of its own, such as 40, still needs an entry, or the names after it would move.
TEST(ParamTables, NameTablesAndTheirTexts) {
    const auto& names = param_table::data_type_names();
    const auto& shortNames = param_table::data_type_short_names();
    ASSERT_EQ(names.size(), 53u);
    ASSERT_EQ(shortNames.size(), 53u);
    EXPECT_EQ(*names[40]->Get(), L"undef");
    EXPECT_EQ(*shortNames[40]->Get(), L"undef");
    EXPECT_EQ(*shortNames[1]->Get(), L"");
    // The trailing blank belongs to the text.
    EXPECT_EQ(*shortNames[12]->Get(), L"g-demod ");
    EXPECT_EQ(*names[52]->Get(), L"Ulmex point");
    {
        // One constant serves the detections and the value types.
        Translation rms(param_text::MeasDlg::DetectRMS(), L"Effektivwert");
        EXPECT_EQ(*param_table::detection_names()[0]->Get(), L"Effektivwert");
        EXPECT_EQ(*param_table::value_type_names()[3]->Get(), L"Effektivwert");
    }
    EXPECT_EQ(param_table::sampling_rates().back(), 0.0f);
    EXPECT_EQ(param_table::record_sampling_rates().back(), 64);
    EXPECT_EQ(param_table::lines_by_selector().at(1).back(), 3276800u);
    // The last entries of the two tables belong together: 3276800 lines x 2.56 = 8388608 samples.
    EXPECT_EQ(param_table::samples_by_selector().at(1).back(), 8388608u);
    EXPECT_EQ(param_table::unit_groups().at(9).back().GetText(), L"ft");
}

}  // namespace
