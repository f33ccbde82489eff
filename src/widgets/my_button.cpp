/*
 * Draws the touch keys, turns touches into posted key messages, and holds the one store of
 * pictures the buttons share. SetFace passes a changed caption to FitCaption, which leaves a
 * wrapped text, a font and a rectangle that OnPaint uses without measuring again. A press begins
 * with the mouse capture and timer 0; the timers and the release then decide when repeats and
 * key-ups are posted, and losing the capture stops both timers. Create copies the face pointer it
 * finds in the store, so the pictures should be built before the buttons.
 */
#include "widgets/my_button.h"

#include <algorithm>
#include <memory>

#include "core/display_settings.h"
#include "platform/gfx/brush.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui/virtual_keys.h"
#include "system/gui/text_measure.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/layout_record.h"
#include "widgets/skin.h"

namespace {

// The shared pictures, owned here.
struct PictureStore {
    // Slot i belongs to row i of the table in create_shared_bitmaps. An object made once is
    // rendered into again later, never replaced, which keeps pointers to it valid.
    std::array<std::unique_ptr<KeyPicture>, 14> owned;
    SharedButtonPictures view;
};

// Built on the first call, so it does not depend on the order in which static objects are
// initialised.
PictureStore& store() {
    static PictureStore s;
    return s;
}

// Margins of the caption beside the picture of a classic side button.
constexpr int kCaptionMargin = 6;
// Used for the lower edge only; a bottom-row caption has no margin at the top.
constexpr int kBottomCaptionMargin = 2;

// Falls back to the active top-level window when nothing has the focus. Null means there is nobody
// to tell, and PostKey then drops the key.
ui::Window* key_target() {
    if (ui::Window* focus = ui::Window::GetFocus())
        return focus;
    ui::EventLoop* loop = ui::EventLoop::Current();
    return loop ? loop->ActiveTopLevel() : nullptr;
}

// The bit 0x8000 of a key state is set while the key is down. Without an event loop the button
// counts as up.
bool primary_button_down() {
    const ui::EventLoop* loop = ui::EventLoop::Current();
    return loop && (loop->GetKeyState(ui::VK_LBUTTON) & 0x8000) != 0;
}

}  // namespace

bool CMyButton::Create(ui::Window* parent, int32_t position, const gfx::Rect& rect, uint32_t key) {
    face_ = KeyFace();
    // Matches the window, which is created without a disabled style; SetFace compares against this
    // value to decide whether EnableWindow is needed.
    face_.enabled = 1;
    position_ = position;
    defaultFace_ = disabledFace_ = face_picture_of(position);
    if (!ui::Window::Create(L"Button", L"", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS,
                            rect, parent, int(key)))
        return false;
    RegisterTouchWindow(ui::TWF_WANTPALM);
    return true;
}

// Only the pointers are kept, so the pictures must outlive their use here. The caption is not
// refitted, because its space does not depend on which picture is shown.
void CMyButton::SetPictures(const KeyPicture* defaultFace, const KeyPicture* disabledFace) {
    defaultFace_ = defaultFace;
    disabledFace_ = disabledFace;
    Invalidate(true);
}

void CMyButton::SetFace(const KeyFace& face) {
    // Compared as truth values, so a change from 1 to 2 is no change. Both comparisons in this
    // method need the old state and must come before face_ is overwritten.
    if ((face.enabled != 0) != (face_.enabled != 0))
        EnableWindow(face.enabled != 0);
    if (face.ShownCaption() != captionSource_ || face.font != requestedFont_)
        FitCaption(face.ShownCaption(), face.font);
    face_ = face;
    Invalidate(true);
}

void CMyButton::FitCaption(const std::wstring& caption, const gfx::FontPtr& font) {
    captionSource_ = caption;
    requestedFont_ = font;
    const bool classic = !layout_record().IsSoftKeyLayout();
    gfx::Rect avail = GetClientRect();
    if (classic) {
        // The side columns give up the picture's width on one side. With a client area of 100 by
        // 60 and a picture inset of 20, the inset is 26 and a left-column caption gets x 0 to 74
        // and y 6 to 54.
        const int inset = drawing_style().Metrics.buttonPictureInset + kCaptionMargin;
        switch (position_) {
            case LeftColumn:
                avail = gfx::Rect(avail.left, avail.top + kCaptionMargin, avail.right - inset,
                                  avail.bottom - kCaptionMargin);
                break;
            case RightColumn:
                avail = gfx::Rect(avail.left + inset, avail.top + kCaptionMargin, avail.right,
                                  avail.bottom - kCaptionMargin);
                break;
            default:
                avail =
                    gfx::Rect(avail.left + kCaptionMargin, avail.top, avail.right - kCaptionMargin,
                              avail.bottom - kBottomCaptionMargin);
                break;
        }
    }
    captionFont_ = font;
    fittedCaption_ = caption;
    gfx::Size size = wrap_text_with_font(captionFont_, fittedCaption_, avail.Width(), false);
    // The second try starts again from the unwrapped caption, so line breaks chosen for the larger
    // font do not remain. There is no third try; whatever is still too big is limited by the clamp
    // at the end.
    if (size.cx > avail.Width() || size.cy > avail.Height()) {
        captionFont_ = drawing_style().Fonts[style::SmallKeyFont];
        fittedCaption_ = caption;
        size = wrap_text_with_font(captionFont_, fittedCaption_, avail.Width(), false);
    }
    // Centres the text in the space: a text 40 wide in 0 to 74 starts at 37 - 20 = 17.
    int left = (avail.left + avail.right) / 2 - size.cx / 2;
    int top = (avail.top + avail.bottom) / 2 - size.cy / 2;
    if (classic && position_ == BottomRow)
        top = avail.bottom - size.cy;
    gfx::Rect r(left, top, left + size.cx, top + size.cy);
    // A text larger than the space would get a rectangle reaching outside it. One 90 wide in 0 to
    // 74 would span -8 to 82 and is cut back to 0 to 74, which keeps it off the picture.
    captionRect_ = gfx::Rect(std::max(r.left, avail.left), std::max(r.top, avail.top),
                             std::min(r.right, avail.right), std::min(r.bottom, avail.bottom));
}

bool CMyButton::OnEraseBkgnd(gfx::DrawContext& dc) {
    (void)dc;
    // Reports the background as done, so nothing is painted ahead of OnPaint and the button does
    // not flicker.
    return true;
}

void CMyButton::OnPaint(gfx::DrawContext& dc) {
    const gfx::Rect client = GetClientRect();
    const bool enabled = face_.enabled != 0;
    const KeyPicture* picture = nullptr;
    // A picture that could not be loaded counts as none, so the button never shows what
    // was drawn beneath it before.
    auto usable = [](const KeyPicture* p) { return p && !p->IsEmpty() ? p : nullptr; };
    // The face's own picture goes before the default one. The disabled picture is also the last
    // resort of an enabled button, and the plain brush is used only when no picture is usable.
    if (enabled)
        picture = usable(face_.picture) ? face_.picture : usable(defaultFace_);
    if (!picture)
        picture = usable(disabledFace_);
    if (picture) {
        picture->Draw(dc, client);
    } else if (const gfx::BrushPtr& fill = drawing_style().Brushes[style::ButtonFillBrush]) {
        dc.FillRect(client, *fill);
    }
    // A disabled button shows its picture alone, without either text line.
    if (!enabled)
        return;
    gfx::SavedState saved(dc);
    const gfx::Colour colour =
        layout_record().IsSoftKeyLayout()
            ? drawing_style().Colors[style::SoftKeyTextColour]
            : gfx::Colour::FromColorRef(gfx::ColorRef(r6600::display_settings().buttonTextColor));
    dc.SetTextColor(colour);
    dc.SetBkMode(gfx::BkMode::Transparent);
    if (!fittedCaption_.empty()) {
        dc.SelectFont(captionFont_ ? captionFont_ : gfx::Font::System());
        gfx::Rect r = captionRect_;
        dc.DrawText(fittedCaption_, r, gfx::DT_CENTER | gfx::DT_VCENTER);
    }
    if (!face_.secondCaption.empty()) {
        // Without a font of its own the second line keeps the font selected for the caption.
        if (face_.secondFont)
            dc.SelectFont(face_.secondFont);
        dc.SetTextAlign(gfx::TA_BASELINE | gfx::TA_CENTER);
        // The point lies on the baseline, halfway between the caption's lower edge and the
        // button's: with 40 and 60 the baseline is at 50.
        dc.TextOut((captionRect_.left + captionRect_.right) / 2,
                   (captionRect_.bottom + client.bottom) / 2, face_.secondCaption);
    }
}

// The message is posted, so the touch handler returns before the key is handled. The target is
// looked up for each message, so a key-up goes to whichever window has the focus by then.
void CMyButton::PostKey(uint32_t message, intptr_t lparam) const {
    if (ui::Window* target = key_target())
        target->PostMessage(message, Key(), lparam);
}

void CMyButton::OnLButtonDown(const ui::Message& m) {
    (void)m;
    // The capture brings the release here even when the finger has left the button, and OnTimer
    // reads it as the sign that the press still lasts.
    SetCapture();
    SetTimer(0, kHoldDelayMs);
    PostKey(ui::WM_KEYDOWN, 0);
}

// In a window class that reports double clicks, the second of two quick taps arrives as this
// message instead of a button-down; without the forward that tap would post no key-down.
void CMyButton::OnLButtonDblClk(const ui::Message& m) {
    OnLButtonDown(m);
}

void CMyButton::OnLButtonUp(const ui::Message& m) {
    (void)m;
    PostKey(ui::WM_KEYUP, 0);
    if (GetCapture() == this)
        ReleaseCapture();
}

// Ends a press from the timers. Giving up the capture leads to OnCaptureChanged, which stops
// whatever timer is left.
void CMyButton::EndPress() {
    PostKey(ui::WM_KEYUP, 0);
    if (GetCapture() == this)
        ReleaseCapture();
}

void CMyButton::OnTimer(uint32_t id) {
    // Both tests are needed: another window may have taken the capture, or the button may be up
    // although no release arrived here.
    const bool held = GetCapture() == this && primary_button_down();
    if (id == 0) {
        KillTimer(0);
        if (face_.repeat && held) {
            // Timer 0 serves once and timer 1 takes over, so the first repeat comes about 530 ms
            // after the press.
            SetTimer(1, kRepeatMs);
            return;
        }
        EndPress();
    } else if (id == 1) {
        if (held) {
            PostKey(ui::WM_KEYDOWN, intptr_t(kRepeatBit));
            return;
        }
        KillTimer(1);
        EndPress();
    }
}

void CMyButton::OnCaptureChanged(ui::WindowHandle next) {
    (void)next;
    // The release and EndPress post their key-up before they give up the capture, so only the
    // timers remain to be stopped.
    KillTimer(0);
    KillTimer(1);
}

const SharedButtonPictures& shared_button_pictures() {
    return store().view;
}

// The picture objects live as long as the process: a run renders them at its start and
// releases their pixels at its end, so anything still naming one then (a bar's button of a
// run that has ended) finds an empty picture, never a freed one.
void free_shared_bitmaps() {
    PictureStore& s = store();
    // Slots are null until the first create_shared_bitmaps, so this may run before anything was
    // built, and also twice in a row.
    for (auto& p : s.owned) {
        if (p)
            p->Release();
    }
    s.view = SharedButtonPictures();
}

void create_shared_bitmaps() {
    free_shared_bitmaps();
    PictureStore& s = store();
    const LayoutMetrics& m = drawing_style().Metrics;
    const gfx::BrushPtr& background = drawing_style().Brushes[style::MainBackgroundBrush];
    const auto& files = skin().keyPictures;  // in Skin::kKeyPictureNames order
    // These values index the skin's files, so they must follow the order of the names there: Stop,
    // for example, is file 9.
    enum { EmptyB, EmptyL, EmptyR, EmptySelL, Up, Down, Left, Right, Start, Stop, PowerOff };
    struct Spec {
        int file;
        gfx::Rect size_of;
        bool mirrored;
        // A pointer to member lets each row name the field of the view it fills.
        KeyPicture* SharedButtonPictures::*slot;
    };
    const std::array<Spec, 14> specs{{
        {EmptyL, m.leftButtons[0], false, &SharedButtonPictures::faceLeft},
        {EmptyR, m.rightButtons[0], false, &SharedButtonPictures::faceRight},
        {EmptyB, m.bottomButtons[0], false, &SharedButtonPictures::faceBottom},
        {Up, m.rightButtons[0], false, &SharedButtonPictures::up},
        {Down, m.rightButtons[0], false, &SharedButtonPictures::down},
        {Left, m.rightButtons[0], false, &SharedButtonPictures::left},
        {Right, m.rightButtons[0], false, &SharedButtonPictures::right},
        {Start, m.rightButtons[0], false, &SharedButtonPictures::start},
        {Stop, m.leftButtons[0], false, &SharedButtonPictures::stop},
        {Up, m.rightButtons[0], true, &SharedButtonPictures::upMirrored},
        {Down, m.rightButtons[0], true, &SharedButtonPictures::downMirrored},
        {Stop, m.rightButtons[0], true, &SharedButtonPictures::stopMirrored},
        {EmptySelL, m.rightButtons[0], true, &SharedButtonPictures::faceSelectedMirrored},
        {PowerOff, m.bottomButtons[0], false, &SharedButtonPictures::powerOff},
    }};
    for (size_t i = 0; i < specs.size(); ++i) {
        const Spec& spec = specs[i];
        if (!s.owned[i])
            s.owned[i] = std::make_unique<KeyPicture>();
        KeyPicture& picture = *s.owned[i];
        // A layout rectangle with a negative width or height is rendered as size 0.
        picture.Render(files[size_t(spec.file)], std::max(0, spec.size_of.Width()),
                       std::max(0, spec.size_of.Height()), background, spec.mirrored);
        // Set whether or not the rendering gave any pixels, which is why OnPaint asks IsEmpty and
        // not just for null.
        s.view.*spec.slot = &picture;
    }
}

// Null while no shared pictures are built. A position other than the two columns gets the bottom
// face.
const KeyPicture* face_picture_of(int32_t position) {
    const SharedButtonPictures& p = shared_button_pictures();
    switch (position) {
        case CMyButton::LeftColumn:
            return p.faceLeft;
        case CMyButton::RightColumn:
            return p.faceRight;
        default:
            return p.faceBottom;
    }
}
