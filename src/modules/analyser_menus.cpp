#include "modules/analyser_menus.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "system/display_text_helpers.h"
#include "texts/analyzer_texts.h"
#include "texts/button_texts.h"
#include "texts/common_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/menu_texts.h"
#include "texts/limits_texts.h"
#include "texts/number_texts.h"
#include "texts/status_texts.h"
#include "texts/unit_factors.h"

namespace {

using State = AnalyserMenuState;
using Content = AnalyserMenuState::Content;

// One row of a table: shown and enabled rules over the state.
struct Rule {
    int32_t id;
    std::wstring (*text)(const State&);
    bool (*shown)(const State&);
    bool (*enabled)(const State&);
};

bool always(const State&) {
    return true;
}

std::wstring one_line(std::wstring text) {
    utils::single_line_text_in_place(text);
    return text;
}

// Rules of the project list.
bool no_lock_rows(const State& s) {
    return s.listHasRows && !s.chosenLocked;
}
bool single_unlocked(const State& s) {
    return s.SingleChoice() && !s.chosenLocked;
}
bool clear_project_data(const State& s) {
    return s.chosenHoldData && !s.chosenLocked;
}
bool not_route(const State& s) {
    return !s.route;
}
bool single(const State& s) {
    return s.SingleChoice();
}
bool rows(const State& s) {
    return s.listHasRows;
}
bool none_checked(const State& s) {
    return !s.anyChecked;
}

const std::vector<Rule>& trend_list_rules() {
    static const std::vector<Rule> rules{
        {38, [](const State&) { return texts::Buttons().Delete; }, always, rows},
        {39, [](const State&) { return texts::MenuProject().Export; }, always, rows},
    };
    return rules;
}

const std::vector<Rule>& project_list_rules() {
    static const std::vector<Rule> rules{
        {1, [](const State&) { return texts::MenuProject().New; }, not_route, always},
        {5, [](const State&) { return texts::MenuProject().Copy; }, not_route, single},
        {6, [](const State&) { return texts::MenuProject().Rename; }, not_route, single_unlocked},
        {7, [](const State&) { return texts::MenuProject().Delete; }, always, no_lock_rows},
        {8, [](const State&) { return texts::MenuProject().ClearData; }, always,
         clear_project_data},
        {9, [](const State&) { return texts::MenuAnalyzer().ClearChecks; },
         [](const State& s) { return s.route; }, clear_project_data},
        {10, [](const State&) { return texts::MenuProject().Notices; }, always, single_unlocked},
        {11, [](const State&) { return texts::MenuProject().Export; }, always, no_lock_rows},
        {15, [](const State&) { return texts::MenuAnalyzer().ExportToRunup; },
         [](const State& s) { return s.analyser; }, no_lock_rows},
        {14, [](const State&) { return texts::MenuAnalyzer().ExportToAnalyzer; },
         [](const State& s) { return s.runup; }, no_lock_rows},
        {50, [](const State&) { return texts::MenuAnalyzer().Unlock; },
         [](const State& s) { return s.chosenLocked; }, none_checked},
        {49, [](const State&) { return texts::MenuAnalyzer().Lock; },
         [](const State& s) { return !s.chosenLocked && s.lockingAllowed; }, none_checked},
        {48, [](const State&) { return texts::MenuAnalyzer().ExportToOnline; }, always,
         [](const State& s) { return no_lock_rows(s) && !s.anyChecked; }},
    };
    return rules;
}

std::wstring enter_speed_text(const State& s) {
    return s.linearSpeed ? texts::MenuAnalyzer().EnterLinearSpeed
                         : texts::MenuAnalyzer().EnterSpeed;
}
std::wstring cancel_speed_text(const State& s) {
    return s.speedIsVelocity ? texts::MenuAnalyzer().CancelLinearSpeed
                             : texts::MenuAnalyzer().CancelSpeed;
}

const std::vector<Rule>& item_list_rules() {
    static const std::vector<Rule> rules{
        {16, [](const State&) { return texts::MenuMeas().NewBasic; },
         [](const State& s) { return !s.route && s.level == 2; }, always},
        {17, [](const State&) { return texts::MenuMeas().NewAdvanced; },
         [](const State& s) { return !s.route && s.level == 2; }, always},
        {15, [](const State&) { return texts::MenuProject().New; },
         [](const State& s) { return !s.route && s.level != 2; }, always},
        {20, [](const State&) { return texts::MenuProject().Copy; }, not_route, single},
        {18, [](const State&) { return texts::MenuMeas().Info; },
         [](const State& s) { return s.level == 2; }, rows},
        {19, [](const State&) { return texts::MenuMeas().Edit; },
         [](const State& s) { return !s.route && s.level == 2; }, rows},
        {21, [](const State&) { return texts::MenuProject().Rename; }, not_route, single},
        {22, [](const State&) { return texts::MenuProject().Delete; }, not_route, rows},
        {23, [](const State&) { return texts::MenuProject().ClearData; }, always,
         [](const State& s) { return s.chosenItemsHoldData; }},
        {25, [](const State&) { return texts::MenuProject().Notices; },
         [](const State& s) { return s.level < 2; }, single},
        {33, enter_speed_text, [](const State& s) { return s.level > 0; }, always},
        {34, cancel_speed_text, [](const State& s) { return s.level > 0 && s.hasSpeed; }, always},
        {27, [](const State&) { return one_line(texts::Buttons().ViewTrend); },
         [](const State& s) { return s.level > 0; },
         [](const State& s) { return s.SingleChoice() && s.selectedItemHoldsData; }},
        {28, [](const State&) { return one_line(texts::Buttons().ViewActual); },
         [](const State& s) { return s.level > 0; }, single},
        {26, [](const State&) { return texts::MenuAnalyzer().ExportToRunup; },
         [](const State& s) { return s.analyser && s.level == 1; }, rows},
    };
    return rules;
}

bool not_single_measurement(const State& s) {
    return !s.singleMeasurement;
}
bool history_with_records(const State& s) {
    return s.historyWithRecords;
}

const std::vector<Rule>& trend_page_rules() {
    static const std::vector<Rule> rules{
        {32, [](const State&) { return texts::MenuProject().Notices; }, always, always},
        {30, [](const State&) { return texts::MenuProject().ClearData; }, not_single_measurement,
         history_with_records},
        {31, [](const State&) { return texts::MenuProject().ClearLastData; }, always,
         history_with_records},
        {28, [](const State&) { return one_line(texts::Buttons().ViewActual); }, always, always},
        {27, [](const State&) { return one_line(texts::Buttons().ViewTrend); },
         [](const State& s) { return s.runup; }, always},
    };
    return rules;
}

const std::vector<Rule>& actual_page_rules() {
    static const std::vector<Rule> rules{
        {29, [](const State&) { return texts::MenuAnalyzer().SaveData; },
         [](const State& s) { return !s.runup; }, [](const State& s) { return s.unsavedData; }},
        {32, [](const State&) { return texts::MenuProject().Notices; }, always, always},
        {30, [](const State&) { return texts::MenuProject().ClearData; }, not_single_measurement,
         history_with_records},
        {33, enter_speed_text, always, always},
        {34, cancel_speed_text, [](const State& s) { return s.hasSpeed; }, always},
        {27, [](const State&) { return one_line(texts::Buttons().ViewTrend); }, always,
         [](const State& s) { return s.history; }},
    };
    return rules;
}

const std::vector<Rule>* set_menu_rules(Content content) {
    switch (content) {
        case Content::TrendList:
            return &trend_list_rules();
        case Content::ProjectList:
            return &project_list_rules();
        case Content::ItemList:
            return &item_list_rules();
        case Content::TrendPage:
            return &trend_page_rules();
        case Content::ActualPage:
            return &actual_page_rules();
        case Content::None:
            break;
    }
    return nullptr;
}

std::vector<AnalyserMenuRow> apply(const std::vector<Rule>& rules, const State& state,
                                   const HasMenuOperation& hasOperation) {
    std::vector<AnalyserMenuRow> out;
    for (const Rule& rule : rules) {
        if (!rule.shown(state) || (hasOperation && !hasOperation(rule.id)))
            continue;
        out.push_back({rule.id, rule.text(state), rule.enabled(state)});
    }
    return out;
}

bool selected(const State& s) {
    return s.graphSelected;
}
bool limits(const State& s) {
    return s.graphSelected && s.limitsPossible;
}

}  // namespace

std::vector<AnalyserMenuRow> analyser_set_menu_rows(const AnalyserMenuState& state,
                                                    const HasMenuOperation& hasOperation) {
    const std::vector<Rule>* rules = set_menu_rules(state.content);
    return rules != nullptr ? apply(*rules, state, hasOperation) : std::vector<AnalyserMenuRow>();
}

std::vector<AnalyserMenuRow> analyser_meas_menu_rows(const AnalyserMenuState& state,
                                                     const HasMenuOperation& hasOperation) {
    if (state.content != Content::ActualPage && state.content != Content::TrendPage)
        return {};
    std::vector<Rule> rules;
    const auto info = Rule{6, [](const State&) { return texts::MenuMeas().Info; }, always, selected};
    const auto edit = Rule{4, [](const State&) { return texts::MenuMeas().Edit; }, always, selected};
    const auto lim = Rule{17, [](const State&) { return texts::Limits().Limits; }, always, limits};
    if (state.content == Content::TrendPage || state.route) {
        rules = {info, lim};
    } else if (state.singleMeasurement) {
        rules = {info, edit, lim};
    } else {
        if (state.octave) {
            rules.push_back({1, [](const State&) { return texts::MenuProject().New; }, always, always});
        } else {
            rules.push_back(
                {2, [](const State&) { return texts::MenuMeas().NewBasic; }, always, always});
            rules.push_back(
                {1, [](const State&) { return texts::MenuMeas().NewAdvanced; }, always, always});
        }
        rules.push_back({3, [](const State&) { return texts::MenuMeas().Copy; }, always, selected});
        rules.push_back(info);
        rules.push_back(edit);
        rules.push_back(lim);
        rules.push_back(
            {5, [](const State&) { return texts::MenuMeas().Delete; }, always, selected});
    }
    if (state.recordGraph) {
        const auto recordRule = [](const State& s) { return s.graphSelected && s.recordFolderNotEmpty; };
        rules.push_back(
            {14, [](const State&) { return texts::MenuMeas().ExportToRecords; }, always, recordRule});
        rules.push_back({15,
                         [](const State&) {
                             return utils::to_next_generation_name(texts::MenuMeas().ExportToKT7_DISC);
                         },
                         always, recordRule});
    } else {
        rules.push_back({7, [](const State&) { return texts::MenuMeas().ExportToUff; }, always,
                         [](const State& s) { return s.graphSelected && s.canExportUff; }});
        rules.push_back({8, [](const State&) { return texts::MenuMeas().ExportToWav; }, always,
                         [](const State& s) { return s.graphSelected && s.canExportWav; }});
        rules.push_back({9, [](const State&) { return texts::MenuMeas().ExportToCsv; }, always,
                         [](const State& s) { return s.graphSelected && s.canExportCsv; }});
        rules.push_back({10, [](const State&) { return texts::MenuMeas().ExportToCsvAll; }, always,
                         [](const State& s) { return s.graphSelected && s.anyFlaggedCanExportCsv; }});
    }
    return apply(rules, state, hasOperation);
}

// --- Info line ---------------------------------------------------------------------------

std::wstring analyser_speed_text(const AnalyserSpeedFacts& f) {
    std::vector<std::wstring> pieces;
    const std::wstring undef = texts::MeasDlg().undef;
    // An undefined line speed goes with the diameter that follows it: ", " joins the two.
    bool lineSpeedUndefined = false;
    if (f.lineSpeedValid) {
        pieces.push_back(fmt::sprintf(L"LS: %s", f.lineSpeedText));
    } else if (f.needsSpeed && f.linearMode && f.speedHz <= 0.0 && f.hasPlaceOrDiameter) {
        pieces.push_back(fmt::sprintf(L"LS: %s", undef));
        lineSpeedUndefined = true;
    }
    if (f.diameterValid)
        pieces.push_back(fmt::sprintf(L"D: %s", f.diameterText));
    else if (f.linearMode)
        pieces.push_back(fmt::sprintf(L"D: %s", undef));
    if (f.speedHz > 0.0) {
        std::wstring speed =
            fmt::sprintf(L"%s: %s %s", texts::Common().Speed,
                         format_number_text(f.speedHz * SpeedUnitFactor(), 3, true, false, false,
                                            false),
                         SpeedUnitName());
        if (f.fromFaultSource)
            speed += L" (" + texts::MeasDlg().DataTypeTevra + L")";
        pieces.push_back(speed);
    } else if (f.needsSpeed && !f.linearMode) {
        pieces.push_back(fmt::sprintf(L"%s: %s", texts::Common().Speed, undef));
    }
    std::wstring out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            out += i == 1 && lineSpeedUndefined ? L", " : L"; ";
        out += pieces[i];
    }
    return out;
}

std::wstring analyser_info_field(AnalyserPageView view, const std::wstring& historyTime,
                                 const std::wstring& speedText) {
    switch (view) {
        case AnalyserPageView::Trend:
            return fmt::sprintf(L"%s - %s", texts::Analyzer().TrendHistory,
                                historyTime.empty() ? texts::Error().NoData : historyTime);
        case AnalyserPageView::Actual:
            return speedText.empty() ? texts::Analyzer().Actual
                                     : texts::Analyzer().Actual + L"; " + speedText;
        case AnalyserPageView::None:
            break;
    }
    return speedText;
}
