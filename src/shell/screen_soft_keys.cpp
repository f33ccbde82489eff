// The standard key sets of a screen: the soft keys of a pop-up list, of a pick list, of a
// graph, of a graph page and of the record-preview strip; the side buttons of a list; the
// hint line.

#include <optional>
#include <string>
#include <string_view>

#include "acquisition/device/audio_output.h"
#include "core/time_window.h"
#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "graphs/record_preview_keys.h"
#include "graphs/trend_state.h"
#include "platform/ui/virtual_keys.h"
#include "shell/screen.h"
#include "shell/screen_services.h"
#include "storage/data_buffer.h"
#include "texts/button_texts.h"
#include "texts/datetime_texts.h"
#include "texts/graph_texts.h"
#include "texts/module_texts.h"
#include "texts/sound_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/layout_record.h"
#include "widgets/select_dlg.h"
#include "widgets/soft_key_manager.h"

namespace {

// Soft keys: 0-9 the function keys F2-F11 (pair p = keys 2p and 2p + 1), then these.
constexpr int kEsc = 10;
// Key numbers from here to kHome go to SetKeyText and DisableKey. They are the manager's own
// numbering, not virtual-key codes.
constexpr int kUp = 11;
constexpr int kLeft = 12;
constexpr int kRight = 13;
constexpr int kDown = 14;
constexpr int kEnter = 15;
constexpr int kHome = 18;
// These three are virtual-key codes for SetKeyCallback, which binds a keyboard key that has no
// caption.
constexpr uint32_t kPageUpCode = 33;
constexpr uint32_t kPageDownCode = 34;
constexpr uint32_t kKeyB = 66;

// The profile list, whose F4 deletes only a named profile.
constexpr int kProfileListId = 6;
// Compared with the selected row's id, not with its position in the list.
constexpr int kNamedProfileRow = 4;

// A data type's codes that the spectral-window test reads its second window for.
constexpr int32_t kSpectrumType = 4;
constexpr int32_t kFrequencyResponseType = 11;

SoftKeyManager& keys() {
    return soft_key_manager();
}

void set_key(int n, std::wstring_view caption, bool enabled, Ftion* callback) {
    keys().SetKeyText(n, caption, enabled, nullptr, callback);
}

void clear_key(int n) {
    keys().DisableKey(n);
}

// The pick list's options, or none for a list that is no pick list.
struct ListOptions {
    // Borrowed from the list, so the options are good only while that list lives. When it is null
    // every test below answers false and every caption is empty, which lets the key fills treat
    // plain lists and pick lists alike.
    const widgets::MySelectDlg* pick = nullptr;

    bool Own(widgets::MySelectDlg::OwnKey k) const { return pick && pick->ownKeys[k] != 0; }
    std::wstring OwnCaption(widgets::MySelectDlg::OwnKey k) const {
        return pick ? pick->ownCaptions[k] : std::wstring();
    }
    bool Allows(uint32_t key) const { return pick && pick->Allows(key); }
    bool Paging() const { return pick && pick->page != 0; }
    bool Find() const { return pick && pick->findKey != 0; }
    bool Properties() const { return pick && pick->propertiesKey != 0; }
};

using MySelectDlgKey = widgets::MySelectDlg::OwnKey;

ListOptions options_of(const MyListBox& list) {
    // The pointer form of the cast gives null for a list of another type, which is how a plain
    // list ends up without options.
    return {dynamic_cast<const widgets::MySelectDlg*>(&list)};
}

// The own F4 key: on the profile list only while a named profile is selected.
bool own_f4_enabled(const MyListBox& list) {
    if (list.Count() == 0)
        return false;
    // On list 6 the key works with row id 4 selected and is disabled with any other id; on other
    // lists any row will do.
    return list.GetDlgCtrlID() != kProfileListId || list.GetSelectedId() == kNamedProfileRow;
}

// The list's menu key: its own F5 key, or the own F8 key that opens the F5 menu (the project
// lists of the project-folder modules); null for a list without one.
std::optional<MySelectDlgKey> menu_key_of(const ListOptions& o) {
    using K = widgets::MySelectDlg;
    // The own F5 key wins when a list has both.
    if (o.Own(K::kOwnF5))
        return K::kOwnF5;
    if (o.Own(K::kOwnF8))
        return K::kOwnF8;
    return std::nullopt;
}

const std::wstring& multi_caption(const MyListBox& list) {
    return list.IsMultiCheck() ? texts::Buttons().MultiOn : texts::Buttons().MultiOff;
}

// Through the label's stored text: a blank drawn over a kept text would keep the label from
// showing that text again when the graph page sets it anew after a list or menu closes.
void blank_hint_labels() {
    // By reference, so the labels themselves are blanked and not copies of them.
    for (widgets::MyStaticDisplay& label : hint_labels())
        label.SetText(L"");
}

int button(uint32_t key) {
    return side_button_index(key);
}

// A graph's key action, or null without the graph.
Ftion* action_of(CGraph* graph, int index) {
    return graph != nullptr ? &graph->KeyAction(index) : nullptr;
}

// Two keys of a graph with their actions (consecutive key actions) and whether each can
// act; both disabled without the graph.
void graph_pair(bool leftRight, int pair, std::wstring_view caption, CGraph* graph, int firstAction,
                bool firstCan, bool secondCan) {
    // The second key takes the action that follows the first, so a pair relies on the order of the
    // graph's actions. For firstAction = kFirstBandAction + 2 the two keys run + 2 and + 3.
    Ftion* first = action_of(graph, firstAction);
    Ftion* second = action_of(graph, firstAction + 1);
    // A missing graph disables both keys whatever the caller's flags say, but the caption is still
    // passed on.
    const bool a = graph != nullptr && firstCan;
    const bool b = graph != nullptr && secondCan;
    if (leftRight)
        keys().SetKeyPairAlt(pair, caption, a, first, b, second);
    else
        keys().SetKeyPair(pair, caption, a, first, b, second);
}

// The band pairs of page 4: shift and length of the first and the second channel, and the
// shift of both.
void band_pairs(CGraph* g) {
    const auto& t = texts::Graph();
    // The five pairs use ten consecutive actions, base to base + 9, and fill all ten function
    // keys. The tests must stay in the order of the actions: down before up, shorten before
    // lengthen.
    const int base = CGraph::kFirstBandAction;
    graph_pair(true, 0, t.Shift1, g, base, g && g->CanShiftBandDown(0), g && g->CanShiftBandUp(0));
    graph_pair(true, 1, t.Length1, g, base + 2, g && g->CanShortenBand(0),
               g && g->CanLengthenBand(0));
    graph_pair(true, 2, t.Shift2, g, base + 4, g && g->CanShiftBandDown(1),
               g && g->CanShiftBandUp(1));
    graph_pair(true, 3, t.Length2, g, base + 6, g && g->CanShortenBand(1),
               g && g->CanLengthenBand(1));
    // Index 2 stands for both channels together; 0 and 1 are the first and the second.
    graph_pair(true, 4, t.Shift12, g, base + 8, g && g->CanShiftBandDown(2),
               g && g->CanShiftBandUp(2));
}

// The zoom and move pairs of page 2.
void zoom_pairs(CGraph* g) {
    const auto& t = texts::Graph();
    // The X pairs begin with the lowering or leftward action, while ZoomY begins with zooming in
    // and MoveY with moving up. Each pair of tests follows the same order as its actions, so
    // swapping one without the other would enable the wrong key.
    graph_pair(true, 0, t.ZoomX, g, CGraph::kZoomOutXAction, g && g->CanZoomOutX(),
               g && g->CanZoomInX());
    graph_pair(false, 1, t.ZoomY, g, CGraph::kZoomInYAction, g && g->CanZoomInY(),
               g && g->CanZoomOutY());
    graph_pair(false, 2, t.MoveY, g, CGraph::kMoveYUpAction, g && g->CanMoveYUp(),
               g && g->CanMoveYDown());
    graph_pair(true, 3, t.MoveX, g, CGraph::kMoveXLeftAction, g && g->CanMoveXLeft(),
               g && g->CanMoveXRight());
    // The four pairs take keys 0 to 7. The last two are cleared so that they keep nothing from an
    // earlier fill, such as the fifth band pair.
    clear_key(8);
    clear_key(9);
}

bool can_zoom_or_move(CGraph* g) {
    // One possible zoom or move is enough to open the page; there each key is enabled by its own
    // test.
    return g != nullptr && (g->CanZoom() || g->CanMove());
}

bool can_adjust_bands(CGraph* g) {
    // One adjustable property of either channel is enough. The shift of both channels together is
    // not asked for here.
    return g != nullptr && (g->CanShiftBand(0) || g->CanShiftBand(1) ||
                            g->CanChangeBandLength(0) || g->CanChangeBandLength(1));
}

// F5 of a single graph: complete data, no linking by reading time, a time view, and a
// transient or exponential window in the measurement (the second one of a two-sided
// spectrum or a frequency response counts too).
bool spectral_window_offered(CGraph* g) {
    if (g == nullptr)
        return false;
    const r6600::DataBuffer* buffer = g->GetBuffer();
    // The null test comes first because the rest of the condition reads through the buffer. Any
    // trend mode other than 0 rules the key out, not only mode 1.
    if (buffer == nullptr || !buffer->IsDataValid() || trend_state().trendMode != 0 ||
        !g->HasBandView())
        return false;
    const r6600::DataCellTypeParam& p = buffer->GetTypeParam();
    const r6600::TimeWindow* first = p.GetWindowPtr();
    // A suitable first window is enough for every data type; only when it is absent or unsuitable
    // does the type matter.
    if (first != nullptr && first->HasShiftAndLength())
        return true;
    const int32_t type = p.GetEffectiveType();
    // The second window counts for types 4 and 11 alone. With type 11, no first window and a
    // second one that has a shift and a length, the result is true; any other type ends here with
    // false.
    if (type != kSpectrumType && type != kFrequencyResponseType)
        return false;
    const r6600::TimeWindow* second = p.GetSecondWindowPtr();
    return second != nullptr && second->HasShiftAndLength();
}

// In the trend mode: a reading earlier (or later) than the shown one exists.
bool earlier_reading() {
    const TrendState& t = trend_state();
    // The comparison is strict, so at the first reading, where the shown time equals trendStart,
    // nothing earlier is offered. Outside mode 1 the times are not compared at all.
    return t.trendMode == 1 && t.currentReadingTime > t.trendStart;
}

bool later_reading() {
    // The same rule at the other end: with the shown time equal to trendEnd the result is false.
    const TrendState& t = trend_state();
    return t.trendMode == 1 && t.currentReadingTime < t.trendEnd;
}

// The record-preview page is offered only with a strip and a strip height.
bool record_page_offered(RecordPreviewKeys* preview) {
    return preview != nullptr && layout_record().recPreviewHeight > 0;
}

}  // namespace

// --- Lists -------------------------------------------------------------------------------

void Screen::SetPopupListSoftKeys() {
    MyListBox* list = popupList_.get();
    if (list == nullptr)
        return;
    // Clears keys 0 to 5, F2 to F7. Keys 6 to 9 are not touched by this fill.
    for (int k = 0; k < 6; ++k)
        clear_key(k);
    // The pop-up list's navigation keys are enabled without regard to its row count, unlike those
    // set by SetListSoftKeys.
    set_key(kEnter, L"", true, &list->enterAction);
    set_key(kUp, L"", true, &list->upAction);
    set_key(kDown, L"", true, &list->downAction);
    set_key(kEsc, L"", true, &list->escapeAction);
    clear_key(kLeft);
    clear_key(kRight);
    set_key(kHome, L"", true, &list->backAction);
}

void Screen::SetListSoftKeys(bool clearBottomKeys) {
    // A second list takes all the keys; the main list is looked at only when there is no second
    // one. The choice also decides which of the paired actions below are bound.
    const bool second = secondList_ != nullptr;
    MyListBox* list = second ? secondList_.get() : mainList_.get();
    if (list == nullptr)
        return;
    using K = widgets::MySelectDlg;
    const ListOptions o = options_of(*list);
    // The count drives most of the tests below: acting on a row needs at least one, while moving
    // or searching needs at least two.
    const int n = int(list->Count());
    const texts::ButtonsSection& b = texts::Buttons();

    // The own key needs a row and runs the same action for either list. Without it the key keeps
    // the Properties caption even when the list offers no properties, but is then disabled.
    if (o.Own(K::kOwnF2))
        set_key(0, o.OwnCaption(K::kOwnF2), n > 0, &extraKey1Action);
    else
        set_key(0, b.Properties, o.Properties(),
                second ? &secondListRightAction : &mainListRightAction);

    // An own key comes before the search. Key 1 is F3, since key k is the function key F(k + 2).
    if (o.Own(K::kOwnF3))
        set_key(1, o.OwnCaption(K::kOwnF3), n > 0, second ? &secondListF2Action : &mainListF2Action);
    else if (o.Find())
        set_key(1, b.Find, n > 1, &findInListAction);
    else
        clear_key(1);

    // An own key again comes first. The multiple-check switch takes its place only on lists that
    // check rows on selection, and needs at least two rows.
    if (o.Own(K::kOwnF4))
        set_key(2, o.OwnCaption(K::kOwnF4), own_f4_enabled(*list),
                second ? &secondListF3Action : &mainListF3Action);
    else if (list->GetCheckOnSelect())
        set_key(2, multi_caption(*list), n > 1, &list->toggleMultiCheckAction);
    else
        clear_key(2);

    // Unlike the other own keys this one can work on an empty list, because ListMenuUsable also
    // accepts a menu with an enabled row.
    if (o.Own(K::kOwnF5))
        set_key(3, o.OwnCaption(K::kOwnF5), ListMenuUsable(*list), &extraKey3Action);
    else
        clear_key(3);

    // Without paging the two keys keep their captions but are disabled.
    const bool paging = o.Paging();
    set_key(4, b.PageUp, paging, &list->pageUpAction);
    set_key(5, b.PageDown, paging, &list->pageDownAction);
    // The keyboard's Page Up and Page Down run the same actions as F6 and F7 and are switched on
    // and off with them.
    keys().SetKeyCallback(kPageUpCode, paging, &list->pageUpAction);
    keys().SetKeyCallback(kPageDownCode, paging, &list->pageDownAction);
    // Fills key 6 (F8), which is why the clearing at the end starts with key 7.
    SetListMenuSoftKey();

    set_key(kUp, L"", n > 1, &list->upAction);
    set_key(kDown, L"", n > 1, &list->downAction);
    set_key(kLeft, L"", o.Allows(ui::VK_LEFT), &list->leftAction);
    set_key(kRight, L"", n > 0 && o.Allows(ui::VK_RIGHT), &list->rightAction);
    set_key(kEnter, L"", n > 0 && o.Allows(ui::VK_RETURN), &list->enterAction);
    // ESC also works while rows are checked, even on a list that does not allow it otherwise. It
    // needs no row, whereas Enter and Right do.
    set_key(kEsc, L"",
            o.Allows(ui::VK_ESCAPE) || (list->GetCheckOnSelect() && list->HasCheckedItem()),
            &list->escapeAction);
    // Depends only on the list allowing ESC; checked rows do not enable it.
    set_key(kHome, L"", o.Allows(ui::VK_ESCAPE), &list->backAction);
    // When the flag is false, keys 7 to 9 stay as the caller or an earlier fill has set them.
    if (clearBottomKeys) {
        for (int k = 7; k <= 9; ++k)
            clear_key(k);
    }
}

void Screen::SetListMenuSoftKey() {
    MyListBox* list = secondList_ ? secondList_.get() : mainList_.get();
    if (list == nullptr)
        return;
    using K = widgets::MySelectDlg;
    const ListOptions o = options_of(*list);
    // A list without its own F8 key gets the key disabled, so a former list's menu does not stay
    // reachable through it.
    set_key(6, o.OwnCaption(K::kOwnF8), o.Own(K::kOwnF8), &f5Action);
}

void Screen::SetListButtons() {
    // Here the buttons do not depend on any list: Up, Down, Enter and ESC are on, the other
    // buttons named are off. SetListNavigationButtons is the variant that follows the list's
    // options and rows.
    blank_hint_labels();
    refresh_standard_button_texts();
    BtnBar& bar = screen_button_bar();
    bar.EnableButton(button(ui::VK_UP), true);
    bar.EnableButton(button(ui::VK_DOWN), true);
    bar.EnableButton(button(ui::VK_LEFT), false);
    bar.EnableButton(button(ui::VK_RIGHT), false);
    const int enter = button(ui::VK_RETURN);
    // The button's present picture is handed back to it, so only the caption and the enabled state
    // change.
    bar.SetButtonText(enter, bar.Button(enter).picture, texts::Buttons().Ok, true);
    const int esc = button(ui::VK_ESCAPE);
    bar.SetButtonText(esc, bar.Button(esc).picture, texts::Buttons().Cancel, true);
    for (uint32_t key : {ui::VK_F10, ui::VK_F2, ui::vk_f(3), ui::VK_TAB})
        bar.EnableButton(button(key), false);
}

bool Screen::ListMenuUsable(const MyListBox& list) {
    // Also on an empty list whose menu has something to do ("New").
    return list.Count() > 0 || MenuHasEnabledRow(1);
}

// The result tells whether there is a list, not whether it has a menu. A list without a menu key
// still gives true, with the F5 button blanked and disabled.
bool Screen::SetListMenuButton() {
    MyListBox* list = secondList_ ? secondList_.get() : mainList_.get();
    if (list == nullptr)
        return false;
    const ListOptions o = options_of(*list);
    BtnBar& bar = screen_button_bar();
    const int f5 = button(ui::vk_f(5));
    // A menu kept on the own F8 key also appears on this F5 button, under its own caption.
    if (const std::optional<MySelectDlgKey> key = menu_key_of(o))
        bar.SetButtonText(f5, nullptr, o.OwnCaption(*key), ListMenuUsable(*list));
    else
        bar.SetButtonText(f5, nullptr, L"", false);
    return true;
}

std::wstring Screen::ListMenuCaption() const {
    const MyListBox* list = secondList_ ? secondList_.get() : mainList_.get();
    if (list == nullptr)
        return {};
    const ListOptions o = options_of(*list);
    const std::optional<MySelectDlgKey> key = menu_key_of(o);
    // Chooses the key as SetListMenuButton does, but gives the caption even when the menu is not
    // usable at the moment.
    return key ? o.OwnCaption(*key) : std::wstring();
}

// The side-button counterpart of SetListSoftKeys. It works from the same options, so a change to a
// rule there usually has to be made here as well.
void Screen::SetListNavigationButtons() {
    MyListBox* list = secondList_ ? secondList_.get() : mainList_.get();
    if (list == nullptr)
        return;
    using K = widgets::MySelectDlg;
    const ListOptions o = options_of(*list);
    const texts::ButtonsSection& b = texts::Buttons();
    const int n = int(list->Count());
    const bool several = n > 1;
    blank_hint_labels();
    // The standard texts are restored first, so that the captions set below have the last word.
    refresh_standard_button_texts();
    BtnBar& bar = screen_button_bar();
    bar.EnableButton(button(ui::VK_UP), several);
    bar.EnableButton(button(ui::VK_DOWN), several);
    bar.EnableButton(button(ui::VK_LEFT), o.Allows(ui::VK_LEFT));
    const int right = button(ui::VK_RIGHT);
    // On lists with properties the Right button becomes the Properties button and needs a row,
    // whether or not the list allows the Right key itself.
    if (o.Properties())
        bar.SetButtonText(right, nullptr, b.Properties, n > 0);
    else
        bar.EnableButton(right, n > 0 && o.Allows(ui::VK_RIGHT));
    const int enter = button(ui::VK_RETURN);
    // A plain list has no caption of its own and gets an empty one; its button is disabled too,
    // since Allows is false without options.
    bar.SetButtonText(enter, bar.Button(enter).picture, o.pick ? o.pick->enterCaption : L"",
                      n > 0 && o.Allows(ui::VK_RETURN));
    const int esc = button(ui::VK_ESCAPE);
    // While rows are checked ESC reads Cancel and is enabled regardless of the list's own ESC
    // setting; otherwise the list's caption and permission apply.
    if (list->GetCheckOnSelect() && list->HasCheckedItem())
        bar.SetButtonText(esc, bar.Button(esc).picture, b.Cancel, true);
    else
        bar.SetButtonText(esc, bar.Button(esc).picture, o.pick ? o.pick->escCaption : L"",
                          o.Allows(ui::VK_ESCAPE));
    // The F10 and TAB buttons serve as page up and page down. They need more than one row here,
    // while the soft keys need only the paging option.
    if (o.Paging()) {
        bar.SetButtonText(button(ui::VK_F10), nullptr, b.PageUp, several);
        bar.SetButtonText(button(ui::VK_TAB), nullptr, b.PageDown, several);
    } else {
        bar.EnableButton(button(ui::VK_F10), false);
        bar.EnableButton(button(ui::VK_TAB), false);
    }
    // The side buttons sit one function key lower than the soft keys: the list's own F3 key is on
    // button F2 and its own F4 key on button F3.
    const int f2 = button(ui::VK_F2);
    if (o.Own(K::kOwnF3))
        bar.SetButtonText(f2, nullptr, o.OwnCaption(K::kOwnF3), n > 0);
    else if (o.Find())
        bar.SetButtonText(f2, nullptr, b.Find, several);
    else
        bar.EnableButton(f2, false);
    const int f3 = button(ui::vk_f(3));
    if (o.Own(K::kOwnF4))
        bar.SetButtonText(f3, nullptr, o.OwnCaption(K::kOwnF4), own_f4_enabled(*list));
    else if (list->GetCheckOnSelect())
        bar.SetButtonText(f3, nullptr, multi_caption(*list), several);
    else
        bar.EnableButton(f3, false);
}

// Gives the index of the status bar field that took a list's title, or -1 when no title went
// there. The first match decides: a pop-up list in the soft-key layout, then the second list, then
// the main one.
int Screen::UpdateHintLine() {
    const bool soft = soft_key_layout();
    // Without soft keys a pop-up list does not stop here, and the line goes on describing the list
    // beneath it.
    if (popupList_ && soft) {
        messageBar_.SetMessage(menuTitle_);
        return -1;
    }
    // A list's title: the left text of the status bar's last field, or (soft keys, on the
    // list's request) the message bar's message.
    auto show_title = [&](const MyListBox& list) {
        const ListOptions o = options_of(list);
        if (o.pick == nullptr || o.pick->title.empty())
            return -1;
        // The message bar takes the title only when both hold, the soft-key layout and the list's
        // request; in every other case it goes to the status bar.
        if (!soft || !o.pick->titleInMessageBar) {
            const int field = statusBar_.LastFieldIndex();
            statusBar_.SetFieldText(o.pick->title, field, CMyStatusBar::kLeftPart);
            // A closed menu's or dialog's title must not come back with the row's date,
            // which the soft-key layout shows in the same bar.
            messageBar_.SetMessage(L"");
            messageBar_.ShowWindow(false);
            return field;
        }
        messageBar_.SetMessage(o.pick->title);
        return -1;
    };
    if (secondList_)
        return show_title(*secondList_);
    if (mainList_) {
        const int field = show_title(*mainList_);
        if (mainList_->dateFlag) {
            // There may be no current row. The empty text is then still written, which removes the
            // date of a row shown before.
            const MyListBoxCell* row = mainList_->GetRow(mainList_->CurrentIndex());
            // The row's user data is read as a file time, so a list that sets dateFlag must keep
            // one in each row.
            const std::wstring when = row ? format_filetime(r6600::FILETIME(row->userData)) : L"";
            if (soft)
                messageBar_.SetLastFieldRight(when);
            else
                statusBar_.SetFieldText(when, statusBar_.LastFieldIndex(), CMyStatusBar::kRightPart);
        }
        return field;
    }
    // With no list left the bar is hidden and the menu title dropped, so that a later update
    // cannot bring it back.
    messageBar_.ShowWindow(false);
    menuTitle_.clear();
    return -1;
}

void Screen::RefreshLayout() {
    MyListBox* list = secondList_ ? secondList_.get() : mainList_.get();
    if (list != nullptr) {
        // The list is laid out before the hint line is updated. Activating the top content follows
        // in any case, also without a list.
        list->RecalcLayout(false);
        UpdateHintLine();
    }
    ActivateTopContent();
}

// --- Graphs ------------------------------------------------------------------------------

void Screen::SetGraphSoftKeys(CGraph* g, RecordPreviewKeys* preview, int page,
                              bool spectralWindowOnly, bool control) {
    const texts::GraphSection& t = texts::Graph();
    const texts::ButtonsSection& b = texts::Buttons();
    // On a graph page these keys select another graph; a single graph has none to select.
    clear_key(kUp);
    clear_key(kDown);
    set_key(kLeft, L"", g && g->CanMoveCursorLeft(), action_of(g, CGraph::kCursorLeftAction));
    set_key(kRight, L"", g && g->CanMoveCursorRight(), action_of(g, CGraph::kCursorRightAction));
    // Page 0 is the entry page, 1 the record preview, 2 zoom and move, 3 the cursor step and 4 the
    // bands. Any other number leaves keys 0 to 9 unchanged.
    switch (page) {
        case 0:
            // The first match wins, so with a preview strip F2 leads to the record page even
            // during a run, and Stop is offered only without one.
            if (record_page_offered(preview))
                set_key(0, texts::SignalSource().Record, true, &page1Action);
            else if (IsBusy())
                set_key(0, b.Stop, true, &escAction);
            else if (HidesStartKey())
                clear_key(0);
            else
                set_key(0, b.Start, true, &enterAction);
            set_key(1, t.Zoom, can_zoom_or_move(g), &page2Action);
            // With this flag the spectral window moves up to F4 and needs only adjustable bands.
            // Otherwise it is on F5 with the stricter test of spectral_window_offered, and control
            // switches it off altogether.
            if (spectralWindowOnly) {
                set_key(2, t.SpectralWindow, can_adjust_bands(g), &page4Action);
                clear_key(3);
            } else {
                set_key(2, t.Control, g && g->CanChangeCursorStep(), &page3Action);
                set_key(3, t.SpectralWindow, !control && spectral_window_offered(g), &page4Action);
            }
            clear_key(4);
            set_key(5, b.GraphProperties, g && g->HasSettingsDialog(), &f3Action);
            break;
        case 1:
            SetRecordPreviewSoftKeys(preview);
            break;
        case 2:
            zoom_pairs(g);
            break;
        case 3:
            clear_key(0);
            clear_key(1);
            // Pair 1 covers keys 2 and 3, so the clearing before and after it takes care of the
            // other eight.
            graph_pair(true, 1, t.DeltaX, g, CGraph::kStepSmallerAction,
                       g && g->CanDecreaseCursorStep(), g && g->CanIncreaseCursorStep());
            for (int k = 4; k <= 9; ++k)
                clear_key(k);
            break;
        case 4:
            band_pairs(g);
            break;
        default:
            break;
    }
}

void Screen::SetGraphPageSoftKeys(CGraphWnd& w, int page) {
    const texts::GraphSection& t = texts::Graph();
    const texts::ButtonsSection& b = texts::Buttons();
    // Refreshes the page's cached selected graph, on which its actions run.
    CGraph* s = w.GetSelectedGraph();
    RecordPreviewKeys* preview = GetLayerWindow();
    const int index = w.GetSelectedIndex();
    const int count = int(w.PageList().size());
    // With three graphs, index 0 offers only the next one, index 1 both and index 2 only the
    // previous one. Without a selected graph both are false, whatever the index.
    const bool previousGraph = s != nullptr && index > 0;
    const bool nextGraph = s != nullptr && index + 1 < count;
    const bool graphs = w.GraphCount() > 1;

    set_key(kEnter, L"", true, &enterAction);
    // ESC on a page of the page keys leads back to the first page; during a run it stops.
    set_key(kEsc, L"", true,
            page != 0 && !IsBusy() ? static_cast<Ftion*>(&page0Action) : &escAction);
    set_key(kUp, L"", previousGraph, &w.Action(CGraphWnd::kSelectPreviousAction));
    set_key(kDown, L"", nextGraph, &w.Action(CGraphWnd::kSelectNextAction));
    // Bound only while a graph is selected, because the action belongs to that graph.
    if (s != nullptr)
        keys().SetKeyCallback(kKeyB, true, &s->KeyAction(CGraph::kOwnSettingsAction));
    // A graph that follows the linked reading time steps through the readings.
    const bool byReadings = trend_state().trendMode == 1 && s != nullptr &&
                            s->GetHistoryPlotArea() != nullptr;
    // Left and Right step through the readings instead of moving the cursor, and each is disabled
    // when no reading lies further in its direction.
    if (byReadings) {
        set_key(kLeft, L"", earlier_reading(), &w.Action(CGraphWnd::kTrendBackAction));
        set_key(kRight, L"", later_reading(), &w.Action(CGraphWnd::kTrendForwardAction));
    } else {
        set_key(kLeft, L"", s && s->CanMoveCursorLeft(), action_of(s, CGraph::kCursorLeftAction));
        set_key(kRight, L"", s && s->CanMoveCursorRight(),
                action_of(s, CGraph::kCursorRightAction));
    }
    switch (page) {
        case 0: {
            // The order matters: the record page comes before Stop, Stop before any start, and
            // starting the next measurement before a plain start. A plain start also needs a
            // selected graph here.
            if (record_page_offered(preview))
                set_key(0, t.Record, true, &page1Action);
            else if (IsBusy())
                set_key(0, b.Stop, true, &escAction);
            else if (OffersStartNext() && !HidesStartKey())
                set_key(0, b.StartNext, CanStartNext(), &enterAction);
            else if (s != nullptr && !HidesStartKey())
                set_key(0, b.Start, true, &enterAction);
            else
                clear_key(0);
            set_key(1, t.Zoom, can_zoom_or_move(s), &page2Action);
            // With a selected graph only that graph's abilities count. Without one, several graphs
            // or another reading to step to are enough to open the page.
            const bool controls =
                s != nullptr ? s->CanChangeCursorStep() || s->CanZoomZ() || s->CanMoveZ()
                             : graphs || earlier_reading() || later_reading();
            set_key(2, t.Control, controls, &page3Action);
            // Goes by the bands alone, without the data and trend tests that a single graph's F5
            // key makes.
            set_key(3, t.SpectralWindow, can_adjust_bands(s), &page4Action);
            set_key(4, b.MinMaxGraph, graphs, &w.Action(CGraphWnd::kToggleSingleAction));
            // No graph holds pictures of its own, so F7 never offers a gallery: it is
            // always the graph properties.
            set_key(5, b.GraphProperties, w.HasSettingsDialog(),
                    &w.Action(CGraphWnd::kSettingsAction));
            break;
        }
        case 1:
            SetRecordPreviewSoftKeys(preview);
            break;
        case 2:
            zoom_pairs(s);
            break;
        case 3: {
            auto& sk = keys();
            // The five pairs fill all ten keys, so nothing has to be cleared. Moving the graph
            // uses the same limits as selecting a neighbour: the first cannot go up, nor the last
            // down.
            sk.SetKeyPair(0, t.Position, previousGraph, &w.Action(CGraphWnd::kMoveGraphUpAction),
                          nextGraph, &w.Action(CGraphWnd::kMoveGraphDownAction));
            // The actions on this page are the window's own, whereas the zoom and band pages bind
            // those of the selected graph directly.
            sk.SetKeyPairAlt(1, t.DeltaX, s && s->CanDecreaseCursorStep(),
                             &w.Action(CGraphWnd::kStepSmallerAction),
                             s && s->CanIncreaseCursorStep(),
                             &w.Action(CGraphWnd::kStepLargerAction));
            sk.SetKeyPairAlt(2, t.Trend, earlier_reading(), &w.Action(CGraphWnd::kTrendBackAction),
                             later_reading(), &w.Action(CGraphWnd::kTrendForwardAction));
            sk.SetKeyPair(3, t.ZoomZ, s && s->CanZoomInZ(), &w.Action(CGraphWnd::kZoomInZAction),
                          s && s->CanZoomOutZ(), &w.Action(CGraphWnd::kZoomOutZAction));
            sk.SetKeyPair(4, t.MoveZ, s && s->CanMoveZDown(), &w.Action(CGraphWnd::kMoveZDownAction),
                          s && s->CanMoveZUp(), &w.Action(CGraphWnd::kMoveZUpAction));
            break;
        }
        case 4:
            band_pairs(s);
            break;
        default:
            break;
    }
}

// A null strip is allowed: the captions are still set, but the three pairs are disabled and have
// no actions.
void Screen::SetRecordPreviewSoftKeys(RecordPreviewKeys* p) {
    using A = RecordPreviewKeys;
    if (p != nullptr) {
        // This fill shows the strip: it holds the arrow keys until a fill that does not.
        keysFilled = 1;
        // Makes this strip the pending layer window and selects it; without a strip none of the
        // three steps here takes place.
        pendingLayerWindow = p;
        p->SetSelected(true, true);
    }
    auto pair = [p](bool leftRight, int n, std::wstring_view caption, A::Action first) {
        // Relies on the two actions of a pair being neighbours in the enumeration, as graph_pair
        // does for graphs.
        const A::Action second = A::Action(first + 1);
        Ftion* a = p ? &p->KeyAction(first) : nullptr;
        Ftion* b = p ? &p->KeyAction(second) : nullptr;
        const bool canA = p && p->CanAct(first);
        const bool canB = p && p->CanAct(second);
        if (leftRight)
            keys().SetKeyPairAlt(n, caption, canA, a, canB, b);
        else
            keys().SetKeyPair(n, caption, canA, a, canB, b);
    };
    pair(true, 0, texts::Graph().Cursor, A::kScrollBack);
    pair(false, 1, texts::Graph().Channel, A::kPreviousChannel);
    // The caption is worked out at the time of the fill, so a changed level or clipping state
    // shows only once the keys are filled again.
    pair(true, 2, volume_caption(), A::kVolumeDown);
    // The caption names what the key will do, not the present state: a muted speaker shows Unmute.
    // The key works without a strip too.
    set_key(6, IsSpeakerMuted() ? texts::Stethoscope().Unmute : texts::Stethoscope().Mute, true,
            &muteAction);
    // The three pairs take keys 0 to 5 and the mute key is 6, which leaves these to be emptied.
    for (int k = 7; k <= 9; ++k)
        clear_key(k);
}
