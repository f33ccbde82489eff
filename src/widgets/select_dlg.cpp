/*
 * Builds the pick dialog in a fixed order: title, list, rows, and only then the window's own size,
 * because that can depend on the filled list. Enter and taps come back from the list as
 * notifications, which store the choice and end the modal loop; the up and down arrows are sent
 * straight to the list. The speed dialog extends this with a graph beside the list, made by a
 * factory shared by the whole program.
 */
#include "widgets/select_dlg.h"

#include <algorithm>

#include "core/app_constants.h"
#include "platform/ui/virtual_keys.h"
#include "system/gui/text_measure.h"
#include "texts/number_texts.h"
#include "texts/value_formats.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_keys.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/soft_key_manager.h"

namespace widgets {

namespace {

PickListGraphFactory& graph_factory() {
    // A function-local static is constructed on first use, so a factory can be installed even
    // during another source file's static initialisation.
    static PickListGraphFactory f;
    return f;
}

}  // namespace

// --- List -------------------------------------------------------------------------------

MySelectDlg::MySelectDlg() {
    SetNotifyMessage(kPickNotifyMessage);
    SetDoubleTapOnly(true);
    SetTapSendsEnter(false);
    SetTapSendsRight(true);
}

bool MySelectDlg::Allows(uint32_t key) const {
    // With no keys listed, nothing is allowed.
    return std::find(allowedKeys.begin(), allowedKeys.end(), key) != allowedKeys.end();
}

void MySelectDlg::AddRow(const ListRowSpec& item) {
    // Affects the whole list, not just this row, and stays set.
    showUserData = true;
    // Copying chosen fields into a fresh spec drops whatever else the caller's item may carry.
    ListRowSpec spec;
    spec.label = item.label;
    spec.userData = item.userData;
    spec.id = item.id;
    spec.mark = item.mark;
    spec.note = item.note;
    spec.info = item.info;
    spec.suffix = item.suffix;
    AddParamRow(spec);
}

void MySelectDlg::AddTimedRow(const std::wstring& text, r6600::FILETIME time) {
    ListRowSpec spec;
    spec.label = text;
    spec.userData = uint64_t(time);
    AddRow(spec);
}

// --- Dialog -----------------------------------------------------------------------------

DlgSelect::DlgSelect(std::wstring dialogTitle) : title(std::move(dialogTitle)) {}

DlgSelect::~DlgSelect() {
    if (IsWindow())
        DestroyWindow();
}

bool DlgSelect::OnInitDialog() {
    BeforeInit();
    MyDialog::OnInitDialog();
    const DrawingStyle& ds = drawing_style();
    framePen = ds.Pens[style::PenDialogFrame];

    const r6600::ScreenArea& area = r6600::screen_area();
    const int smallHeight = ds.Metrics.fontSmallHeight;
    const int workWidth = ds.Metrics.workWidth;
    const int top = area.top + 3 * smallHeight;
    const int width = workWidth * 3 / 4;
    // Positions inside the dialog count from its own top edge. With an area from 0 to 480, a small
    // font of 16 and a dialog top of 40, top is 48; the list may then reach down to 480 - 4 - 48 =
    // 428 less the margin, or with full height set, the window is 440 * 3 / 4 = 330 high.
    const int listBottom = fullHeight == 0 ? area.bottom - smallHeight / 4 - top
                                           : (area.bottom - ds.Metrics.dialogTop) * 3 / 4;
    const int x = area.left + workWidth / 2 - width / 2;

    std::wstring wrapped = title;
    const gfx::Size t =
        wrap_text_with_font(ds.Fonts[style::FontNormal], wrapped, width - 16, false);
    titleLabel_.Create(wrapped.c_str(), this, ds.Fonts[style::FontNormal],
                       ds.Colors[0].ToColorRef(), ds.Brushes[style::InfoBackgroundBrush], 8, 8,
                       t.cx, t.cy, ui::SS_LEFT, 1);

    list_.SetFonts(ds.Fonts[style::FontSmall], ds.Fonts[style::FontSmallBold]);
    list_.Create(8, width - 8, t.cy + 11, listBottom - 8, 8, width - 8, t.cy + 11, listBottom - 8,
                 this, this, kListId);
    // The rows must be in the list before it is laid out, measured and given its starting
    // selection.
    Fill();
    list_.RecalcLayout(true);
    list_.ShowWindow(true);
    list_.Select(unsigned(selection), true);
    if (waitNotification) {
        waitNotification->EndAndFlushInput();
        waitNotification.reset();
    }

    gfx::Rect r;
    if (fullHeight == 0) {
        // The wider of list and title decides the width. With a work width of 640 and the area
        // above, a list ending at 308 by 200 and a title ending at 250 give 316 by 208, placed at
        // 162, 160.
        const int w = std::max(list_.GetNormalRect().right, titleLabel_.GetNormalRect().right) + 8;
        const int h = list_.GetNormalRect().bottom + 8;
        const int left = area.left + workWidth / 2 - w / 2;
        const int y = (area.bottom + top) / 2 - h / 2;
        r = gfx::Rect(left, y, left + w, y + h);
    } else {
        r = gfx::Rect(x, top, x + width, top + listBottom);
    }
    MoveWindow(r, true);

    if (soft_key_mode()) {
        enable_soft_keys({ui::VK_RETURN, ui::VK_ESCAPE, ui::VK_HOME, ui::VK_UP, ui::VK_DOWN});
    } else {
        dialog_button_bar().SetDialogButtons(false, false, true, true);
    }
    return true;
}

bool DlgSelect::PreTranslateMessage(ui::Message& m) {
    // The dialog is the list's notification target, so these messages carry its own handle.
    if (m.id == MyCellBox::kPickNotifyMessage && m.target == Handle()) {
        if (m.wparam == MyCellBox::kCodeEnter || m.wparam == MyCellBox::kCodeRight) {
            // OnOK comes first because the caller reads selection as soon as the loop has ended.
            // Right counts as Enter here, since that is how the list reports a tap.
            OnOK();
            EndModalLoop(kDialogAccepted);
        }
        return true;
    }
    if (is_key_down_message(m.id)) {
        const uint32_t vk = m.key_code;
        if (is_controller_key(vk))
            return false;
        // A disabled key is consumed, so neither the list nor the base dialog acts on it.
        if (key_is_disabled(vk))
            return true;
        if (vk == ui::VK_UP) {
            list_.Up();
            return true;
        }
        if (vk == ui::VK_DOWN) {
            list_.Down();
            return true;
        }
    }
    return MyDialog::PreTranslateMessage(m);
}

// --- Speeds -----------------------------------------------------------------------------

std::wstring SpeedToStr::operator()(double hz) const {
    return asSpeed ? format_speed(hz, digits, trim) : format_frequency(hz, digits, trim);
}

PickListGraphFactory set_pick_list_graph_factory(PickListGraphFactory factory) {
    // Handing back the former factory lets the caller reinstall it later.
    PickListGraphFactory previous = std::move(graph_factory());
    graph_factory() = std::move(factory);
    return previous;
}

// Each flag byte counts as set when it is not zero: 0x0001 trims and shows frequencies, 0x0100
// shows speeds untrimmed, 0x0101 does both. The manual entry row is always added.
DlgSelectSpeed::DlgSelectSpeed(std::vector<double>::const_iterator firstSpeed,
                               std::vector<double>::const_iterator lastSpeed, int32_t digits,
                               uint32_t flags, std::wstring dialogTitle, r6600::DataBuffer* buffer)
    : DlgSelectValue(std::move(dialogTitle), firstSpeed, lastSpeed,
                     SpeedToStr{digits, (flags & 0xFF) != 0, ((flags >> 8) & 0xFF) != 0}, true),
      buffer_(buffer) {
    // A fixed window size leaves the space to the right of the list for the graph.
    fullHeight = 1;
}

// Left to the base destructor, the window would be destroyed only after the graph_ member had
// gone.
DlgSelectSpeed::~DlgSelectSpeed() {
    // The graph's window is a child of the dialog's.
    if (IsWindow())
        DestroyWindow();
    graph_.reset();
}

bool DlgSelectSpeed::OnInitDialog() {
    // Must run first: the graph's rectangle is taken from the final list and client sizes.
    DlgSelect::OnInitDialog();
    // With no factory installed, or one that returns null, the dialog works as a plain list.
    if (graph_factory())
        graph_ = graph_factory()();
    if (graph_) {
        graph_->ConfigureForPickList();
        const gfx::Rect client = GetClientRect();
        const gfx::Rect list = list_.GetNormalRect();
        graph_->Attach(this, buffer_,
                       gfx::Rect(list.right + 3, list.top, client.right - 8, client.bottom - 8));
        graph_->Setup();
    }
    return true;
}

}  // namespace widgets
