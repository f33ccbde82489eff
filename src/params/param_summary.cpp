/*
 * Condenses a parameter list into one line of text. Build asks for the groups in a fixed order,
 * and append_group drops the empty ones and sets the separators. The group methods find their
 * parameters by symbol through FindParam and FindParams, which skip null and hidden entries, so
 * the joining code can dereference what it gets. The file-name form differs in the key separator,
 * the treatment of the unit group and a final cleaning.
 */
#include "params/param_summary.h"

#include "core/text_utils.h"
#include "params/file_name_cleaning.h"
#include "params/param_dst_filter_freq.h"
#include "params/param_dst_orders.h"
#include "params/param_list.h"
#include "params/param_tables.h"

namespace r6600 {

namespace {

// Appends a group: nothing for an empty one, the separator before any but the first.
void append_group(std::wstring& text, const std::wstring& group, const std::wstring& separator) {
    // Returning before the separator is added keeps a missing group from leaving two separators in
    // a row.
    if (group.empty())
        return;
    if (!text.empty())
        text += separator;
    text += group;
}

std::wstring join_values(const ParamList& params, const std::wstring& joiner) {
    std::wstring text;
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i > 0)
            text += joiner;
        text += params[i]->GetValueText();
    }
    return text;
}

}  // namespace

// Windows file names cannot contain a colon, hence the equals sign in that form; it keeps the key
// readable after the cleaning in Build.
ParamSummary::ParamSummary(const ParamList* params, bool forFileName)
    : params(params), forFileName(forFileName), keySeparator(forFileName ? L"=" : L":") {}

std::shared_ptr<Param> ParamSummary::FindParam(const std::wstring& symbol) const {
    return params != nullptr ? find_param_by_symbol(*params, symbol) : nullptr;
}

ParamList ParamSummary::FindParams(const std::wstring& symbol) const {
    ParamList found;
    if (params == nullptr)
        return found;
    for (const std::shared_ptr<Param>& param : *params)
        if (param && param->IsShown() && param->GetSymbol() == symbol)
            found.push_back(param);
    return found;
}

std::wstring ParamSummary::GroupText(const std::wstring& symbol, bool showSymbol, bool showUnit,
                                     const std::wstring& joiner) const {
    const ParamList found = FindParams(symbol);
    // Besides suppressing a lone symbol, this protects the back() call below, which is undefined
    // on an empty list.
    if (found.empty())
        return {};
    std::wstring text;
    if (showSymbol)
        text = symbol + keySeparator;
    text += join_values(found, joiner);
    // The unit is written once for the whole group, so two rates read like "FS:8192,4096Hz".
    if (showUnit)
        text += found.back()->GetUnitText();
    return text;
}

std::wstring ParamSummary::HeadGroup() const {
    std::wstring text;
    // The cast yields null when the first shown match is of another class; the order prefix is
    // then left out and later matches are not tried.
    if (const auto order =
            std::dynamic_pointer_cast<ParamDstOrder>(FindParam(param_table::kSymbolOrder)))
        text = order->GetValueText() + L"x ";
    text += join_values(FindParams(param_table::kSymbolType), L"-");
    text += join_values(FindParams(param_table::kSymbolDetect), L",");
    return text;
}

std::wstring ParamSummary::BandGroup() const {
    const auto lower = std::dynamic_pointer_cast<ParamDstFmin>(FindParam(param_table::kSymbolBmin));
    const auto upper = std::dynamic_pointer_cast<ParamDstFmax>(FindParam(param_table::kSymbolBmax));
    if (!lower && !upper)
        return {};
    // An edge of 0 counts as not set, so a lower edge of 0 with an upper edge of 1000 gives
    // "Bmax:1000Hz" rather than a band from 0.
    const bool lowerSet = lower && lower->GetValue() != 0.0f;
    const bool upperSet = upper && upper->GetValue() != 0.0f;
    const std::wstring band = param_table::kSymbolBand;
    // The upper edge's unit stands for both numbers.
    if (lowerSet && upperSet)
        return band + keySeparator + lower->GetValueText() + L"-" + upper->GetValueText() +
               upper->GetUnitText();
    if (lowerSet)
        return param_table::kSymbolBmin + keySeparator + lower->GetValueText() +
               lower->GetUnitText();
    if (upperSet)
        return param_table::kSymbolBmax + keySeparator + upper->GetValueText() +
               upper->GetUnitText();
    return band + keySeparator;
}

void ParamSummary::Build(std::wstring& out, const std::wstring& separator, bool withCounts,
                         bool withUnit) const {
    // Text is gathered in a local and assigned at the end, so earlier content of out is replaced,
    // not extended.
    std::wstring text;
    append_group(text, HeadGroup(), separator);
    append_group(text, GroupText(param_table::kSymbolChannel, true, false, L","), separator);
    append_group(text, GroupText(param_table::kSymbolQvmxFs, true, true, L","), separator);
    append_group(text, BandGroup(), separator);
    append_group(text, GroupText(param_table::kSymbolRange, true, true, L","), separator);
    append_group(text, GroupText(param_table::kSymbolFs, true, true, L","), separator);
    append_group(text, GroupText(param_table::kSymbolFrequency, true, true, L","), separator);
    if (withCounts) {
        const std::wstring counts = GroupText(param_table::kSymbolSamples, true, false, L",") +
                                    GroupText(param_table::kSymbolTriggers, true, false, L",") +
                                    GroupText(param_table::kSymbolLines, true, false, L",");
        append_group(text, counts, separator);
    }
    if (withUnit) {
        std::wstring unit = GroupText(param_table::kSymbolUnit, true, false, L",");
        // This must run before clean_file_name, which would turn the slash into a plain
        // underscore: "mm/s" is to become "mm_per_s", not "mm_s".
        if (forFileName)
            replace_all(unit, L"/", L"_per_");
        append_group(text, unit, separator);
    }
    // Runs over the joined text, so the caller's separator is cleaned as well.
    if (forFileName)
        clean_file_name(text);
    out = text;
}

}  // namespace r6600
