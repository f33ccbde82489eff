/*
 * Converts one quantity between a from row and six result rows, with the unit lists following the
 * chosen type. The from row is the hub: a typed result is first converted back into it, and the
 * other results are then filled from it. The table in choices remembers the units of each type;
 * ShowType stores the old type's units there before it puts up the new ones, and the destructor
 * stores the last shown type before writing the file. Loading merges the file over built-in
 * defaults, so a file may cover just some types.
 */
#include "calculator/pages/units_layer.h"

#include <json/json.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>

#include "core/json_file.h"
#include "core/log_sink.h"
#include "core/si_prefix.h"
#include "platform/code_page.h"
#include "storage/safe_save.h"
#include "system/app_paths.h"
#include "system/ret_errors.h"
#include "system/utils_error.h"
#include "texts/bearing_texts.h"
#include "texts/enum_setting_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/grid_layout.h"
#include "widgets/smart_unit_entry.h"

namespace {

using r6600::Unit;

constexpr wchar_t kReadError[] = L"Units Converter: Error while reading units";
constexpr wchar_t kWriteError[] = L"Units Converter: Error while writing units";
// Ties the number of result units kept from the file to the rows that can show them.
constexpr int kMaxStoredResults = UnitsLayer::kResultRows;

// The unit types the page offers, in their order.
constexpr std::array<r6600::UnitTypeIdEnum, 14> kShownTypes{2,  3,  4,  7,  8,  9,  10,
                                                            11, 12, 14, 16, 17, 19, 22};

Unit unit(int id, int prefix = r6600::kNoPrefix) {
    return Unit(id, prefix);
}

std::wstring type_text(const r6600::UnitTypeIdEnum& type) {
    std::wstring out;
    quantity_name_text(out, &type);
    return out;
}

// The decimal integer a member name starts with, or false.
bool type_of_member(const std::string& name, int& type) {
    // A leading digit is demanded because strtol alone would also take blanks and a sign: "7abc"
    // gives 7, while "-3" and "x7" are refused. The cast keeps isdigit defined for bytes above
    // 127.
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    // strtol leaves errno alone on success, so a stale ERANGE would make the test below refuse a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(name.c_str(), &end, 10);
    // ERANGE catches an overflow of long; the INT_MAX test matters where long is wider than int,
    // as 3000000000 fits 64 bits but not an int.
    if (end == name.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    type = int(value);
    return true;
}

}  // namespace

// A callback of one result row or swap button.
class UnitsLayer::RowAction final : public Ftion {
  public:
    // Invoke takes no argument, so the row index is bound here together with the method to call.
    RowAction(UnitsLayer& page, void (UnitsLayer::*method)(int), int k)
        : page_(page), method_(method), k_(k) {}
    void Invoke() override { (page_.*method_)(k_); }

  private:
    UnitsLayer& page_;
    void (UnitsLayer::*method_)(int);
    int k_;
};

UnitsLayer::UnitsLayer() {
    LoadUnitsFile();
}

// StoreChoice reads the units from the rows, so it comes before both the write and DestroyWindow.
// If ShowType never ran, currentType is still 0 and the loaded table is written back unchanged.
// The window goes here, while the rows and actions its callbacks use still exist.
UnitsLayer::~UnitsLayer() {
    StoreChoice();
    SaveUnitsFile();
    if (IsWindow())
        DestroyWindow();
}

UnitsLayer::ChoiceTable UnitsLayer::DefaultChoices() {
    using namespace r6600;
    // Each entry holds the type, the from unit and the list of result units. Types 5, 6, 13, 18
    // and 20 have defaults but are not in kShownTypes; type 22 is offered without a default, so
    // ShowType adds its entry when neither the file nor an earlier visit has one.
    return {
        {2, {unit(2, PrefixMicro), {unit(4)}}},
        {3, {unit(5, PrefixMilli), {unit(6)}}},
        {4, {unit(7), {unit(8)}}},
        {5, {unit(10), {unit(27)}}},
        {6, {unit(12, PrefixMilli), {unit(12)}}},
        {7, {unit(13), {unit(14)}}},
        {8, {unit(18, PrefixKilo), {unit(26)}}},
        {9, {unit(19), {unit(33)}}},
        {10, {unit(20), {unit(30)}}},
        {11, {unit(21), {unit(108)}}},
        {12, {unit(22), {unit(91)}}},
        {13, {unit(23, PrefixMilli), {unit(23)}}},
        {14, {unit(31), {unit(41)}}},
        {16, {unit(79), {unit(86)}}},
        {17, {unit(55), {unit(63)}}},
        {18, {unit(0), {unit(8)}}},
        {19, {unit(88), {unit(90)}}},
        {20, {unit(99), {unit(103)}}},
    };
}

// A separator is added only where needed: "data" and "data/" both give "data/units", and an empty
// directory gives the relative name "units".
std::wstring UnitsLayer::UnitsPath() {
    std::wstring dir = app_paths().data_dir;
    if (!dir.empty() && dir.back() != L'/')
        dir += L'/';
    return dir + L"units";
}

void UnitsLayer::LoadUnits(const Json::Value& document, ChoiceTable& table) {
    if (!document.isObject())
        return;
    for (const std::string& name : document.getMemberNames()) {
        int type = 0;
        if (!type_of_member(name, type)) {
            utils::log_line(L"Units Converter: skipped the member \"" + platform::from_utf8(name) +
                            L"\"");
            continue;
        }
        const Json::Value& member = document[name];
        // An existing entry is kept and only overwritten by the parts the file holds; a type new
        // to the table starts with Unit(0, 0) and no results. "7" and "07" both reach entry 7, and
        // the one visited later wins.
        UnitChoice& choice = table.try_emplace(type, UnitChoice{Unit(0, 0), {}}).first->second;
        if (!member.isObject())
            continue;
        if (member.isMember("from"))
            choice.from.ReadJson(member["from"]);
        if (member.isMember("to")) {
            // A present "to" replaces the whole list instead of extending it, so one that is not
            // an array leaves the type without result units.
            choice.to.clear();
            const Json::Value& to = member["to"];
            if (to.isArray()) {
                for (const Json::Value& u : to) {
                    // Only six result rows exist.
                    if (choice.to.size() == size_t(kMaxStoredResults))
                        break;
                    Unit read;
                    read.ReadJson(u);
                    choice.to.push_back(read);
                }
            }
        }
    }
}

// Writes every entry of the table, also types the page does not offer, so their choices survive a
// load and save. Type 7 becomes the member "7" with a "from" node and a "to" array.
void UnitsLayer::SaveUnits(const ChoiceTable& table, Json::Value& document) {
    document = Json::Value(Json::objectValue);
    for (const auto& [type, choice] : table) {
        Json::Value& member = document[std::to_string(type)];
        choice.from.WriteJson(member["from"]);
        Json::Value& to = member["to"];
        to = Json::Value(Json::arrayValue);
        for (const Unit& u : choice.to) {
            Json::Value node;
            u.WriteJson(node);
            to.append(node);
        }
    }
}

void UnitsLayer::LoadUnitsFile() {
    choices = DefaultChoices();
    try {
        Json::Value document;
        utils::read_json_file_or_throw(UnitsPath(), document, false);
        // Merging into a copy keeps the defaults whole if LoadUnits throws halfway through the
        // document.
        ChoiceTable merged = choices;
        LoadUnits(document, merged);
        choices = std::move(merged);
    } catch (const utils::UtilsError& e) {
        utils::UtilsError::Wrap(kReadError, kReadError, e).Show();
    } catch (const std::exception&) {
        utils::UtilsError(kReadError, kReadError).Show();
    }
}

// Runs inside the destructor, where an escaping exception would end the program; that is why the
// last handler swallows whatever the others do not take. A user abort is shown as it is, without
// the write error around it.
void UnitsLayer::SaveUnitsFile() {
    try {
        Json::Value document;
        SaveUnits(choices, document);
        const r6600::Ret result =
            r6600::save_file_replacing(UnitsPath(), r6600::json_file_text(document));
        utils::throw_if_failed(result);
    } catch (const utils::UtilsErrorUserAbort& e) {
        e.Show();
    } catch (const utils::UtilsError& e) {
        utils::UtilsError::Wrap(kWriteError, kWriteError, e).Show();
    } catch (...) {
    }
}

int UnitsLayer::OnCreate() {
    if (CalculatorLayer::OnCreate() == -1)
        return -1;
    const texts::CalculatorSection& t = texts::Calculator();
    // Seven columns by sixteen rows: the from value and unit use columns 0 and 1, the swap button
    // 3, the results 5 and 6. Result k has its label in row 4 + 2k and its value in row 5 + 2k, so
    // k = 5 ends in row 15, the last one.
    GridLayout grid(
        GridLayout::MakeWeightedPositions(100, 3, 3, {2, 1.5f, 0.5f, 1, 0.5f, 2, 1.5f}, 7),
        GridLayout::MakePositions(100, 0, 3, 16));
    auto place = [this](ui::Window& w, const PercentRect& r) { layout.Set(&w, r, 15); };
    const gfx::Rect none;

    title.Create(this, none, page_display_style(false, gfx::DT_CENTER), t.UnitsConverter);
    place(title, grid.Range(0, 0, 7, 1));
    typeSelector.Create(this, none, page_display_style(true, gfx::DT_LEFT), L"");
    typeSelector.SetOptions(kShownTypes.data(), int(kShownTypes.size()));
    typeSelector.SetFormatters(type_text);
    typeSelector.SetOnChanged([this] { OnTypeChanged(); });
    place(typeSelector, grid.Range(0, 2, 4, 3));

    fromLabel.Create(this, none, page_display_style(false, gfx::DT_LEFT), t.From);
    place(fromLabel, grid.Cell(0, 4));
    fromRow.Create(this, none, none, page_display_style(true, gfx::DT_LEFT),
                   page_display_style(true, gfx::DT_LEFT), t.From, r6600::kUnitEmpty, &fromChanged,
                   &fromChanged);
    place(fromRow.number, grid.Cell(0, 5));
    place(fromRow.unit, grid.Cell(1, 5));

    for (int k = 0; k < kResultRows; ++k) {
        const size_t i = size_t(k);
        const std::wstring label = k == 0 ? std::wstring(t.To) : std::wstring();
        resultLabels[i].Create(this, none, page_display_style(false, gfx::DT_LEFT), label);
        place(resultLabels[i], grid.Cell(5, size_t(4 + 2 * k)));
        // Two actions are added per row, one for typing and one for the swap button. The widgets
        // get raw pointers, which stay valid while the vector grows because each action is a
        // separate heap object.
        rowActions.push_back(
            std::make_unique<RowAction>(*this, &UnitsLayer::RecomputeFromResult, k));
        Ftion* valueChanged = rowActions.back().get();
        // A typed value goes through the from row first, while the second callback, shared with
        // the from row, refills the results from it.
        resultRows[i].Create(this, none, none, page_display_style(true, gfx::DT_LEFT),
                             page_display_style(true, gfx::DT_LEFT), label, r6600::kUnitEmpty,
                             valueChanged, &fromChanged);
        place(resultRows[i].number, grid.Cell(5, size_t(5 + 2 * k)));
        place(resultRows[i].unit, grid.Cell(6, size_t(5 + 2 * k)));
        rowActions.push_back(std::make_unique<RowAction>(*this, &UnitsLayer::SwapUnits, k));
        smart::DisplayStyle swapStyle = page_display_style(false, gfx::DT_CENTER);
        swapStyle.tappable = true;
        swapButtons[i].Create(this, none, swapStyle, L"\u21C4");
        swapButtons[i].SetNotifier(rowActions.back().get());
        place(swapButtons[i], grid.Cell(3, size_t(5 + 2 * k)));
    }

    typeSelector.SetValue(kShownTypes[0]);
    ShowType();
    return 0;
}

void UnitsLayer::OnTypeChanged() {
    ShowType();
    FitDisplayFonts();
}

// Switches the page to the selected type. The order matters: StoreChoice files the rows' units
// under currentType, so it must run before the unit lists are emptied and before currentType
// changes. On the first call currentType is 0 and there is nothing to store.
void UnitsLayer::ShowType() {
    fromRow.Clear();
    for (auto& row : resultRows)
        row.Clear();
    if (currentType != 0)
        StoreChoice();
    fromRow.unit.SetOptions(nullptr, 0);
    for (auto& row : resultRows)
        row.unit.SetOptions(nullptr, 0);

    currentType = typeSelector.Value();
    fromUnits.clear();
    r6600::unit_list(fromUnits, currentType, r6600::SystemNeutral);
    // A type without units leaves all seven unit lists empty.
    if (fromUnits.empty())
        return;
    resultUnits = fromUnits;
    // Only result rows may be blank, so the empty unit is offered to them and not to the from row.
    resultUnits.push_back(r6600::kUnitEmpty);
    fromRow.unit.SetOptions(fromUnits.data(), int(fromUnits.size()));
    for (auto& row : resultRows)
        row.unit.SetOptions(resultUnits.data(), int(resultUnits.size()));

    const UnitChoice& choice =
        choices.try_emplace(currentType, UnitChoice{Unit(0, 0), {}}).first->second;
    fromRow.SetUnit(choice.from);
    // Rows beyond the stored list are blank: a default with one result unit fills row 0 and leaves
    // rows 1 to 5 empty.
    for (size_t k = 0; k < resultRows.size(); ++k)
        resultRows[k].SetUnit(k < choice.to.size() && k < size_t(kMaxStoredResults)
                                  ? choice.to[k]
                                  : r6600::kUnitEmpty);
}

// Stores all six result units, blanks included, so each keeps its row when the type is shown
// again.
void UnitsLayer::StoreChoice() {
    if (currentType == 0)
        return;
    UnitChoice& choice = choices[currentType];
    choice.from = fromRow.Unit();
    choice.to.clear();
    for (const auto& row : resultRows)
        choice.to.push_back(row.Unit());
}

void UnitsLayer::RecomputeResults() {
    for (auto& row : resultRows)
        smart::ValueEntry<double>::CopyTo(fromRow, row);
}

// For k = 2 the from row is set from row 2, then rows 0, 1, 3, 4 and 5 from the from row. Row k is
// left out so that the number being typed is not rewritten.
void UnitsLayer::RecomputeFromResult(int k) {
    smart::ValueEntry<double>::CopyTo(resultRows[size_t(k)], fromRow);
    for (int j = 0; j < kResultRows; ++j) {
        if (j != k)
            smart::ValueEntry<double>::CopyTo(fromRow, resultRows[size_t(j)]);
    }
}

// Exchanges the units of the from row and row k, then refills every result from the from row, as
// the other rows depend on its unit too.
void UnitsLayer::SwapUnits(int k) {
    const Unit from = fromRow.Unit();
    fromRow.SetUnit(resultRows[size_t(k)].Unit());
    resultRows[size_t(k)].SetUnit(from);
    RecomputeResults();
    FitDisplayFonts();
}
