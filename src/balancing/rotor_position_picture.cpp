/*
 * Builds a rotor picture in steps that share painter_, the radii and the covered areas. Setup must
 * come first: it lays out the painter, derives the radii and loads the symbols; the step methods
 * then draw with these, and Finish closes the sequence. DrawTrialMarker fills covered_, which the
 * angle scale and the component numbers receive, so it has to run before them. The methods that
 * take a rectangle run a whole sequence; other callers may combine the steps themselves in the
 * same order.
 */
#include "balancing/rotor_position_picture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "balancing/balancing_drawing_style.h"
#include "core/phasor.h"
#include "system/app_paths.h"
#include "system/gui/rect_helpers.h"
#include "system/gui/text_measure.h"
#include "texts/balancing_texts.h"

namespace {

std::filesystem::path symbol_path(const wchar_t* name) {
    return std::filesystem::path(app_paths().balancer_pictures_dir) / name;
}

}  // namespace

// Sets a brush as well as a pen, so shapes drawn next are filled in the line colour. Methods that
// want outlines select the null brush afterwards and call this again at their end.
void RotorPositionPicture::SelectLineStyle(gfx::DrawContext& dc, int width) {
    dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, width, balancing_style::line_colour()));
    dc.SelectBrush(gfx::Brush::Create(balancing_style::line_colour()));
}

void RotorPositionPicture::Setup(gfx::DrawContext& dc, const gfx::Rect& rect, int rotation,
                                 bool flag) {
    // A Setup repeated on the context already held does not attach again, so the selection
    // remembered the first time is kept.
    if (keeper_.Context() != &dc)
        keeper_.Attach(dc);
    rect_ = rect;
    rotation_ = rotation;
    flag_ = flag;
    dc.FillRect(rect, *balancing_style::background_brush());
    select_font_if(dc, balancing_style::label_font());
    SelectLineStyle(dc, 1);
    dc.SetTextColor(balancing_style::line_colour());
    dc.SetBkColor(balancing_style::background());
    // Overrides the transparent mode that Attach sets: texts drawn from here on clear their own
    // ground in the background colour.
    dc.SetBkMode(gfx::BkMode::Opaque);

    angleTextWidth_ = max_angle_label_size(dc);
    lineHeight_ = text_height(dc);
    const gfx::FontPtr scale = balancing_style::scale_font();
    halfScaleHeight_ = (scale ? font_height(scale) : lineHeight_) / 2;

    painter_ = PolarPainter(balancing_style::skin());
    painter_.Layout(rect, 100.0, 0, angleTextWidth_, angleTextWidth_, 2 * lineHeight_,
                    angleTextWidth_ + lineHeight_, false);
    // Angles run clockwise for code 1 with the flag or code 0 without it; every other combination,
    // including other codes, runs the opposite way. The zero angle changes its sign together with
    // the direction.
    const bool clockwise = (rotation == 1 && flag) || (rotation == 0 && !flag);
    painter_.SetClockwise(clockwise);
    painter_.SetZeroAngle(clockwise ? -90.0 : 90.0);

    const int u = painter_.PlotRadius();
    // Keeps the symbol inside the rotor circle at every angle: half the diagonal of a square one
    // line high, rounded up, plus 2 pixels. A line height of 16 gives 12 + 2, so the radius is u -
    // 14.
    weightRadius_ = u - int(std::ceil(std::sqrt(2.0) * lineHeight_ / 2.0)) - 2;
    numberRadius_ = u + angleTextWidth_ / 2;
    // Dividing and multiplying by 2 in integers rounds down to an even radius: 100 + 31 gives 130.
    arrowRadius_ = (u + angleTextWidth_) / 2 * 2;
    symbolHalfSize_ = lineHeight_ / 2;
    covered_.clear();

    // Reloaded at every set-up: the program's pictures may be replaced while it runs.
    trialSymbol_ = gfx::VectorPicture();
    weightSymbol_ = gfx::VectorPicture();
    trialSymbol_.Load(symbol_path(L"mass-t.svg"));
    weightSymbol_.Load(symbol_path(L"mass.svg"));
}

void RotorPositionPicture::DrawRotor(gfx::DrawContext& dc) {
    SelectLineStyle(dc, 2);
    // Without the null brush the outer circle would be a solid disc in the line colour.
    dc.SelectBrush(gfx::Brush::Null());
    const int u = painter_.PlotRadius();
    painter_.DrawCircle(dc, u);
    painter_.DrawCircle(dc, u / 10);
    SelectLineStyle(dc, 1);
}

void RotorPositionPicture::DrawTrialMarker(gfx::DrawContext& dc, double trialAngle) {
    covered_.clear();
    const int u = painter_.PlotRadius();
    const int h = lineHeight_;
    // An angle that is NaN or infinite is drawn at 0, so it never reaches the pixel conversion.
    const double a = std::isfinite(trialAngle) ? trialAngle : 0.0;
    const gfx::Point tip = painter_.PointAtDegrees(u + 2, a);
    const gfx::Point base = painter_.PointAtDegrees(u + 2 + h, a);
    const double dx = base.x - tip.x, dy = base.y - tip.y;
    // The lower bound of 1 avoids a division by zero should tip and base fall on the same pixel.
    const double length = std::max(1.0, std::hypot(dx, dy));
    // (nx, ny) stands at right angles to the line from tip to base and is half a line height long.
    // With h = 16 and the base straight above the tip, dx = 0 and dy = -16 give (8, 0), so the
    // base is 16 wide.
    const int nx = int(std::lround(-dy / length * h / 2.0));
    const int ny = int(std::lround(dx / length * h / 2.0));
    const std::vector<gfx::Point> triangle = {tip, {base.x + nx, base.y + ny},
                                              {base.x - nx, base.y - ny}};
    SelectLineStyle(dc, 1);
    dc.Polygon(triangle);
    covered_.push_back(utils::bounding_rect(triangle));

    // The legend: a small downward triangle, ": " and the text, at the left.
    const gfx::TextMetrics metrics = dc.GetTextMetrics();
    // Ascent without the internal leading is about the height of a capital letter, so the triangle
    // matches the text beside it; at least 2 keeps it from collapsing.
    const int capital = std::max(2, metrics.ascent - metrics.internalLeading);
    const int left = rect_.left + h;
    const int baseline = painter_.Centre().y - (u + 2) - h;
    const std::vector<gfx::Point> legend = {{left, baseline - capital},
                                            {left + capital, baseline - capital},
                                            {left + capital / 2, baseline}};
    dc.Polygon(legend);
    const std::wstring text = L": " + texts::Balancer().TrialPosition;
    const gfx::Size size = measure_text(dc, text);
    // The text is aligned to the bottom of its box, so placing that bottom one descent below the
    // baseline puts the letters level with the triangle's point.
    const gfx::Point textAt{left + capital + 1, baseline + metrics.descent};
    const gfx::BkMode previousMode = dc.SetBkMode(gfx::BkMode::Transparent);
    const gfx::Rect textRect(textAt.x, textAt.y - size.cy, textAt.x + size.cx, textAt.y);
    dc.DrawText(text, textRect, gfx::DT_SINGLELINE | gfx::DT_BOTTOM | gfx::DT_NOPREFIX);
    dc.SetBkMode(previousMode);
    covered_.push_back(gfx::Rect(left, textRect.top, textRect.right, textRect.bottom));
}

void RotorPositionPicture::DrawAngleScale(gfx::DrawContext& dc) {
    painter_.DrawAngleLabels(dc, numberRadius_, 30, covered_);
}

void RotorPositionPicture::DrawComponents(gfx::DrawContext& dc, int count) {
    if (count < 1)
        return;
    // Set even when there are too many sectors to draw, because DrawComponentWeight still needs
    // the count to find a component's place.
    painter_.SetSectorCount(count);
    if (count > kMaxSectors) {
        DrawRotor(dc);
        return;
    }
    SelectLineStyle(dc, 2);
    dc.SelectBrush(gfx::Brush::Null());
    painter_.DrawSectors(dc, painter_.PlotRadius(), count);
    painter_.DrawCircle(dc, painter_.PlotRadius() / 10);
    SelectLineStyle(dc, 1);
}

void RotorPositionPicture::DrawComponentNumbers(gfx::DrawContext& dc, int count) {
    if (count < 1)
        return;
    painter_.SetSectorCount(count);
    // Numbers thin out as the count grows: the step is 1 up to 19 components, 2 from 20 and 3 from
    // 40.
    painter_.DrawSectorNumbers(dc, numberRadius_, count / 20 + 1, covered_);
}

void RotorPositionPicture::DrawRotationArrow(gfx::DrawContext& dc) {
    SelectLineStyle(dc, 1);
    painter_.DrawRotation(dc, arrowRadius_, rotation_);
}

void RotorPositionPicture::DrawWeight(gfx::DrawContext& dc, double angle) {
    SelectLineStyle(dc, 1);
    painter_.DrawSymbol(dc, weightRadius_, angle, &weightSymbol_, symbolHalfSize_);
}

void RotorPositionPicture::DrawComponentWeight(gfx::DrawContext& dc, int component) {
    SelectLineStyle(dc, 1);
    painter_.DrawSectorSymbol(dc, weightRadius_, component, &weightSymbol_, symbolHalfSize_);
}

void RotorPositionPicture::DrawArcMarking(gfx::DrawContext& dc, double angle) {
    // Read before anything else is drawn, while it still describes the weight symbol; this method
    // therefore has to follow DrawWeight directly.
    const gfx::Rect symbol = painter_.LastLabelRect();
    const int u = painter_.PlotRadius();
    const gfx::Colour red = balancing_style::arc_colour();
    dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 2, red));
    dc.SelectBrush(gfx::Brush::Null());
    painter_.DrawArc(dc, u, 0.0, angle);
    painter_.DrawRadialTick(dc, u, 0.0, halfScaleHeight_);
    painter_.DrawRadialTick(dc, u, angle, halfScaleHeight_);

    const std::wstring& text = texts::Balancer().ArcShortcut;
    double at = angle / 2;
    gfx::Rect box = painter_.LabelRectInside(dc, u, at, text);
    // The label starts in the middle of the arc and moves in steps of 5 degrees away from the
    // weight's end until it clears the symbol: for 90 degrees it tries 45, 40, 35 and so on. After
    // ten steps the last place is taken even if it still overlaps.
    for (int step = 0; step < 10 && box.Intersects(symbol); ++step) {
        at += angle > 0 ? -5.0 : 5.0;
        box = painter_.LabelRectInside(dc, u, at, text);
    }
    const gfx::Colour previousText = dc.SetTextColor(red);
    const gfx::BkMode previousMode = dc.SetBkMode(gfx::BkMode::Transparent);
    dc.DrawText(text, box, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousText);
    arcLabelRect_ = box;
}

void RotorPositionPicture::DrawSingleWeight(gfx::DrawContext& dc, const gfx::Rect& rect,
                                            double angle, int rotation, bool flag,
                                            double trialAngle, bool withArc) {
    Setup(dc, rect, rotation, flag);
    DrawTrialMarker(dc, trialAngle);
    DrawRotor(dc);
    DrawAngleScale(dc);
    DrawRotationArrow(dc);
    // Symbol and arc use the same normalised angle, so the arc ends at the weight.
    const double weight = r6600::normalize_angle(angle);
    DrawWeight(dc, weight);
    if (withArc)
        DrawArcMarking(dc, weight);
    Finish();
}

void RotorPositionPicture::DrawWeightList(gfx::DrawContext& dc, const gfx::Rect& rect,
                                          const std::vector<double>& angles, int rotation,
                                          bool flag) {
    // Without a trial marker covered_ stays empty, as Setup leaves it, so the scale has no area to
    // avoid. An empty list gives the rotor, scale and arrow alone.
    Setup(dc, rect, rotation, flag);
    DrawRotor(dc);
    DrawAngleScale(dc);
    DrawRotationArrow(dc);
    for (double a : angles)
        DrawWeight(dc, a);
    Finish();
}

void RotorPositionPicture::DrawTwoWeights(gfx::DrawContext& dc, const gfx::Rect& rect,
                                          double angle1, double angle2, int rotation, bool flag,
                                          double trialAngle) {
    Setup(dc, rect, rotation, flag);
    DrawTrialMarker(dc, trialAngle);
    DrawRotor(dc);
    DrawAngleScale(dc);
    DrawRotationArrow(dc);
    DrawWeight(dc, angle1);
    // Drawn last, so it lies on top where the two symbols overlap.
    DrawWeight(dc, angle2);
    Finish();
}

void RotorPositionPicture::DrawComponentWeights(gfx::DrawContext& dc, const gfx::Rect& rect,
                                                int count, int component1, int component2,
                                                int rotation, bool flag, double trialAngle) {
    Setup(dc, rect, rotation, flag);
    DrawTrialMarker(dc, trialAngle);
    // Has to precede the component weights, which are placed by the sector count set here. A count
    // below 1 draws neither sectors nor numbers.
    DrawComponents(dc, count);
    DrawComponentNumbers(dc, count);
    DrawRotationArrow(dc);
    DrawComponentWeight(dc, component1);
    DrawComponentWeight(dc, component2);
    Finish();
}
