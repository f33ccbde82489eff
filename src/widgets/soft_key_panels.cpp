/*
 * Builds the three key panels around the screen area from the stop lists of the layout record and
 * connects them to the soft-key manager. A build first releases what an earlier one left, then
 * creates the left, bottom and right panels with their buttons, labels and pictures. Only after
 * that does it set the view and reset the manager, so that faces reach buttons that exist. One
 * static holder owns panels and view, and the accessors here give null or an empty rectangle while
 * it holds no panels.
 */
#include "widgets/soft_key_panels.h"

#include <memory>
#include <vector>

#include "core/app_constants.h"
#include "platform/ui/static_control.h"
#include "system/gui/text_measure.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/layout_record.h"
#include "widgets/main_window_link.h"
#include "widgets/skin.h"
#include "widgets/soft_key_manager.h"
#include "widgets/window_bases.h"

namespace widgets {

namespace {

// WS_CLIPSIBLINGS keeps a panel from painting over sibling windows that overlap it.
constexpr uint32_t kPanelStyle = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS;

// The navigation picture of each right key (10-18), as an index of the skin's list.
constexpr std::array<size_t, 9> kNavigationPictureOfKey{
    5 /*butEscape*/,    1 /*butUp*/,   3 /*butLeft*/,
    4 /*butRight*/,     2 /*butDown*/, 0 /*butReturn*/,
    8 /*butBackspace*/, 7 /*butTab*/,  6 /*butHome*/};

// The selected face among the skin's key pictures ("empty-sel-l").
constexpr size_t kSelectedKeyPicture = 3;
// Reordering the skin's names without adjusting the index stops the build here.
static_assert(Skin::kKeyPictureNames[kSelectedKeyPicture] == L"empty-sel-l");

// Shows the manager's model on the panels' buttons and labels.
class PanelView final : public SoftKeyView {
  public:
    // Keeps only a reference, so the panels must outlive the view.
    explicit PanelView(SoftKeyPanels& panels) : panels_(panels) {}
    const KeyFace& ButtonFace(int key) const override {
        // Returns the button's own face, which the manager compares with its model before sending
        // a new one.
        return panels_.buttons.at(size_t(key)).Face();
    }
    void SetButtonFace(int key, const KeyFace& face) override {
        panels_.buttons.at(size_t(key)).SetFace(face);
    }
    void SetPairLabel(int pair, const std::wstring& text, bool shown) override {
        MyStaticDisplay& label = panels_.labels.at(size_t(pair));
        // The text is set even when the label is about to be hidden, so no old caption is left in
        // it.
        label.SetText(text.c_str());
        label.ShowWindow(shown);
    }

  private:
    SoftKeyPanels& panels_;
};

// Members are destroyed in reverse order, so the view goes before the panels it refers to.
struct Holder {
    std::unique_ptr<SoftKeyPanels> panels;
    std::unique_ptr<PanelView> view;
};

Holder& holder() {
    static Holder h;
    return h;
}

// The list made relative to its first stop; a short list is padded with its last value.
std::vector<int> relative_stops(const std::vector<int32_t>& stops, size_t count) {
    std::vector<int> out(count, 0);
    if (stops.empty())
        return out;
    // Stops 100, 150, 210 with a count of 5 give 0, 50, 110, 110, 110. The padded stops coincide,
    // so keys between them get no room.
    for (size_t i = 0; i < count; ++i)
        out[i] = stops[std::min(i, stops.size() - 1)] - stops[0];
    return out;
}

// The offset that relative_stops takes out; the panel's own position puts it back, so the keys
// inside can be placed from 0.
int first_stop(const std::vector<int32_t>& stops) {
    return stops.empty() ? 0 : stops[0];
}

}  // namespace

SoftKeyPanels* soft_key_panels() {
    return holder().panels.get();
}

// The picture belongs to the panels, so the pointer is valid only until they are released or
// rebuilt.
const KeyPicture* soft_key_selected_face() {
    SoftKeyPanels* panels = soft_key_panels();
    return panels != nullptr ? &panels->selectedFace : nullptr;
}

void release_soft_key_panels() {
    Holder& h = holder();
    // The manager must drop its pointer before the view is destroyed.
    if (h.view)
        soft_key_manager().SetView(nullptr);
    // The pair pictures are members of the panels, so these pointers have to go before the panels
    // do.
    soft_key_manager().SetPairPictures({});
    h.view.reset();
    h.panels.reset();
    // Without the panels the screens lay out the side buttons again (a later session in
    // the same process reads its own layout setting).
    soft_key_mode() = false;
}

gfx::Rect soft_key_bottom_panel_rect() {
    const SoftKeyPanels* p = soft_key_panels();
    if (!p || !p->panels[KeyboardPanel::Bottom].IsWindow())
        return gfx::Rect();
    return p->panels[KeyboardPanel::Bottom].GetNormalRect();
}

void build_soft_key_manager() {
    // Without a main window nothing is touched, and panels already built stay in place.
    ui::Window* main = main_window();
    if (!main)
        return;
    // Also turns the soft-key mode off, and it stays off until the last line of the build.
    release_soft_key_panels();
    Holder& h = holder();
    h.panels = std::make_unique<SoftKeyPanels>();
    SoftKeyPanels& sp = *h.panels;

    const LayoutRecord& layout = layout_record();
    const DrawingStyle& ds = drawing_style();
    const r6600::ScreenArea& area = r6600::screen_area();
    const gfx::Rect client = main->GetClientRect();
    const int L = layout.leftButtonsWidth;
    const int B = layout.bottomButtonsHeight;
    const int w = ds.FrameWidth;
    const gfx::FontPtr& keyFont = ds.Fonts[style::KeyFont];
    const int fh = font_height(keyFont);
    const gfx::ColorRef captionColour = ds.Colors[style::ClockTextColour].ToColorRef();
    const gfx::BrushPtr& keyboardBrush = ds.Brushes[style::KeyboardBrush];
    // N keys need N + 1 stops: seven for the six left keys, five for the four bottom keys. The
    // right panel's seven bound five single keys and the arrow block.
    const std::vector<int> P = relative_stops(layout.sideButtonTops, 7);
    const std::vector<int> Q = relative_stops(layout.bottomButtonLefts, 5);
    const std::vector<int> R = relative_stops(layout.rightKeyTops, 7);
    const int p0 = first_stop(layout.sideButtonTops);
    const int q0 = first_stop(layout.bottomButtonLefts);
    const int r0 = first_stop(layout.rightKeyTops);
    const int labelWidth = L - 2 * w;

    auto make_label = [&](int pair, ui::Window& panel, int x, int y) {
        sp.labels[size_t(pair)].Create(L"", &panel, keyFont, captionColour, keyboardBrush, x, y,
                                       labelWidth, fh, ui::SS_CENTER | ui::SS_CENTERIMAGE, 0);
    };
    // Only the width and height of the rectangle matter; its position is ignored.
    auto render = [&](KeyPicture& picture, const PictureFile& file, const gfx::Rect& size_of) {
        picture.Render(file, size_of.Width(), size_of.Height(), keyboardBrush, false);
    };

    // Left panel: F2 to F7.
    KeyboardPanel& left = sp.panels[KeyboardPanel::Left];
    // Placed in the main window's coordinates, with an extra frame width below the last stop.
    left.Create(kPlainWindowClass, L"", kPanelStyle,
                gfx::Rect(0, area.top + p0, L, area.top + p0 + P[6] + w), main, 0);
    left.SetStops(std::vector<int32_t>(P.begin(), P.end()), KeyboardPanel::Left);
    // Each label is centred on the stop between the two keys of its pair: pair 1 holds keys 2 and
    // 3, which meet at P[3].
    for (int pair = 0; pair < 3; ++pair)
        make_label(pair, left, 0, P[size_t(2 * pair + 1)] - fh / 2);
    gfx::Rect key5;
    for (size_t k = 0; k < 6; ++k) {
        // A key starts one frame width below its stop and ends at the next.
        const gfx::Rect r(0, P[k] + w, L - w - 5, P[k + 1]);
        sp.buttons[k].Create(&left, CMyButton::LeftColumn, r, SoftKeyManager::KeyCode(int(k)));
        // The last key's rectangle sets the size of the pictures shared by the left keys.
        key5 = r;
    }
    // Indexes 0 to 3 are the left-panel entries of PairPicture; the bottom panel renders 4 to 7.
    // SetPair picks pictures by this order.
    for (size_t i = 0; i < 4; ++i)
        render(sp.pairPictures[i], skin().arrowPictures[i], key5);
    // The skin's selected side-button face, at the size of a left key.
    render(sp.selectedFace, skin().keyPictures[kSelectedKeyPicture], key5);

    // Bottom panel: F8 to F11.
    KeyboardPanel& bottom = sp.panels[KeyboardPanel::Bottom];
    // Reaches from the lower edge of the screen area to the bottom of the client area.
    bottom.Create(kPlainWindowClass, L"", kPanelStyle,
                  gfx::Rect(q0, area.bottom, q0 + Q[4] + w, client.bottom), main, 0);
    bottom.SetStops(std::vector<int32_t>(Q.begin(), Q.end()), KeyboardPanel::Bottom);
    // Centred across the stops where keys 6 and 7, and then 8 and 9, meet.
    make_label(3, bottom, Q[1] - labelWidth / 2, B - fh);
    make_label(4, bottom, Q[3] - labelWidth / 2, B - fh);
    gfx::Rect key9;
    for (size_t k = 0; k < 4; ++k) {
        const gfx::Rect r(Q[k] + w + 5, w, Q[k + 1] - 5, B);
        sp.buttons[6 + k].Create(&bottom, CMyButton::BottomRow, r,
                                 SoftKeyManager::KeyCode(int(6 + k)));
        key9 = r;
    }
    for (size_t i = 4; i < 8; ++i)
        render(sp.pairPictures[i], skin().arrowPictures[i], key9);

    // Right panel: the navigation keys.
    KeyboardPanel& right = sp.panels[KeyboardPanel::Right];
    right.Create(
        kPlainWindowClass, L"", kPanelStyle,
        gfx::Rect(area.right, area.top + r0, client.right - client.left, area.top + r0 + R[6] + w),
        main, 0);
    right.SetStops(std::vector<int32_t>(R.begin(), R.end()), KeyboardPanel::Right);
    // Read back from the created window, so the keys follow its real width.
    const int pw = right.GetNormalRect().Width();
    const int y0 = R[1] + w;
    // Three arrow rows share the space, and the middle one takes the division remainder. From 60
    // to 160, t is 33, so y1 is 93 and y2 is 127: rows of 33, 34 and 33.
    const int t = (R[2] - y0) / 3;
    const int y1 = y0 + t;
    const int y2 = R[2] - t;
    // LEFT and RIGHT get equal widths. With pw 104 and w 3, half is 50, x1 is 53 and x2 is 103; an
    // odd pixel stays free at the right edge.
    const int half = (pw - w) / 2;
    const int x1 = w + half;
    const int x2 = w + 2 * half;
    // Entry i becomes button 10 + i, so the order must match keys 10 to 18 of the manager.
    const std::array<gfx::Rect, 9> rightKeys{gfx::Rect(w + 5, R[0] + w, pw, R[1]),   // ESC
                                             gfx::Rect(w, y0, x2, y1),               // UP
                                             gfx::Rect(w, y1, x1, y2),               // LEFT
                                             gfx::Rect(x1, y1, x2, y2),              // RIGHT
                                             gfx::Rect(w, y2, x2, R[2]),             // DOWN
                                             gfx::Rect(w + 5, R[2] + w, pw, R[3]),   // ENTER
                                             gfx::Rect(w + 5, R[3] + w, pw, R[4]),   // BACK
                                             gfx::Rect(w + 5, R[4] + w, pw, R[5]),   // TAB
                                             gfx::Rect(w + 5, R[5] + w, pw, R[6])};  // HOME
    for (size_t i = 0; i < rightKeys.size(); ++i) {
        CMyButton& button = sp.buttons[10 + i];
        button.Create(&right, CMyButton::RightColumn, rightKeys[i],
                      SoftKeyManager::KeyCode(int(10 + i)));
        KeyPicture& picture = sp.navigationPictures[i];
        // Rendered separately for each key because their rectangles differ in size.
        render(picture, skin().navigationPictures[kNavigationPictureOfKey[i]], rightKeys[i]);
        // The navigation picture is the button's fixed background, not part of its face.
        button.SetPictures(&picture, nullptr);
    }

    // The captions stay readable over the pair boundaries.
    for (MyStaticDisplay& label : sp.labels)
        label.BringWindowToTop();

    h.view = std::make_unique<PanelView>(sp);
    SoftKeyManager& manager = soft_key_manager();
    // The view is set before Reset, which sends the default faces to the new buttons.
    manager.SetView(h.view.get());
    std::array<const KeyPicture*, SoftKeyManager::PairPictureCount> pairs{};
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = &sp.pairPictures[i];
    // SetPair copies these pointers into faces, so they must be in place before a screen fills a
    // pair.
    manager.SetPairPictures(pairs);
    // Discards whatever layers and bindings the manager held, so screens have to fill their keys
    // again after a build.
    manager.Reset();
    // Set last, so the functions that test the mode do not act on half-built panels.
    soft_key_mode() = true;
}

}  // namespace widgets
