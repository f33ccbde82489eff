/*
 * Animates a wire model by moving its vertices along the measured directions. A direction's id
 * finds its sine components in the table; DeflectionFactor scales the largest amplitude to a share
 * of the model radius, VertexOffsets sums the motions per vertex at time_, and DrawTo hands the
 * result to the base view. The animation timer advances time_ by a step derived from the component
 * frequencies, while a second timer flips the blink phase whether or not the animation runs.
 */
#include "animation/zep_window.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <unordered_map>

#include "core/definitions.h"
#include "widgets/double_buf_paint_dc.h"

namespace zep {

namespace {

const ViewCamera kDefaultCamera{2.0, 2.1, 1.0, 0.0, 0.0};

}  // namespace

// TimeStep, DeflectionFactor and VertexOffsets all filter with this test, so a component left out
// of the motion can't affect speed or scale either.
bool is_usable_component(const DeflectionComponent& c) {
    return std::isfinite(c.amplitude) && std::isfinite(c.phase) && std::isfinite(c.frequency) &&
           r6600::is_valid_positive(c.frequency) && r6600::is_valid_value(c.amplitude);
}

ZepWindow::ZepWindow() : WireView(kDefaultCamera) {}

ZepWindow::ZepWindow(ui::Window* parent, const gfx::Rect& rect) : WireView(kDefaultCamera) {
    Create(parent, rect);
}

ZepWindow::~ZepWindow() {
    if (IsWindow())
        DestroyWindow();
}

bool ZepWindow::Create(ui::Window* parent, const gfx::Rect& rect) {
    // Stored before the window exists, so a size event that reports the same size returns early
    // from OnSize and leaves the camera alone.
    SetStoredSize(rect.GetSize());
    if (!ui::Window::Create(L"ZepWindow", L"", ui::WS_CHILD | ui::WS_VISIBLE, rect, parent, 0))
        return false;
    SetTimer(kBlinkTimer, kBlinkPeriodMs);
    return true;
}

void ZepWindow::LoadModel(const std::wstring& path) {
    Model loaded;
    LoadModelQuiet(loaded, path);
    model_.Reset();
    model_.vertices = std::move(loaded.vertices);
    model_.edges = std::move(loaded.edges);
    model_.dirs = std::move(loaded.dirs);
    SelectFirstDirection();
    if (loaded.has_camera) {
        ViewCamera c = Camera();
        c.azimuth = -loaded.camera_azimuth;
        c.elevation = loaded.camera_elevation;
        c.scale = loaded.camera_scale;
        c.shiftX = loaded.camera_shift_x;
        c.shiftY = loaded.camera_shift_y;
        SetCamera(c);
    }
    Repaint();
}

void ZepWindow::FitToWindow() {
    if (model_.vertices.empty())
        return;
    const double r = Radius();
    if (r > 0.0) {
        const gfx::Size client = ClientSize();
        ViewCamera c = Camera();
        // The margin leaves room for the deflection, which reaches at most fraction_ times the
        // radius. With fraction_ 0.2, a client of 800 by 600 and a radius of 1.5, the scale is 0.8
        // * 600 / 3 = 160.
        c.scale = (1.0 - std::min(fraction_, 0.2)) * std::min(client.cx, client.cy) / (2.0 * r);
        SetCamera(c);
        CentreCentroid(client);
    }
    Repaint();
}

void ZepWindow::SetDeflectionScale(double x) {
    // Maps 0 to 1 onto 0 to 0.2 of the model radius; 0.5 gives 0.1, and values outside the range
    // are clamped.
    fraction_ = std::min(std::max(x, 0.0), 1.0) * 0.2;
}

void ZepWindow::SetComponents(const ComponentTable& table) {
    time_ = 0.0;
    components_ = table;
    Repaint();
}

void ZepWindow::StartAnimation() {
    KillAnimationTimer();
    animating_ = true;
    if (IsWindow())
        SetTimer(kAnimationTimer, kAnimationPeriodMs);
    Repaint();
}

void ZepWindow::StopAnimation() {
    KillAnimationTimer();
    // Time zero makes VertexOffsets return no motion, so the stopped view shows the model at rest.
    time_ = 0.0;
    Repaint();
}

void ZepWindow::KillAnimationTimer() {
    if (IsWindow())
        KillTimer(kAnimationTimer);
    animating_ = false;
}

// Uses the geometric mean of the frequencies, so one high line doesn't dominate: 10 Hz and 1000 Hz
// give 100 Hz and a step of 1 / 250 = 0.004 s. Without usable components the step is 1.
double ZepWindow::TimeStep() const {
    double logSum = 0.0;
    size_t count = 0;
    for (const ModelDirection& d : model_.dirs) {
        const auto it = components_.find(uint32_t(d.id));
        if (it == components_.end())
            continue;
        for (const DeflectionComponent& c : it->second) {
            if (!is_usable_component(c))
                continue;
            logSum += std::log(c.frequency);
            ++count;
        }
    }
    if (count == 0)
        return 1.0;
    return 1.0 / (2.5 * std::exp(logSum / double(count)));
}

// With fraction_ 0.1, radius 2 and a largest amplitude of 4 the factor is 0.05, so that component
// moves its vertex by 0.2 model units. Zero means nothing to draw and avoids the division.
double ZepWindow::DeflectionFactor() const {
    double maxAmplitude = 0.0;
    for (const ModelDirection& d : model_.dirs) {
        const auto it = components_.find(uint32_t(d.id));
        if (it == components_.end())
            continue;
        for (const DeflectionComponent& c : it->second)
            if (is_usable_component(c))
                maxAmplitude = std::max(maxAmplitude, c.amplitude);
    }
    if (maxAmplitude == 0.0)
        return 0.0;
    return fraction_ * Radius() / maxAmplitude;
}

std::vector<Vec3> ZepWindow::VertexOffsets() const {
    std::vector<Vec3> offsets(model_.vertices.size());
    const double e = DeflectionFactor();
    if (time_ == 0.0 || e == 0.0)
        return offsets;
    // Sum of the directions' motions per vertex id.
    std::unordered_map<std::string_view, Vec3> motion;
    for (const ModelDirection& d : model_.dirs) {
        const auto it = components_.find(uint32_t(d.id));
        if (it == components_.end())
            continue;
        double s = 0.0;
        for (const DeflectionComponent& c : it->second)
            if (is_usable_component(c))
                s += c.amplitude * std::sin(2.0 * std::numbers::pi * c.frequency * time_ + c.phase);
        const Vec3 u = UnitVector(d);
        // Several directions may share a vertex; their vectors add up here. The keys are views of
        // the ids in model_, which must not change while the map lives.
        Vec3& m = motion[d.vert_id];
        m.x += u.x * s;
        m.y += u.y * s;
        m.z += u.z * s;
    }
    for (size_t i = 0; i < model_.vertices.size(); ++i) {
        const auto it = motion.find(model_.vertices[i].id);
        if (it != motion.end())
            offsets[i] = {e * it->second.x, e * it->second.y, e * it->second.z};
    }
    return offsets;
}

void ZepWindow::DrawTo(gfx::DrawContext& dc, gfx::Size client) const {
    const std::vector<Vec3> offsets = VertexOffsets();
    PaintState state;
    // The state only points to the local offsets, so it must not be used after this call.
    state.offsets = &offsets;
    state.animating = animating_;
    state.blinkPhase = blink_;
    state.axesOrigin = gfx::Point{client.cx - 50, 50};
    Draw(dc, client, state);
}

void ZepWindow::OnPaint(gfx::DrawContext& paint) {
    widgets::DoubleBufPaintDC dc(*this, paint);
    DrawTo(dc, GetClientRect().GetSize());
}

void ZepWindow::OnTimer(uint32_t id) {
    if (id == kAnimationTimer) {
        // A twentieth of the step per tick makes 50 ticks for one period of the mean frequency: at
        // 100 Hz, 0.004 / 20 = 0.0002 s.
        time_ += TimeStep() / 20.0;
        Repaint();
    } else if (id == kBlinkTimer) {
        blink_ = !blink_;
        Repaint();
    }
}

void ZepWindow::OnSize(int cx, int cy) {
    const gfx::Size old = StoredSize();
    if (cx == 0 || cy == 0 || cx == old.cx || cy == old.cy)
        return;
    // Keep the selected direction's vertex (or the model origin) at its relative place.
    Vec3 anchor;
    const std::string vertex = VertexOfSelectedDir();
    for (const ModelVertex& v : model_.vertices)
        if (v.id == vertex) {
            anchor = {v.x, v.y, v.z};
            break;
        }
    // The anchor must be projected before the new size is stored and again after it; the shift
    // then makes up the difference. An anchor at x 100 of 400 has fx 0.25 and is moved to x 200
    // when the width becomes 800.
    const Vec3 p = ViewMatrix().Point(anchor);
    const double fx = old.cx != 0 ? p.x / old.cx : 0.0;
    const double fy = old.cy != 0 ? p.y / old.cy : 0.0;
    SetStoredSize({cx, cy});
    const Vec3 q = ViewMatrix().Point(anchor);
    ViewCamera c = Camera();
    c.shiftX += cx * fx - q.x;
    c.shiftY += cy * fy - q.y;
    SetCamera(c);
}

}  // namespace zep
