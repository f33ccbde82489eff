/*
 * Supplies the labels, settings keys, code lists and limits of the graph display settings. Labels
 * are fetched in the current language on each call, while keys are constants, so the two must not
 * be interchanged. Axis and line-style parameters take their codes and names from shared tables.
 * The cursor-line counts have no such list: a common base checks their range, and the classes
 * built on it add a label and a key.
 */
#include "params/param_dst_display.h"

#include <memory>

#include "core/param_texts.h"
#include "params/param_tables.h"

namespace r6600 {

namespace {

namespace graph = param_text::GraphPropertiesDlg;

// Stored values are filed under these texts, so changing one cuts the setting off from what was
// saved before.
constexpr wchar_t kKeyMetricX[] = L"metric x";
constexpr wchar_t kKeyMetricY[] = L"metric y";
constexpr wchar_t kKeyGraphLines[] = L"graph lines";
constexpr wchar_t kKeyHarmonicLines[] = L"harmonic lines";
constexpr wchar_t kKeySidebandLines[] = L"sideband lines";
constexpr wchar_t kKeyPeriodicLines[] = L"periodic lines";
constexpr wchar_t kKeyUsePeakList[] = L"use peak list";

constexpr uint32_t kMaxCursorLines = 1000;

}  // namespace

// --- Axes ---------------------------------------------------------------------------------------

const std::vector<const LocalText*>& ParamDstAxeMetrics::GetItemTexts() const {
    // Both axes share this name table although X allows fewer codes than Y, so its length cannot
    // be taken as the number of choices of an axis.
    return param_table::axe_metric_names();
}

std::wstring ParamDstAxeX::GetLabel() const {
    return *graph::AxeX().Get();
}

std::wstring ParamDstAxeX::GetConfigKey() const {
    return kKeyMetricX;
}

const std::vector<AxeMetrics>& ParamDstAxeX::GetAllowedValues() const {
    return param_table::axe_x_codes<AxeMetrics>();
}

std::wstring ParamDstAxeY::GetLabel() const {
    return *graph::AxeY().Get();
}

std::wstring ParamDstAxeY::GetConfigKey() const {
    return kKeyMetricY;
}

const std::vector<AxeMetrics>& ParamDstAxeY::GetAllowedValues() const {
    return param_table::axe_y_codes<AxeMetrics>();
}

// --- ParamDstGraphLines -------------------------------------------------------------------------

std::wstring ParamDstGraphLines::GetLabel() const {
    return *graph::GraphLines().Get();
}

std::wstring ParamDstGraphLines::GetConfigKey() const {
    return kKeyGraphLines;
}

const std::vector<GraphLines>& ParamDstGraphLines::GetAllowedValues() const {
    return param_table::graph_lines_codes<GraphLines>();
}

const std::vector<const LocalText*>& ParamDstGraphLines::GetItemTexts() const {
    return param_table::graph_lines_names();
}

// --- Cursor lines -------------------------------------------------------------------------------

VariableList ParamDstCursorLines::GetChoices() const {
    // A new object is made on each call, unlike the code lists above, which are shared by
    // reference.
    return {std::make_shared<VariableUser>()};
}

void ParamDstCursorLines::Validate(const uint32_t& v) const {
    // 1 and 1000 pass; 1001 fails here with "1000" as the limit in the message. Since the type is
    // unsigned, 0 is the only value left to refuse below the range. A typed "-1" does not get this
    // far, because FromText already answers it with InvalidText.
    if (v > kMaxCursorLines)
        throw Exceptions::MustBeLessOrEq(Self(), ToText(kMaxCursorLines));
    if (v == 0)
        throw Exceptions::MustBeGreater(Self(), ToText(0u));
}

// The three kinds of cursor line differ only in label and key; a limit changed in the base applies
// to all of them.
std::wstring ParamDstHarmonicLines::GetLabel() const {
    return *graph::HarmonicLines().Get();
}

std::wstring ParamDstHarmonicLines::GetConfigKey() const {
    return kKeyHarmonicLines;
}

std::wstring ParamDstSidebandLines::GetLabel() const {
    return *graph::SidebandLines().Get();
}

std::wstring ParamDstSidebandLines::GetConfigKey() const {
    return kKeySidebandLines;
}

std::wstring ParamDstPeriodicLines::GetLabel() const {
    return *graph::PeriodicLines().Get();
}

std::wstring ParamDstPeriodicLines::GetConfigKey() const {
    return kKeyPeriodicLines;
}

// --- ParamDstUsePeaksList -----------------------------------------------------------------------

std::wstring ParamDstUsePeaksList::GetLabel() const {
    // This text belongs to another section than the other labels, hence the full name in place of
    // the graph alias.
    return *param_text::GlobalDlg::PeakList().Get();
}

std::wstring ParamDstUsePeaksList::GetConfigKey() const {
    return kKeyUsePeakList;
}

}  // namespace r6600
