/*
 * Plays an Animation by redrawing its wire model with the vertices displaced along their measuring
 * directions. While playing, a timer tick advances time_ by the measured milliseconds times the
 * speed factor; painting then samples the directions at that time and passes the offsets to the
 * base class's Draw. Arrow keys act on the camera or on the animation's parameters depending on
 * mode_, and the soft-key actions call the same private steps. The window and its Animation point
 * at each other without ownership, so whichever goes first has to clear the other's pointer.
 */
#include "animation/animation_wnd.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <unordered_map>

#include "animation/animation.h"
#include "platform/clock.h"
#include "system/gui/text_table.h"
#include "texts/animation_texts.h"
#include "texts/button_texts.h"
#include "texts/number_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/double_buf_paint_dc.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/soft_key_manager.h"

namespace zep {

namespace {

const ViewCamera kDefaultCamera{0.0, 1.5707963267948966, 1.0, 0.0, 0.0};

// Side-button positions of the classic bar.
constexpr int kButtonFit = 0;
constexpr int kButtonMode = 1;
constexpr int kButtonPlay = 3;
constexpr int kButtonF3 = 4;
constexpr int kButtonRight = 10;
constexpr int kButtonLeft = 11;
constexpr int kButtonDown = 13;
constexpr int kButtonUp = 14;

// Falls back to the system font when the drawing style has no large font.
gfx::FontPtr panel_font() {
    const gfx::FontPtr& font = drawing_style().Fonts[style::FontLarge];
    return font ? font : gfx::Font::System();
}

}  // namespace

AnimationWnd::AnimationWnd() : WireView(kDefaultCamera) {
    SetShowDirLabels(true);
    using F = FtionVoid<AnimationWnd>;
    // The position in this list is the index that Action takes, so reordering entries changes what
    // callers get. The list must fill all kActionCount places, because a place left out would hold
    // a null pointer that Action dereferences.
    actions_ = {
        std::make_unique<F>(this, &AnimationWnd::ZoomIn, true),
        std::make_unique<F>(this, &AnimationWnd::ZoomOut, true),
        std::make_unique<F>(this, &AnimationWnd::MoveUp, true),
        std::make_unique<F>(this, &AnimationWnd::MoveDown, true),
        std::make_unique<F>(this, &AnimationWnd::MoveRight, true),
        std::make_unique<F>(this, &AnimationWnd::MoveLeft, true),
        std::make_unique<F>(this, &AnimationWnd::ElevationDown, true),
        std::make_unique<F>(this, &AnimationWnd::ElevationUp, true),
        std::make_unique<F>(this, &AnimationWnd::AzimuthUp, true),
        std::make_unique<F>(this, &AnimationWnd::AzimuthDown, true),
        std::make_unique<F>(this, &AnimationWnd::VibrationUp, true),
        std::make_unique<F>(this, &AnimationWnd::VibrationDown, true),
        std::make_unique<F>(this, &AnimationWnd::SpeedUp, true),
        std::make_unique<F>(this, &AnimationWnd::SpeedDown, true),
        std::make_unique<F>(this, &AnimationWnd::Play, false),
        std::make_unique<F>(this, &AnimationWnd::Stop, false),
        std::make_unique<F>(this, &AnimationWnd::Fit, false),
    };
}

AnimationWnd::~AnimationWnd() {
    // Unregisters first, so that the animation, which may live on, no longer calls a view that is
    // being destroyed.
    if (animation_)
        animation_->SetView(nullptr);
    if (IsWindow())
        DestroyWindow();
}

bool AnimationWnd::Init(ui::Window* parent, const gfx::Rect& rect, Animation* animation) {
    SetStoredSize(rect.GetSize());
    if (parent &&
        !ui::Window::Create(L"AnimationWnd", L"",
                            ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS, rect, parent, 0))
        return false;
    // An animation that is replaced must let go of this view, or it would go on stopping and
    // refitting it. Registration comes after Create, so a failed window leaves the links as they
    // were.
    if (animation_ && animation_ != animation)
        animation_->SetView(nullptr);
    animation_ = animation;
    if (animation_)
        animation_->SetView(this);
    Reset();
    return true;
}

void AnimationWnd::Detach(Animation* animation) {
    // A call from an animation that this view no longer shows changes nothing.
    if (animation_ == animation) {
        KillAnimationTimer();
        animation_ = nullptr;
    }
}

const Model& AnimationWnd::ViewedModel() const {
    // The empty model stands in while no animation is attached, so callers get a valid reference
    // and simply find no vertices.
    return animation_ ? animation_->GetModel() : empty_;
}

void AnimationWnd::Reset() {
    KillAnimationTimer();
    // Set without calling the time callback, unlike in Stop.
    time_ = 0.0;
    ResetSelection();
    ResetCamera();
    Repaint();
}

void AnimationWnd::KillAnimationTimer() {
    // A view without a window has no timer but still keeps playing_ up to date.
    if (IsWindow())
        KillTimer(kAnimationTimer);
    playing_ = false;
}

bool AnimationWnd::TogglePlay() {
    if (playing_)
        Stop();
    else
        Play();
    return true;
}

void AnimationWnd::Play() {
    if (IsWindow())
        SetTimer(kAnimationTimer, kAnimationPeriodMs);
    playing_ = true;
    // Elapsed time counts from here, so a pause before Play does not show up as a jump at the
    // first tick. time_ itself is kept, and playback goes on from the current time.
    lastTick_ = platform::tick_count();
}

void AnimationWnd::Stop() {
    KillAnimationTimer();
    // Reports only a real change, so a second Stop does not call the callback again.
    if (time_ != 0.0) {
        time_ = 0.0;
        Report();
    }
    Repaint();
}

void AnimationWnd::SetTime(double t) {
    // The early return also ends the recursion when the callback sets the same time again.
    if (t == time_)
        return;
    time_ = t;
    Report();
    if (IsWindow())
        Invalidate(false);
}

void AnimationWnd::SetTimeCallback(std::function<void(double)> callback) {
    timeCallback_ = std::move(callback);
}

void AnimationWnd::Report() {
    if (timeCallback_)
        timeCallback_(time_);
}

bool AnimationWnd::FitToWindow() {
    const Model& model = ViewedModel();
    if (model.vertices.empty() || !animation_)
        return true;
    double r = Radius();
    if (!(r > 0.0))
        r = 1.0;
    // The deflection factor makes the largest sample equal to vibrationScale percent of the
    // radius. With radius 2 and scale 50 a vertex can swing out by 1 along one direction, so the
    // fit allows for 3.
    const double reach = r * (1.0 + animation_->GetParameters().vibrationScale / 100.0);
    const gfx::Size client = ClientSize();
    const int f = font_character_height(view_font());
    // The smaller client side decides. For 800 x 600, a character height of 15 and a reach of 3
    // this gives (600 - 90) / 6 = 85.
    const double scale = (std::min(client.cx, client.cy) - (2.0 * f + 60.0)) / (2.0 * reach);
    // A client smaller than the margin would give a zero or negative scale, which mirrors
    // the model and never recovers through later fits.
    if (!(scale > 0.0) || !std::isfinite(scale))
        return true;
    // Starts from a copy of the current camera, so the viewing angles survive the fit.
    ViewCamera c = Camera();
    c.scale = scale;
    SetCamera(c);
    // Follows SetCamera so that the centring works with the new scale.
    CentreCentroid(client);
    Repaint();
    return true;
}

bool AnimationWnd::NextMode() {
    mode_ = (mode_ + 1) % 4;
    return true;
}

int AnimationWnd::MoveStep() {
    // The integer division comes first and makes the step grow in stages: 0 to 4 held steps give
    // 10, 5 to 9 give 30, and 12 give 2 x 20 + 10 = 50.
    return soft_key_manager().HeldSteps() / 5 * 20 + 10;
}

bool AnimationWnd::ArrowUp() {
    switch (mode_) {
        case ModeZoom:
            ZoomIn();
            return true;
        case ModeMove:
            MoveUp();
            return true;
        case ModeRotate:
            ElevationDown();
            return true;
        case ModeParameters:
            VibrationUp();
            return true;
        default:
            return false;
    }
}

bool AnimationWnd::ArrowDown() {
    switch (mode_) {
        case ModeZoom:
            ZoomOut();
            return true;
        case ModeMove:
            MoveDown();
            return true;
        case ModeRotate:
            ElevationUp();
            return true;
        case ModeParameters:
            VibrationDown();
            return true;
        default:
            return false;
    }
}

bool AnimationWnd::ArrowLeft() {
    switch (mode_) {
        case ModeMove:
            MoveLeft();
            return true;
        case ModeRotate:
            AzimuthUp();
            return true;
        case ModeParameters:
            SpeedUp();
            return true;
        // ModeZoom ends up here, in line with ShowSoftKeys, which disables the left and right
        // buttons in that mode.
        default:
            return false;
    }
}

bool AnimationWnd::ArrowRight() {
    switch (mode_) {
        case ModeMove:
            MoveRight();
            return true;
        case ModeRotate:
            AzimuthDown();
            return true;
        case ModeParameters:
            SpeedDown();
            return true;
        default:
            return false;
    }
}

void AnimationWnd::ZoomIn() {
    Zoom(1.5);
}
void AnimationWnd::ZoomOut() {
    // The inverse of the factor in ZoomIn, so one step in and one step out restore the scale up to
    // rounding.
    Zoom(0.6666666666666666);
}
void AnimationWnd::MoveUp() {
    Pan(0, -MoveStep());
}
void AnimationWnd::MoveDown() {
    Pan(0, MoveStep());
}
void AnimationWnd::MoveRight() {
    Pan(MoveStep(), 0);
}
void AnimationWnd::MoveLeft() {
    Pan(-MoveStep(), 0);
}
void AnimationWnd::ElevationDown() {
    Rotate(0.0, -0.1);
}
void AnimationWnd::ElevationUp() {
    Rotate(0.0, 0.1);
}
void AnimationWnd::AzimuthUp() {
    Rotate(0.1, 0.0);
}
void AnimationWnd::AzimuthDown() {
    Rotate(-0.1, 0.0);
}
void AnimationWnd::VibrationUp() {
    if (animation_)
        animation_->IncreaseVibrationScale();
    // Only repaints, without a new fit: the camera keeps its scale, so the larger deflection shows
    // on screen.
    Repaint();
}
void AnimationWnd::VibrationDown() {
    if (animation_)
        animation_->DecreaseVibrationScale();
    Repaint();
}
void AnimationWnd::SpeedUp() {
    if (animation_)
        animation_->IncreasePlaybackSpeed();
    Repaint();
}
void AnimationWnd::SpeedDown() {
    if (animation_)
        animation_->DecreasePlaybackSpeed();
    Repaint();
}
void AnimationWnd::Fit() {
    FitToWindow();
}

void AnimationWnd::ShowSoftKeys() {
    BtnBar& bar = screen_button_bar();
    texts::ZEPSection& zep = texts::ZEP();
    bar.SetButton(kButtonFit, nullptr, &zep.ButtonFit, true);
    bar.SetButton(kButtonMode, nullptr, &texts::Buttons().ArrowSwitch, true);
    // The label names what the next press does. Play and Stop do not call this method, so the
    // label follows playing_ only when ShowSoftKeys runs again.
    bar.SetButton(kButtonPlay, nullptr,
                  playing_ ? &zep.ButtonStopAnimation : &zep.ButtonStartAnimation, true);
    bar.SetButtonText(kButtonF3, nullptr, L"", false);
    static const std::wstring kEmpty;
    const std::wstring* upDown[4] = {&zep.Zoom, &zep.Move, &zep.Rotate, &zep.Scale};
    const std::wstring* leftRight[4] = {&kEmpty, &zep.Move, &zep.Rotate, &zep.Speed};
    // Keeps the index inside the two four-entry tables above, whose order must match the Mode
    // values.
    const int m = std::clamp(mode_, 0, 3);
    set_hint_labels_visible(true);
    show_hint_line2(*upDown[m]);
    show_hint_line1(*leftRight[m]);
    bar.EnableButton(kButtonUp, true);
    bar.EnableButton(kButtonDown, true);
    bar.EnableButton(kButtonLeft, m != ModeZoom);
    bar.EnableButton(kButtonRight, m != ModeZoom);
}

std::vector<Vec3> AnimationWnd::VertexOffsets() {
    const Model& model = ViewedModel();
    std::vector<Vec3> offsets(model.vertices.size());
    if (!animation_)
        return offsets;
    // Taken once before the loop, because it asks the animation for the maximum of every
    // direction.
    const double e = animation_->DeflectionFactor();
    // The keys only borrow the id text held by the model, so the model must not change while this
    // map is in use.
    std::unordered_map<std::string_view, Vec3> motion;
    for (const ModelDirection& d : model.dirs) {
        // time_ goes in by reference: Sample may move it onto its own grid, so painting can change
        // the view's time, and the next direction starts from the moved value.
        const double s = animation_->Sample(d.id, time_);
        const Vec3 u = UnitVector(d);
        // Dividing by the length leaves only the orientation of u, so the sample alone sets the
        // size of the motion.
        const double len = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
        // Directions on the same vertex add up from zero: samples of 3 along x and 4 along y give
        // (3, 4, 0) before the factor is applied.
        Vec3& m = motion[d.vert_id];
        m.x += u.x / len * s;
        m.y += u.y / len * s;
        m.z += u.z / len * s;
    }
    for (size_t i = 0; i < model.vertices.size(); ++i) {
        // Vertices without a measuring direction are not in the map and keep a zero offset.
        const auto it = motion.find(model.vertices[i].id);
        if (it != motion.end())
            offsets[i] = {e * it->second.x, e * it->second.y, e * it->second.z};
    }
    return offsets;
}

void AnimationWnd::DrawTo(gfx::DrawContext& dc, gfx::Size client) {
    const std::vector<Vec3> offsets = VertexOffsets();
    const int k = font_character_height(view_font());
    PaintState state;
    // The state only points at the vector, which therefore has to live until Draw returns.
    state.offsets = &offsets;
    state.animating = playing_;
    state.blinkPhase = true;
    // Puts the axes near the bottom right corner: with a character height of 15 and a client of
    // 800 x 600 the origin is (755, 555).
    state.axesOrigin = gfx::Point{client.cx - (k + 30), client.cy - (k + 30)};
    Draw(dc, client, state);
    // The panel is drawn after the model and so lies on top of it; without an animation there are
    // no parameters to show.
    if (!showParameters_ || !animation_)
        return;
    const Animation::Parameters& p = animation_->GetParameters();
    std::wstring speed, scale;
    format_significant(speed, p.playbackSpeed, 3);
    format_significant(scale, p.vibrationScale, 3);
    TextTable table;
    table.AddRow(texts::ZEP().PlaybackSpeed + L": ", speed, L" % ");
    table.AddRow(texts::ZEP().VibrationScale + L": ", scale, L" % ");
    dc.SelectFont(panel_font());
    dc.SetTextColor(WireView::CurrentColours().axes);
    table.Draw(dc, gfx::Rect(0, 0, client.cx, client.cy));
}

void AnimationWnd::OnPaint(gfx::DrawContext& paint) {
    widgets::DoubleBufPaintDC dc(*this, paint);
    DrawTo(dc, GetClientRect().GetSize());
}

void AnimationWnd::OnTimer(uint32_t id) {
    if (id != kAnimationTimer || !animation_)
        return;
    // Uses measured time instead of the nominal timer period, so late or dropped ticks make
    // playback coarser but not slower.
    const uint32_t now = platform::tick_count();
    // Unsigned 32-bit difference: right across the tick count's wrap.
    const uint32_t elapsed = now - lastTick_;
    // The division by 1000 turns milliseconds into seconds: 50 ms at a playback speed of 10
    // percent advance the time by 50 x 0.1 / 1000 = 0.005 s. A negative speed runs it backwards,
    // also below 0.
    time_ += double(elapsed) * animation_->SpeedFactor() / 1000.0;
    lastTick_ = now;
    Repaint();
    Report();
}

void AnimationWnd::OnSize(int cx, int cy) {
    const gfx::Size old = StoredSize();
    if (cx != 0 && cy != 0 && cx != old.cx && cy != old.cy)
        SetStoredSize({cx, cy});
}

}  // namespace zep
