/*
 * Projects a wire model onto the screen, draws it in layers and moves a selection and a vertex
 * cursor over it. Mouse and camera calls change only the camera, from which ViewMatrix() builds
 * one transform for the whole picture. Navigation starts from the selected direction: its vertex
 * and the edges around it give the places the cursor can step to, and IsSelectable() filters them
 * by the display flags. Draw() changes none of this state; it records just the label rectangles.
 * Vertices are projected first, because the edges, arrows and cursor ring look their positions up
 * by id.
 */
#include "animation/wire_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/code_page.h"
#include "system/gui/drawing_helpers.h"
#include "system/gui/text_measure.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace zep {

namespace {

constexpr double kRadToDeg = 57.29577951308232;
// How far a label turned aside from its arrow stands off the arrow's tip, in pixels.
constexpr int kLabelShift = 4;
// Beyond this a coordinate is far outside any screen: texts there are left out rather than
// converted to integers.
constexpr double kTextLimit = 1e7;

bool text_drawable(double x, double y) {
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) < kTextLimit &&
           std::fabs(y) < kTextLimit;
}

// The id's screen position: the first vertex with the id fixes it; (0, 0) for none. The
// keys point into the model, which outlives the paint.
using PositionTable = std::unordered_map<std::string_view, std::pair<double, double>>;

// A failed lookup gives the client origin instead of an error, so an edge or direction naming an
// unknown vertex does not stop the drawing.
std::pair<double, double> position_of(const PositionTable& table, std::string_view id) {
    const auto it = table.find(id);
    return it == table.end() ? std::pair<double, double>{0.0, 0.0} : it->second;
}

// Whether the segment (x1, y1)-(x2, y2) passes through the rectangle (Liang-Barsky clip).
bool segment_crosses(double x1, double y1, double x2, double y2, const gfx::Rect& r) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - r.left, r.right - x1, y1 - r.top, r.bottom - y1};
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: there is no intersection to divide out, so the segment is either
        // wholly outside it (q < 0) or not limited by it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters through this side as t grows, a positive one that
        // it leaves.
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Text whose bottom-left corner is at (x, y), one unclipped line.
void text_bottom_left(gfx::DrawContext& dc, double x, double y, std::wstring_view text) {
    if (!text_drawable(x, y))
        return;
    // The alignment belongs to the context, so the previous one is put back for the texts drawn
    // after this.
    const unsigned align = dc.SetTextAlign(gfx::TA_LEFT | gfx::TA_BOTTOM);
    dc.TextOut(int(x), int(y), text);
    dc.SetTextAlign(align);
}

// The pixels of a filled dot of radius r (the null-pen ellipse of (X - r, Y - r, X + r,
// Y + r)) as runs relative to its centre, made once per paint and stamped with direct
// fills: thousands of dots per frame would otherwise each build a path.
class DotStamp {
  public:
    // Draws the dot once, white on black, and reads the mask back row by row. For r = 2 the mask
    // is 8 pixels wide with its centre at 4 and the ellipse spans 2 to 6, which leaves a margin of
    // two pixels on each side. The absolute value keeps the mask size positive for a negative
    // radius.
    explicit DotStamp(int r) {
        const int size = 2 * std::abs(r) + 4;
        const int c = size / 2;
        gfx::Image mask(size, size);
        mask.Fill(gfx::Colour(0, 0, 0));
        {
            // The context lives in its own block so that it is gone before the mask's pixels are
            // read.
            gfx::DrawContext dc(mask);
            dc.SelectPen(gfx::Pen::Null());
            dc.SelectBrush(gfx::Brush::Create(gfx::Colour(255, 255, 255)));
            dc.Ellipse(gfx::Rect(c - r, c - r, c + r, c + r));
        }
        for (int y = 0; y < size; ++y) {
            int x = 0;
            while (x < size) {
                while (x < size && mask.GetPixel(x, y) == gfx::Colour(0, 0, 0))
                    ++x;
                const int start = x;
                // Anything not pure black belongs to the dot. The run is half-open: x0 is its
                // first pixel and x1 the one after its last, as the fill rectangle in Draw()
                // expects.
                while (x < size && mask.GetPixel(x, y) != gfx::Colour(0, 0, 0))
                    ++x;
                if (x > start)
                    runs_.push_back({start - c, x - c, y - c});
            }
        }
    }
    // The dot at the centre truncated toward zero; nothing far outside any picture.
    void Draw(gfx::DrawContext& dc, double cx, double cy, gfx::Colour colour) const {
        if (!text_drawable(cx, cy))
            return;
        const int x = int(cx), y = int(cy);
        for (const Run& run : runs_)
            dc.FillSolidRect(gfx::Rect(x + run.x0, y + run.y, x + run.x1, y + run.y + 1), colour);
    }

  private:
    struct Run {
        int x0, x1, y;
    };
    std::vector<Run> runs_;
};

}  // namespace

gfx::FontPtr view_font() {
    const gfx::FontPtr& font = drawing_style().Fonts[style::FontNormal];
    return font ? font : gfx::Font::System();
}

int font_character_height(const gfx::FontPtr& font) {
    return font->Metrics().height;
}

WireView::WireView(const ViewCamera& defaults) : defaults_(defaults), camera_(defaults) {}

void WireView::Repaint() {
    if (!IsWindow())
        return;
    Invalidate(false);
    UpdateWindow();
}

gfx::Size WireView::ClientSize() const {
    // Without a window the stored size stands in, so WheelAt() gives usable results in a view that
    // was never created.
    return IsWindow() ? GetClientRect().GetSize() : stored_;
}

bool WireView::OnMouseWheel(const ui::Message& m) {
    // With a window the message carries a screen point, which has to be converted; without one the
    // point is taken as client coordinates already.
    WheelAt(IsWindow() ? ScreenToClient(m.point) : m.point, m.wheel_delta);
    return true;
}

void WireView::OnLButtonDown(const ui::Message& m) {
    // Holding the capture is also the sign that a drag is in progress: OnMouseMove() pans only
    // while this view has it, and moves outside the window still arrive.
    SetCapture();
    BeginDrag(m.point);
}

void WireView::OnLButtonUp(const ui::Message&) {
    if (GetCapture() == this)
        ReleaseCapture();
}

void WireView::OnMouseMove(const ui::Message& m) {
    if (GetCapture() == this)
        DragTo(m.point);
}

// --- Camera -----------------------------------------------------------------------------

void WireView::ResetCamera() {
    // Starting from the defaults discards every earlier pan, zoom and rotation, also when the
    // model brings no camera. Unlike Rotate(), Pan() and Zoom(), this does not repaint; the caller
    // has to.
    camera_ = defaults_;
    const Model& model = ViewedModel();
    if (model.has_camera) {
        camera_.azimuth = -model.camera_azimuth;
        camera_.elevation = model.camera_elevation;
        camera_.scale = model.camera_scale;
        camera_.shiftX = model.camera_shift_x;
        camera_.shiftY = model.camera_shift_y;
    }
}

void WireView::Rotate(double dAz, double dEl) {
    camera_.azimuth += dAz;
    camera_.elevation += dEl;
    Repaint();
}

void WireView::Pan(double dx, double dy) {
    camera_.shiftX += dx;
    camera_.shiftY += dy;
    Repaint();
}

void WireView::Zoom(double f) {
    camera_.scale *= f;
    // The shift is added after scaling, so it must grow by the same factor; otherwise a panned
    // model would slide relative to the window centre while zooming.
    camera_.shiftX *= f;
    camera_.shiftY *= f;
    Repaint();
}

void WireView::DragTo(gfx::Point p) {
    camera_.shiftX += p.x - lastDrag_.x;
    camera_.shiftY += p.y - lastDrag_.y;
    // Each move is measured from the previous point, not from the press, so the last point has to
    // advance or earlier distances would be added again.
    lastDrag_ = p;
    Repaint();
}

void WireView::WheelAt(gfx::Point client, int delta) {
    // Only the low 16 bits count, read as a signed number; a delta of zero zooms out.
    const double f = int16_t(delta) > 0 ? 1.2 : 0.8333333333333334;
    // The client centre in integer division, as the pointer is.
    const gfx::Size size = ClientSize();
    const double dx = client.x - size.cx / 2;
    const double dy = client.y - size.cy / 2;
    camera_.scale *= f;
    // Keeps the point under the pointer still. With the pointer 50 pixels right of the centre, a
    // shift of 10 and f = 1.2, the new shift is (10 - 50) * 1.2 + 50 = 2; the model point that lay
    // 40 scaled pixels out now lies 48 out, and 48 + 2 is 50 again. This relies on the client size
    // matching the stored size, on which ViewMatrix() centres.
    camera_.shiftX = (camera_.shiftX - dx) * f + dx;
    camera_.shiftY = (camera_.shiftY - dy) * f + dy;
    Repaint();
}

// --- Size and transform -----------------------------------------------------------------

Vec3 model_centroid(const Model& model) {
    Vec3 c;
    // Without this an empty model would divide by zero below and give a transform full of NaN.
    if (model.vertices.empty())
        return c;
    for (const ModelVertex& v : model.vertices) {
        c.x += v.x;
        c.y += v.y;
        c.z += v.z;
    }
    const double n = double(model.vertices.size());
    return {c.x / n, c.y / n, c.z / n};
}

double model_radius(const Model& model) {
    const Vec3 c = model_centroid(model);
    double r = 0.0;
    for (const ModelVertex& v : model.vertices) {
        const double d = std::sqrt((v.x - c.x) * (v.x - c.x) + (v.y - c.y) * (v.y - c.y) +
                                   (v.z - c.z) * (v.z - c.z));
        r = std::max(r, d);
    }
    return r;
}

Vec3 WireView::Centroid() const {
    return model_centroid(ViewedModel());
}

double WireView::Radius() const {
    return model_radius(ViewedModel());
}

// The factors apply from left to right. Moving the centroid to the origin first makes scaling and
// both rotations turn about it, and adding the shift last keeps panning in screen pixels whatever
// the scale or angle. The centroid is summed over all vertices on each call, so callers that
// transform many points should fetch the matrix once, as Draw() does.
Matrix4 WireView::ViewMatrix() const {
    const Vec3 c = Centroid();
    return Matrix4::Translation(-c.x, -c.y, -c.z) * Matrix4::Scaling(camera_.scale) *
           Matrix4::RotationZ(camera_.azimuth) * Matrix4::RotationX(camera_.elevation) *
           Matrix4::Translation(stored_.cx / 2.0 + camera_.shiftX,
                                stored_.cy / 2.0 + camera_.shiftY, 0.0);
}

// Since the shift is the last thing added, the remaining distance can be added to it directly.
// With a stored width of 200 and a shift of 10 the centroid is at x = 110; for a client width of
// 300 the shift becomes 10 + (150 - 110) = 50. Does not repaint.
void WireView::CentreCentroid(gfx::Size client) {
    const Vec3 p = ViewMatrix().Point(Centroid());
    camera_.shiftX += client.cx / 2.0 - p.x;
    camera_.shiftY += client.cy / 2.0 - p.y;
}

// Both angles are in radians: azim turns from the x axis towards y, elev rises from the xy plane
// towards z. The result has length 1 for all finite angles.
Vec3 WireView::UnitVector(const ModelDirection& dir) {
    return {std::cos(dir.azim) * std::cos(dir.elev), std::sin(dir.azim) * std::cos(dir.elev),
            std::sin(dir.elev)};
}

// --- Flags ------------------------------------------------------------------------------

void WireView::SetShowDirLabels(bool on) {
    showDirLabels_ = on;
    Repaint();
}

void WireView::SetShowDirs(bool on) {
    showDirs_ = on;
    Repaint();
}

void WireView::SetShowVertexLabels(bool on) {
    showVertexLabels_ = on;
    Repaint();
}

void WireView::SetHideMeasured(bool on) {
    // The selection is left alone even if the selected direction is now hidden as measured; Draw()
    // still shows it.
    hideMeasured_ = on;
    Repaint();
}

void WireView::SetBlinkUnmeasured(bool on) {
    blinkUnmeasured_ = on;
}

void WireView::SetMeasuredDirs(const std::set<int32_t>& ids) {
    measured_ = ids;
    Repaint();
}

void WireView::SetReferenceDir(int32_t id) {
    referenceDir_ = id;
    Repaint();
}

void WireView::SetVertexRadius(int pixels) {
    vertexRadius_ = pixels;
    Repaint();
}

void WireView::SetHighlightRadius(int pixels) {
    highlightRadius_ = pixels;
    Repaint();
}

// --- Navigation -------------------------------------------------------------------------

bool WireView::IsSelectable(int32_t id) const {
    return showDirs_ && !(hideMeasured_ && IsMeasured(id));
}

std::string WireView::VertexOfSelectedDir() const {
    for (const ModelDirection& d : ViewedModel().dirs)
        if (d.id == selectedDir_)
            return d.vert_id;
    return {};
}

bool WireView::CursorOffSelection() const {
    return cursor_ != VertexOfSelectedDir();
}

// Takes the first direction in model order without asking IsSelectable(), and does not repaint. Id
// 0 and an empty cursor are the state for a model without directions.
void WireView::SelectFirstDirection() {
    const auto& dirs = ViewedModel().dirs;
    selectedDir_ = dirs.empty() ? 0 : dirs.front().id;
    cursor_ = dirs.empty() ? std::string() : dirs.front().vert_id;
}

void WireView::ResetSelection() {
    selectedDir_ = 0;
    referenceDir_ = 0;
    cursor_.clear();
}

// Moves the selection and the cursor together, so after a success CursorOffSelection() is false.
// With duplicate ids the first direction in model order decides the vertex. Both stay as they were
// when the id is unknown or not selectable.
bool WireView::SelectDir(int32_t id) {
    if (!IsSelectable(id))
        return false;
    for (const ModelDirection& d : ViewedModel().dirs) {
        if (d.id == id) {
            selectedDir_ = id;
            cursor_ = d.vert_id;
            Repaint();
            return true;
        }
    }
    return false;
}

// Steps through the selectable directions on the selected direction's vertex in ascending id
// order, whatever their order in the model, and wraps at the ends. With ids 3, 7 and 9 and 9
// selected, next gives 3; with 3 selected, previous gives 9. If the selected one is itself hidden
// as measured, next starts at the smallest id and previous at the largest.
bool WireView::StepDir(bool next) {
    const std::string vertex = VertexOfSelectedDir();
    if (vertex.empty())
        return false;
    std::set<int32_t> ids;
    for (const ModelDirection& d : ViewedModel().dirs)
        if (d.vert_id == vertex && IsSelectable(d.id))
            ids.insert(d.id);
    if (ids.empty())
        return false;
    int32_t target;
    const auto it = ids.find(selectedDir_);
    if (next) {
        target = (it == ids.end() || std::next(it) == ids.end()) ? *ids.begin() : *std::next(it);
    } else {
        target = (it == ids.end() || it == ids.begin()) ? *ids.rbegin() : *std::prev(it);
    }
    return SelectDir(target);
}

bool WireView::NextDir() {
    return StepDir(true);
}

bool WireView::PreviousDir() {
    return StepDir(false);
}

bool WireView::HasSelectableDirection(const std::string& vertex) const {
    for (const ModelDirection& d : ViewedModel().dirs)
        if (d.vert_id == vertex && IsSelectable(d.id))
            return true;
    return false;
}

// The selected direction's vertex and its edge neighbours that own a selectable direction,
// in byte order.
std::vector<std::string> WireView::NeighbourCandidates() const {
    const std::string vertex = VertexOfSelectedDir();
    // The set sorts the ids and drops duplicates, so two edges between the same vertices give one
    // candidate. The selected vertex is a candidate too, which lets the cursor return to it.
    std::set<std::string> near{vertex};
    for (const ModelEdge& e : ViewedModel().edges) {
        if (e.a == vertex)
            near.insert(e.b);
        if (e.b == vertex)
            near.insert(e.a);
    }
    std::vector<std::string> out;
    for (const std::string& v : near)
        if (HasSelectableDirection(v))
            out.push_back(v);
    return out;
}

// Moves only the cursor. The candidates depend on the selected direction, not on the cursor, so
// repeated steps circle around one vertex until SelectDirAtCursor() makes the new place the
// selection. A cursor outside the candidates goes to the first or the last of them.
bool WireView::MoveCursor(bool next) {
    const std::vector<std::string> candidates = NeighbourCandidates();
    if (candidates.empty())
        return false;
    const auto it = std::find(candidates.begin(), candidates.end(), cursor_);
    if (next) {
        cursor_ = (it == candidates.end() || std::next(it) == candidates.end()) ? candidates.front()
                                                                                : *std::next(it);
    } else {
        cursor_ = (it == candidates.end() || it == candidates.begin()) ? candidates.back()
                                                                       : *std::prev(it);
    }
    Repaint();
    return true;
}

bool WireView::NextVertex() {
    return MoveCursor(true);
}

bool WireView::PreviousVertex() {
    return MoveCursor(false);
}

// Takes the first selectable direction in model order, which need not be the one with the smallest
// id that StepDir() would start from.
bool WireView::SelectDirAtCursor() {
    for (const ModelDirection& d : ViewedModel().dirs)
        if (d.vert_id == cursor_ && IsSelectable(d.id))
            return SelectDir(d.id);
    return false;
}

// Accepts any vertex that owns a direction, including one whose directions are all hidden as
// measured.
bool WireView::SetCursorVertex(const std::string& vertex) {
    for (const ModelDirection& d : ViewedModel().dirs) {
        if (d.vert_id == vertex) {
            cursor_ = vertex;
            Repaint();
            return true;
        }
    }
    return false;
}

// Searches outward for something left to measure: the selected vertex, then its neighbours in byte
// order, then the whole model in model order. If the current selection is still unmeasured it is
// kept and the answer is true, so repeated calls do not skip it.
bool WireView::SelectNextUnmeasured() {
    const auto& dirs = ViewedModel().dirs;
    if (!IsMeasured(selectedDir_))
        return true;
    auto first_unmeasured_on = [&](const std::string& vertex) -> const ModelDirection* {
        for (const ModelDirection& d : dirs)
            if (d.vert_id == vertex && !IsMeasured(d.id))
                return &d;
        return nullptr;
    };
    const ModelDirection* found = first_unmeasured_on(VertexOfSelectedDir());
    if (!found) {
        // The pointer is assigned inside the condition, so it is null again if no neighbour has an
        // unmeasured direction, and the search over the whole model follows.
        for (const std::string& v : NeighbourCandidates())
            if ((found = first_unmeasured_on(v)) != nullptr)
                break;
    }
    if (!found) {
        for (const ModelDirection& d : dirs)
            if (!IsMeasured(d.id)) {
                found = &d;
                break;
            }
    }
    if (!found)
        return false;
    // Can still fail: while directions are not shown nothing is selectable, and the selection
    // stays.
    return SelectDir(found->id);
}

// --- Drawing ----------------------------------------------------------------------------

WireView::Colours WireView::CurrentColours() {
    const auto& g = drawing_style().GraphColors;
    // The values are matched by position, so this order must follow the members of Colours, from
    // background to axes.
    return {g[0], g[28], g[29], g[30], g[31], g[32], g[33], g[34], g[35]};
}

void WireView::DrawArrow(gfx::DrawContext& dc, const ModelDirection& dir, double sx, double sy,
                         const Matrix4& view, const Colours& colours, const ArrowPens& pens,
                         const std::vector<ScreenSegment>& wires) const {
    const Vec3 d = view.Direction(UnitVector(dir));
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Dividing by the length in space removes the zoom, so an arrow is 30 pixels long when it lies
    // in the screen plane and shrinks towards a point as it turns to the viewer.
    const double tx = sx + 30.0 * (d.x / len), ty = sy + 30.0 * (d.y / len);
    const bool selected = dir.id == selectedDir_, measured = IsMeasured(dir.id);
    const gfx::Colour colour = selected   ? colours.selectedDirs
                               : measured ? colours.measuredDirs
                                          : colours.dirs;
    dc.SelectPen(selected ? pens.selected : measured ? pens.measured : pens.other);
    dc.LineD(sx, sy, tx, ty);
    if (!showDirLabels_ || !text_drawable(sx, sy) || !text_drawable(tx, ty))
        return;
    char text[16];
    // The longest text, the smallest 32-bit number with an R, takes 12 characters and the
    // terminator, so 16 are enough.
    std::snprintf(text, sizeof text, dir.id == referenceDir_ ? "%dR" : "%d", int(dir.id));
    const gfx::Point vertex{int(std::lround(sx)), int(std::lround(sy))};
    const gfx::Point tip{int(std::lround(tx)), int(std::lround(ty))};
    // Screen y grows downwards, so the y difference is reversed to get an angle counted
    // anticlockwise. A vertex at (100, 100) with its tip at (100, 70) gives 90 degrees.
    const double theta = std::atan2(double(vertex.y - tip.y), double(tip.x - vertex.x)) * kRadToDeg;
    // Beyond the tip, away from the vertex; where a wire runs through that place (an arrow
    // along a wire, as an axial direction along the shaft), the first side turned from it
    // that no wire crosses, else the place beyond the tip.
    const std::wstring label = platform::from_utf8(text);
    const gfx::Size size = measure_text(dc, label);
    static constexpr double kTurns[] = {0.0, 90.0, -90.0, 45.0, -45.0, 135.0, -135.0};
    // Serves as the fallback if wires cross all seven places; it is the same rectangle that the
    // first turn, 0, tries.
    gfx::Rect place = utils::text_rect_around_point(size, tip, float(theta + 180.0));
    for (const double turn : kTurns) {
        // A turned label stands a few pixels off the tip, towards its side, so that it
        // clears a wire through the tip.
        const double side = (theta + turn) / kRadToDeg;
        const int shift = turn == 0.0 ? 0 : kLabelShift;
        // The sine is subtracted because screen y grows downwards. For theta 0 and a turn of 90
        // the anchor is 4 pixels straight above the tip; for a turn of 45 it is 3 right and 3 up
        // after rounding.
        const gfx::Point anchor{tip.x + int(std::lround(shift * std::cos(side))),
                                tip.y - int(std::lround(shift * std::sin(side)))};
        const gfx::Rect r =
            utils::text_rect_around_point(size, anchor, float(theta + 180.0 + turn));
        // One extra pixel on each side also rejects places where a wire would just touch the text.
        const gfx::Rect margin(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
        const bool crossed = std::any_of(wires.begin(), wires.end(), [&margin](const auto& w) {
            return segment_crosses(w.x1, w.y1, w.x2, w.y2, margin);
        });
        if (!crossed) {
            place = r;
            break;
        }
    }
    // Recorded only for labels really drawn, which is why the early return above leaves no entry.
    // The selected arrow is drawn twice per paint and writes its entry again.
    labelPlaces_[dir.id] = place;
    dc.SetTextColor(colour);
    dc.DrawText(label, place,
                gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
}

// Paints from back to front, so the order of the steps decides what covers what. The client size
// is used only to fill the background; positions come from the stored size through ViewMatrix(),
// so the two should agree.
void WireView::Draw(gfx::DrawContext& dc, gfx::Size client, const PaintState& state) const {
    const Model& model = ViewedModel();
    const Colours colours = CurrentColours();
    // Built from the undeflected vertices, so the centre of the picture stays put while the
    // offsets move the model.
    const Matrix4 view = ViewMatrix();
    dc.SelectFont(view_font());
    dc.SetBkMode(gfx::BkMode::Transparent);
    // Labels of the previous paint must not remain for directions that are now hidden.
    labelPlaces_.clear();

    // 1. Background.
    dc.FillSolidRect(gfx::Rect(0, 0, client.cx, client.cy), colours.background);

    // 2. Vertices, and the position table of the later steps.
    PositionTable positions;
    positions.reserve(model.vertices.size());
    const int r = vertexRadius_;
    const DotStamp dot(r);
    dc.SetTextColor(colours.vertices);
    // Keeps the position of each vertex by index, beside the table by id, so that step 6 can
    // highlight every vertex carrying the selected id, duplicates included.
    std::vector<std::pair<double, double>> screen(model.vertices.size());
    for (size_t i = 0; i < model.vertices.size(); ++i) {
        const ModelVertex& v = model.vertices[i];
        Vec3 p{v.x, v.y, v.z};
        // A list shorter than the vertices is accepted; the vertices beyond its end are drawn
        // without displacement.
        if (state.offsets && i < state.offsets->size()) {
            p.x += (*state.offsets)[i].x;
            p.y += (*state.offsets)[i].y;
            p.z += (*state.offsets)[i].z;
        }
        const Vec3 s = view.Point(p);
        screen[i] = {s.x, s.y};
        positions.emplace(v.id, screen[i]);
        dot.Draw(dc, s.x, s.y, colours.vertices);
        if (showVertexLabels_)
            text_bottom_left(dc, s.x + 2 * r, s.y - 2 * r, platform::from_utf8(v.id));
    }

    // 3. Edges.
    dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, colours.edges));
    std::vector<ScreenSegment> wires;
    wires.reserve(model.edges.size());
    for (const ModelEdge& e : model.edges) {
        const auto a = position_of(positions, e.a), b = position_of(positions, e.b);
        dc.LineD(a.first, a.second, b.first, b.second);
        // The wires are collected at their deflected places and before any arrow is drawn, because
        // DrawArrow() tests label places against what is on the screen now.
        wires.push_back({a.first, a.second, b.first, b.second});
    }

    // 4. Direction arrows.
    auto arrow_pen = [](gfx::Colour c) {
        return gfx::Pen::Create(gfx::PenStyle::Solid, 2, c, gfx::LineCap::Flat);
    };
    const ArrowPens pens{arrow_pen(colours.selectedDirs), arrow_pen(colours.measuredDirs),
                         arrow_pen(colours.dirs)};
    if (showDirs_) {
        for (const ModelDirection& d : model.dirs) {
            // The selected direction skips both filters: it is drawn even if hidden as measured,
            // and it does not blink.
            if (d.id != selectedDir_) {
                if (!IsSelectable(d.id))
                    continue;
                // Unmeasured arrows vanish while blinkPhase is true, the same phase in which the
                // cursor ring of step 8 is absent, so both appear and disappear together.
                if (blinkUnmeasured_ && !IsMeasured(d.id) && state.blinkPhase)
                    continue;
            }
            const auto at = position_of(positions, d.vert_id);
            DrawArrow(dc, d, at.first, at.second, view, colours, pens, wires);
        }
    }

    // 5. The axes cross, foreshortened by the view.
    const gfx::Point origin = state.axesOrigin;
    dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, colours.axes, gfx::LineCap::Flat));
    dc.SetTextColor(colours.axes);
    static const Vec3 kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    static const wchar_t* const kAxisNames[3] = {L"x", L"y", L"z"};
    for (int i = 0; i < 3; ++i) {
        const Vec3 d = view.Direction(kAxes[i]);
        const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Normalised like the arrows, so zooming leaves the cross unchanged. In an unrotated view
        // x ends 30 pixels right of the origin, while z points along the line of sight and shrinks
        // to the origin itself.
        const double ex = origin.x + 30.0 * (d.x / len), ey = origin.y + 30.0 * (d.y / len);
        dc.LineD(origin.x, origin.y, ex, ey);
        text_bottom_left(dc, ex + 1, ey - 1, kAxisNames[i]);
    }

    const std::string selectedVertex = VertexOfSelectedDir();
    // 6. The selected direction's vertex, highlighted while at rest.
    if (!state.animating) {
        dc.SetTextColor(colours.selectedVertices);
        const DotStamp highlight(highlightRadius_);
        for (size_t i = 0; i < model.vertices.size(); ++i) {
            if (model.vertices[i].id != selectedVertex)
                continue;
            highlight.Draw(dc, screen[i].first, screen[i].second, colours.selectedVertices);
            // The offset uses the ordinary vertex radius r, not the highlight radius, so this text
            // lands exactly on the label of step 2 and recolours it.
            if (showVertexLabels_)
                text_bottom_left(dc, screen[i].first + 2 * r, screen[i].second - 2 * r,
                                 platform::from_utf8(model.vertices[i].id));
        }
    }

    // 7. The selected arrow on top.
    if (showDirs_) {
        // Step 4 drew this arrow in model order, where later arrows may have covered it; drawing
        // it again also puts it above the highlight dot.
        for (const ModelDirection& d : model.dirs) {
            if (d.id != selectedDir_)
                continue;
            const auto at = position_of(positions, d.vert_id);
            DrawArrow(dc, d, at.first, at.second, view, colours, pens, wires);
        }
    }

    // 8. The blinking ring around the vertex cursor; a model without directions has no
    // cursor, and an empty model shows only the background and the axes.
    if (!state.animating && !state.blinkPhase && !cursor_.empty()) {
        dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 2, colours.suggestedVertices));
        // Without the null brush the circle would be filled and hide the vertex and the arrows
        // beneath it.
        dc.SelectBrush(gfx::Brush::Null());
        const auto at = position_of(positions, cursor_);
        dc.CircleD(at.first, at.second, 8);
    }
}

}  // namespace zep
