/*
 * Draws the total correction weight per plane as a rotor picture with a table below it. Draw first
 * measures the column widths and the line height and builds the unit texts, then DrawPlane uses
 * them for each plane, and DrawRow places one table line from them. These members and project_ are
 * therefore valid only once Draw has set them, and DrawPlane must not be called on its own.
 */
#include "balancing/correction_result_panel.h"

#include <algorithm>
#include <initializer_list>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "balancing/balancing_drawing_style.h"
#include "core/app_constants.h"
#include "storage/balancing_split.h"
#include "system/gui/text_measure.h"
#include "texts/balancing_texts.h"
#include "texts/common_texts.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "widgets/text_fitting.h"

// Takes the widest label of all result tables, not just of those shown here, so the columns do not
// shift with the content. Labels that carry a number are measured with sample digits after them,
// and the colon is added once because it follows whichever label is widest. The caller's font is
// selected again before returning.
int CorrectionResultPanel::LabelColumnWidth(gfx::DrawContext& dc) {
    const gfx::FontPtr previous = select_font_if(dc, balancing_style::label_font());
    const texts::BalancerSection& b = texts::Balancer();
    auto width = [&](const std::wstring& text) { return measure_text(dc, text).cx; };
    int widest = 0;
    for (const std::wstring* text : std::initializer_list<const std::wstring*>{&b.Ampl, &b.Phase, &b.Speed, &b.Effect, &b.InitQuality,
                                     &b.InitUnbalance, &b.ResQuality, &b.ResUnbalance})
        widest = std::max(widest, width(*text));
    for (const std::wstring* text : std::initializer_list<const std::wstring*>{&b.DFA, &b.DFP})
        widest = std::max(widest, width(*text) + width(L"8888"));
    for (const std::wstring* text : std::initializer_list<const std::wstring*>{&texts::Common().Mass, &b.Angle, &b.Component})
        widest = std::max(widest, width(*text) + width(L" 8"));
    widest += width(L":");
    dc.SelectFont(previous);
    return widest;
}

void CorrectionResultPanel::Draw(gfx::DrawContext& dc, const gfx::Rect& rect,
                                 const r6600::ProjectBalancer& project) {
    keeper_.Attach(dc);
    project_ = &project;
    dc.FillRect(rect, *balancing_style::background_brush());
    labelWidth_ = LabelColumnWidth(dc);
    select_font_if(dc, balancing_style::value_font());
    // The value column is as wide as a fixed sample in the value font, so it stays put whatever
    // the numbers are. The line height below is taken from the label font, which is why the font
    // changes between the two measurements.
    valueWidth_ = measure_text(dc, r6600::kBalancingSampleValue).cx;
    select_font_if(dc, balancing_style::label_font());
    lineHeight_ = text_height(dc);
    const r6600::Unit unit = project.GetSetup().massUnit;
    weightUnit_ = fmt::sprintf(L"[%s]", unit_text_copy(&unit));
    degreeUnit_ = fmt::sprintf(L"[%s]", r6600::kDegreeSign);

    if (project.GetPlaneCount() == 1) {
        DrawPlane(dc, rect, 0);
    } else {
        // With an odd width the right half gets the extra pixel: 401 splits into 200 and 201.
        const int middle = rect.left + rect.Width() / 2;
        DrawPlane(dc, gfx::Rect(rect.left, rect.top, middle, rect.bottom), 0);
        DrawPlane(dc, gfx::Rect(middle, rect.top, rect.right, rect.bottom), 1);
    }
    // Cleared so that no pointer to the caller's project is kept after the drawing.
    project_ = nullptr;
    keeper_.Restore();
}

void CorrectionResultPanel::DrawRow(gfx::DrawContext& dc, const gfx::Rect& rect, int top,
                                    const std::wstring& label, const std::wstring& value,
                                    const std::wstring& unit) {
    const int bottom = top + lineHeight_;
    const int labelLeft = rect.left + 5;
    const int valueLeft = labelLeft + labelWidth_;
    // With a rectangle starting at 0, labels 80 wide and values 60 wide, the label starts at 5,
    // the value at 85 and the unit at 150.
    const int unitLeft = valueLeft + valueWidth_ + 5;
    dc.SetTextColor(balancing_style::line_colour());
    draw_text_fitted(dc, label, gfx::Rect(labelLeft, top, valueLeft, bottom),
                     balancing_style::label_font(), gfx::DT_LEFT | gfx::DT_VCENTER);
    draw_text_fitted(dc, value, gfx::Rect(valueLeft, top, valueLeft + valueWidth_, bottom),
                     balancing_style::value_font(), gfx::DT_RIGHT | gfx::DT_VCENTER);
    if (!unit.empty()) {
        // In a rectangle too narrow for the unit column, std::max makes the box empty instead of
        // giving it a right edge left of its start.
        draw_text_fitted(dc, unit, gfx::Rect(unitLeft, top, std::max(unitLeft, rect.right), bottom),
                         balancing_style::unit_font(), gfx::DT_LEFT | gfx::DT_VCENTER);
    }
}

void CorrectionResultPanel::DrawPlane(gfx::DrawContext& dc, const gfx::Rect& rect, int plane) {
    const r6600::ProjectBalancer& project = *project_;
    const texts::BalancerSection& b = texts::Balancer();
    const std::wstring& mass = texts::Common().Mass;

    select_font_if(dc, balancing_style::caption_font());
    const int captionHeight = text_height(dc);
    dc.SetTextColor(balancing_style::line_colour());
    dc.SetBkMode(gfx::BkMode::Transparent);
    const std::wstring caption = fmt::sprintf(L"%s %d", b.Plane, plane + 1);
    dc.DrawText(caption,
                gfx::Rect(rect.left, rect.top + 5, rect.right, rect.top + 5 + captionHeight),
                gfx::DT_CENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);

    r6600::SplitResult total;
    project.TotalCorrectionWeight(plane, total);
    // Both start at zero so that they are defined even if the call leaves them alone.
    double trialMass = 0.0, trialAngle = 0.0;
    project.GetTrialWeight(plane, trialMass, trialAngle);

    const int h = lineHeight_;
    // The picture takes the height between the caption and five table lines. The tables use two or
    // four of these lines, so at least one stays free at the bottom.
    const gfx::Rect pictureRect(rect.left, rect.top + 5 + captionHeight, rect.right,
                                rect.bottom - 5 * h);
    const int rowsTop = pictureRect.bottom;
    const int rotation = project.RotationOf(plane);
    const bool flag = project.GetSetup().angleAgainstRotation != 0;
    const int count = project.ComponentCount(plane);

    // A weight is shown at its angle when there are fewer than three components or the split is
    // not of kind 2. Two components thus always give the angle and mass table, while twelve
    // components with kind 2 give the two component weights below.
    if (count < 3 || total.kind != 2) {
        picture_.DrawSingleWeight(dc, pictureRect, total.angle, rotation, flag, trialAngle, false);
        DrawRow(dc, rect, rowsTop, b.Angle + L":", format_phase(total.angle), degreeUnit_);
        DrawRow(dc, rect, rowsTop + h, mass + L":", format_value_trimmed(total.weight, false),
                weightUnit_);
        return;
    }

    picture_.Setup(dc, pictureRect, rotation, flag);
    // The marker comes before the numbers because it records the areas they are to keep clear of,
    // and DrawComponents comes before the weights because it sets the sector count they are placed
    // by.
    picture_.DrawTrialMarker(dc, trialAngle);
    picture_.DrawComponents(dc, count);
    picture_.DrawComponentNumbers(dc, count);
    picture_.DrawRotationArrow(dc);
    picture_.DrawComponentWeight(dc, total.component1);
    picture_.DrawComponentWeight(dc, total.component2);
    picture_.Finish();
    DrawRow(dc, rect, rowsTop, mass + L" 1:", format_value_trimmed(total.mass1, false),
            weightUnit_);
    // A component is a plain number; the empty unit makes DrawRow leave out the unit column.
    DrawRow(dc, rect, rowsTop + h, b.Component + L" 1:", format_int(total.component1),
            L"");
    DrawRow(dc, rect, rowsTop + 2 * h, mass + L" 2:", format_value_trimmed(total.mass2, false),
            weightUnit_);
    DrawRow(dc, rect, rowsTop + 3 * h, b.Component + L" 2:", format_int(total.component2),
            L"");
}
