// The key actions of the graph page: the soft-key action objects, the classic layout's
// key-mode machine and its side buttons.

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "graphs/trend_state.h"
#include "params/data_cell_type_param.h"
#include "platform/ui/virtual_keys.h"
#include "storage/data_buffer.h"
#include "texts/button_texts.h"
#include "texts/graph_texts.h"
#include "texts/meas_setup_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/soft_key_manager.h"
#include "widgets/status_bar.h"

namespace {

int32_t repeat_level() {
    return soft_key_manager().HeldSteps();
}

// Buttons of the classic side-button bar.
constexpr int kButtonF10 = 0;
constexpr int kButtonTab = 1;
constexpr int kButtonF2 = 3;
constexpr int kButtonF3 = 4;
constexpr int kButtonRight = 10;
constexpr int kButtonLeft = 11;
constexpr int kButtonDown = 13;
constexpr int kButtonUp = 14;

// Hides the status message when it leaves the scope, also by an exception.
struct StatusMessageGuard {
    ~StatusMessageGuard() { hide_status_message(); }
};

}  // namespace

// --- Soft-key actions (on the cached selected graph) -------------------------------------------

#define R6600_ON_CACHED(call) \
    do {                      \
        if (cached_)          \
            cached_->call;    \
    } while (0)

void CGraphWnd::KeyCursorLeft() {
    R6600_ON_CACHED(DoMoveCursorLeft(repeat_level()));
}
void CGraphWnd::KeyCursorRight() {
    R6600_ON_CACHED(DoMoveCursorRight(repeat_level()));
}
void CGraphWnd::KeyPreviewBack() {
    if (preview_)
        preview_->ScrollBack(repeat_level());
}
void CGraphWnd::KeyPreviewForward() {
    if (preview_)
        preview_->ScrollForward(repeat_level());
}
void CGraphWnd::KeyPreviewPreviousChannel() {
    if (preview_)
        preview_->OnPreviousChannel();
}
void CGraphWnd::KeyPreviewNextChannel() {
    if (preview_)
        preview_->OnNextChannel();
}
void CGraphWnd::KeySelectPrevious() {
    SelectGraph(selected_ - 1);
}
void CGraphWnd::KeySelectNext() {
    SelectGraph(selected_ + 1);
}
void CGraphWnd::KeyZoomInX() {
    R6600_ON_CACHED(DoZoomInX());
}
void CGraphWnd::KeyZoomOutX() {
    R6600_ON_CACHED(DoZoomOutX());
}
void CGraphWnd::KeyZoomInY() {
    R6600_ON_CACHED(DoZoomInY());
}
void CGraphWnd::KeyZoomOutY() {
    R6600_ON_CACHED(DoZoomOutY());
}
void CGraphWnd::KeyMoveXLeft() {
    R6600_ON_CACHED(DoMoveXLeft(repeat_level()));
}
void CGraphWnd::KeyMoveXRight() {
    R6600_ON_CACHED(DoMoveXRight(repeat_level()));
}
void CGraphWnd::KeyMoveYUp() {
    R6600_ON_CACHED(DoMoveYUp(repeat_level()));
}
void CGraphWnd::KeyMoveYDown() {
    R6600_ON_CACHED(DoMoveYDown(repeat_level()));
}
void CGraphWnd::KeyMoveGraphUp() {
    MoveSelectedGraph(selected_ - 1);
}
void CGraphWnd::KeyMoveGraphDown() {
    MoveSelectedGraph(selected_ + 1);
}
void CGraphWnd::KeyStepSmaller() {
    R6600_ON_CACHED(DoDecreaseCursorStep(repeat_level()));
}
void CGraphWnd::KeyStepLarger() {
    R6600_ON_CACHED(DoIncreaseCursorStep(repeat_level()));
}
void CGraphWnd::KeyTrendBack() {
    TrendBack(repeat_level());
}
void CGraphWnd::KeyTrendForward() {
    TrendForward(repeat_level());
}
void CGraphWnd::KeyZoomInZ() {
    R6600_ON_CACHED(DoZoomInZ());
}
void CGraphWnd::KeyZoomOutZ() {
    R6600_ON_CACHED(DoZoomOutZ());
}
void CGraphWnd::KeyMoveZDown() {
    R6600_ON_CACHED(DoMoveZDown());
}
void CGraphWnd::KeyMoveZUp() {
    R6600_ON_CACHED(DoMoveZUp());
}
void CGraphWnd::KeyShiftDown1() {
    R6600_ON_CACHED(DoShiftBandDown(repeat_level(), 0));
}
void CGraphWnd::KeyShiftUp1() {
    R6600_ON_CACHED(DoShiftBandUp(repeat_level(), 0));
}
void CGraphWnd::KeyShorten1() {
    R6600_ON_CACHED(DoShortenBand(repeat_level(), 0));
}
void CGraphWnd::KeyLengthen1() {
    R6600_ON_CACHED(DoLengthenBand(repeat_level(), 0));
}
void CGraphWnd::KeyShiftDown2() {
    R6600_ON_CACHED(DoShiftBandDown(repeat_level(), 1));
}
void CGraphWnd::KeyShiftUp2() {
    R6600_ON_CACHED(DoShiftBandUp(repeat_level(), 1));
}
void CGraphWnd::KeyShorten2() {
    R6600_ON_CACHED(DoShortenBand(repeat_level(), 1));
}
void CGraphWnd::KeyLengthen2() {
    R6600_ON_CACHED(DoLengthenBand(repeat_level(), 1));
}
void CGraphWnd::KeyShiftDown12() {
    R6600_ON_CACHED(DoShiftBandDown(repeat_level(), 2));
}
void CGraphWnd::KeyShiftUp12() {
    R6600_ON_CACHED(DoShiftBandUp(repeat_level(), 2));
}
void CGraphWnd::KeyShorten12() {
    R6600_ON_CACHED(DoShortenBand(repeat_level(), 2));
}
void CGraphWnd::KeyLengthen12() {
    R6600_ON_CACHED(DoLengthenBand(repeat_level(), 2));
}

#undef R6600_ON_CACHED

bool CGraphWnd::OpenGraphSettings() {
    CGraph* g = ActiveSelected();
    if (keyMode_ == 8 || g == nullptr || !g->HasSettingsDialog())
        return false;
    show_status_message(texts::Buttons().GraphProperties);
    StatusMessageGuard guard;
    // The dialog borrows the graph's axes: no rebuild may delete them while it runs.
    editing_ = g;
    bool saved = false;
    try {
        saved = g->OpenSettingsDialog();
    } catch (...) {
        editing_ = nullptr;
        RunDeferred();
        throw;
    }
    editing_ = nullptr;
    if (saved)
        Layout();
    RunDeferred();
    UpdateSideButtons();
    return false;
}

// --- Classic layout
// --------------------------------------------------------------------------------

bool CGraphWnd::OnArrowKey(uint32_t code, int32_t repeat) {
    switch (code) {
        case ui::VK_LEFT:
            return OnLeftKey(repeat);
        case ui::VK_RIGHT:
            return OnRightKey(repeat);
        case ui::VK_UP:
            return OnUpKey(repeat);
        case ui::VK_DOWN:
            return OnDownKey(repeat);
        default:
            return false;
    }
}

bool CGraphWnd::OnLeftKey(int32_t repeat) {
    if (!CanLeft())
        return false;
    if (keyMode_ == 8)
        preview_->ScrollBack(repeat);
    else if (CGraph* g = ActiveSelected())
        g->DoMoveCursorLeft(repeat);
    return true;
}

bool CGraphWnd::OnRightKey(int32_t repeat) {
    if (!CanRight())
        return false;
    if (keyMode_ == 8)
        preview_->ScrollForward(repeat);
    else if (CGraph* g = ActiveSelected())
        g->DoMoveCursorRight(repeat);
    return true;
}

bool CGraphWnd::OnUpKey(int32_t repeat) {
    CGraph* g = ActiveSelected();
    if (keyMode_ == 8) {
        if (!CanUp())
            return false;
        preview_->OnPreviousChannel();
        return true;
    }
    if (!CanUp() || g == nullptr)
        return false;
    switch (keyMode_) {
        case 1:
            if (subSelection_ == 0)
                SelectGraph(selected_ - 1);
            else
                MoveSelectedGraph(selected_ - 1);
            break;
        case 2:
            subAxis_ == 0 ? g->DoZoomInX() : subAxis_ == 1 ? g->DoZoomOutY() : g->DoZoomInZ();
            break;
        case 3:
            subAxis_ == 0   ? g->DoMoveXLeft(repeat)
            : subAxis_ == 1 ? g->DoMoveYUp(repeat)
                            : g->DoMoveZDown();
            break;
        case 4:
            TrendBack(repeat);
            break;
        case 5:
            g->DoDecreaseCursorStep(repeat);
            break;
        case 6:
            g->DoShiftBandDown(repeat, subChannel_);
            break;
        case 7:
            g->DoShortenBand(repeat, subChannel_);
            break;
        default:
            break;
    }
    return true;
}

bool CGraphWnd::OnDownKey(int32_t repeat) {
    CGraph* g = ActiveSelected();
    if (keyMode_ == 8) {
        if (!CanDown())
            return false;
        preview_->OnNextChannel();
        return true;
    }
    if (!CanDown() || g == nullptr)
        return false;
    switch (keyMode_) {
        case 1:
            if (subSelection_ == 0)
                SelectGraph(selected_ + 1);
            else
                MoveSelectedGraph(selected_ + 1);
            break;
        case 2:
            subAxis_ == 0 ? g->DoZoomOutX() : subAxis_ == 1 ? g->DoZoomInY() : g->DoZoomOutZ();
            break;
        case 3:
            subAxis_ == 0   ? g->DoMoveXRight(repeat)
            : subAxis_ == 1 ? g->DoMoveYDown(repeat)
                            : g->DoMoveZUp();
            break;
        case 4:
            TrendForward(repeat);
            break;
        case 5:
            g->DoIncreaseCursorStep(repeat);
            break;
        case 6:
            g->DoShiftBandUp(repeat, subChannel_);
            break;
        case 7:
            g->DoLengthenBand(repeat, subChannel_);
            break;
        default:
            break;
    }
    return true;
}

bool CGraphWnd::NextModeKey() {
    NextMode();
    UpdateSideButtons();
    return true;
}

bool CGraphWnd::NextSubModeKey() {
    NextSubMode();
    UpdateSideButtons();
    return true;
}

bool CGraphWnd::CanLeft() {
    if (keyMode_ == 8)
        return preview_ && preview_->CanScrollBack();
    CGraph* g = ActiveSelected();
    return g != nullptr && g->CanMoveCursorLeft();
}

bool CGraphWnd::CanRight() {
    if (keyMode_ == 8)
        return preview_ && preview_->CanScrollForward();
    CGraph* g = ActiveSelected();
    return g != nullptr && g->CanMoveCursorRight();
}

bool CGraphWnd::CanUp() {
    if (keyMode_ == 8)
        return preview_ && preview_->HasPreviousChannel();
    CGraph* g = ActiveSelected();
    if (g == nullptr)
        return false;
    const TrendState& t = trend_state();
    switch (keyMode_) {
        case 1:
            return selected_ > 0;
        case 2:
            return subAxis_ == 0   ? g->CanZoomInX()
                   : subAxis_ == 1 ? g->CanZoomOutY()
                                   : g->CanZoomInZ();
        case 3:
            return subAxis_ == 0   ? g->CanMoveXLeft()
                   : subAxis_ == 1 ? g->CanMoveYUp()
                                   : g->CanMoveZDown();
        case 4:
            return t.trendMode == 1 && t.currentReadingTime > t.trendStart;
        case 5:
            return g->CanDecreaseCursorStep();
        case 6:
            return g->CanShiftBandDown(subChannel_);
        case 7:
            return g->CanShortenBand(subChannel_);
        default:
            return false;
    }
}

bool CGraphWnd::CanDown() {
    if (keyMode_ == 8)
        return preview_ && preview_->HasNextChannel();
    CGraph* g = ActiveSelected();
    if (g == nullptr)
        return false;
    const TrendState& t = trend_state();
    switch (keyMode_) {
        case 1:
            return selected_ < int32_t(pageList_.size()) - 1;
        case 2:
            return subAxis_ == 0   ? g->CanZoomOutX()
                   : subAxis_ == 1 ? g->CanZoomInY()
                                   : g->CanZoomOutZ();
        case 3:
            return subAxis_ == 0   ? g->CanMoveXRight()
                   : subAxis_ == 1 ? g->CanMoveYDown()
                                   : g->CanMoveZUp();
        case 4:
            return t.trendMode == 1 && t.currentReadingTime < t.trendEnd;
        case 5:
            return g->CanIncreaseCursorStep();
        case 6:
            return g->CanShiftBandUp(subChannel_);
        case 7:
            return g->CanLengthenBand(subChannel_);
        default:
            return false;
    }
}

bool CGraphWnd::HasSettingsDialog() {
    CGraph* g = ActiveSelected();
    return keyMode_ != 8 && g != nullptr && g->HasSettingsDialog();
}

bool CGraphWnd::CanSelectedGraphTakeKeys() {
    return ActiveSelected() != nullptr && !(preview_ && preview_->IsSelected());
}

bool CGraphWnd::SelectedSupportsLimits() {
    if (preview_ && preview_->IsSelected())
        return false;
    CGraph* g = ActiveSelected();
    return g != nullptr && g->SupportsLimits();
}

bool CGraphWnd::IsModeAvailable(int32_t mode) {
    if (pageList_.empty())
        return preview_ != nullptr ? mode == 8 : mode == 0;
    // Without an active selected graph only key mode 0 is offered, even beside a preview
    // strip.
    CGraph* g = ActiveSelected();
    if (g == nullptr)
        return mode == 0;
    const bool complete = g->GetBuffer() != nullptr && g->GetBuffer()->IsDataValid();
    const TrendState& t = trend_state();
    switch (mode) {
        case 0:
            for (int32_t m = 1; m <= 7; ++m)
                if (IsModeAvailable(m))
                    return false;
            return true;
        case 1:
            return pageList_.size() >= 2;
        case 2:
            return complete && g->CanZoom();
        case 3:
            return complete && g->CanMove();
        case 4:
            return t.trendMode == 1 &&
                   (t.currentReadingTime > t.trendStart || t.currentReadingTime < t.trendEnd);
        case 5:
            return g->CanChangeCursorStep();
        case 6:
            return g->CanShiftBand(0) || g->CanShiftBand(1);
        case 7:
            return g->CanChangeBandLength(0) || g->CanChangeBandLength(1);
        case 8:
            return preview_ != nullptr;
        default:
            return false;
    }
}

int32_t& CGraphWnd::SubModeRef() {
    switch (keyMode_) {
        case 2:
        case 3:
            return subAxis_;
        case 6:
        case 7:
            return subChannel_;
        default:
            return subSelection_;
    }
}

int32_t CGraphWnd::SubMode() const {
    return const_cast<CGraphWnd*>(this)->SubModeRef();
}

bool CGraphWnd::IsSubModeAvailable(int32_t k) {
    if (keyMode_ == 8)
        return k == 0;
    CGraph* g = ActiveSelected();
    if (g == nullptr)
        return true;
    switch (keyMode_) {
        case 1:
            return k < 2;
        case 2:
            return k == 0 ? g->CanZoomX() : k == 1 ? g->CanZoomY() : g->CanZoomZ();
        case 3:
            return k == 0 ? g->CanMoveX() : k == 1 ? g->CanMoveY() : g->CanMoveZ();
        case 6:
            return k == 0   ? g->CanShiftBand(0)
                   : k == 1 ? g->CanShiftBand(1)
                            : g->CanShiftBand(0) && g->CanShiftBand(1);
        case 7:
            return k == 0   ? g->CanChangeBandLength(0)
                   : k == 1 ? g->CanChangeBandLength(1)
                            : g->CanChangeBandLength(0) && g->CanChangeBandLength(1);
        default:
            return k == 0;
    }
}

void CGraphWnd::NextSubMode() {
    int32_t& sub = SubModeRef();
    const int32_t start = sub;
    do {
        sub = (sub + 1) % 3;
    } while (sub != start && !IsSubModeAvailable(sub));
}

void CGraphWnd::ValidateSubMode() {
    if (!IsSubModeAvailable(SubModeRef()))
        NextSubMode();
}

void CGraphWnd::NextMode() {
    const int32_t start = keyMode_;
    int32_t mode = start;
    do {
        mode = (mode + 1) % 9;
    } while (mode != start && !IsModeAvailable(mode));
    if (mode == keyMode_)
        return;
    keyMode_ = mode;
    cached_ = ActiveSelected();
    if (preview_)
        preview_->SetSelected(mode == 8, keysActive_);
    if (cached_ != nullptr)
        cached_->SetActive(true, HighlightWanted());
    UpdatePageStatus();
    ValidateSubMode();
}

void CGraphWnd::UpdateKeys() {
    if (soft_key_mode()) {
        send_soft_key_refresh();
        return;
    }
    if (!IsModeAvailable(keyMode_)) {
        keyMode_ = 0;
        if (!pageList_.empty() && ActiveSelected() != nullptr) {
            for (int32_t m = 1; m <= 7; ++m)
                if (IsModeAvailable(m)) {
                    NextMode();
                    UpdateSideButtons();
                    return;
                }
        } else if (pageList_.empty() && preview_) {
            NextMode();
            UpdateSideButtons();
            return;
        }
    }
    ValidateSubMode();
    UpdateSideButtons();
}

void CGraphWnd::RefreshChannelCount() {
    const r6600::DataCellTypeParam* p = GetSelectedTypeParams();
    if (p != nullptr)
        channelCount_ = p->GetChannelCount();
}

std::wstring CGraphWnd::BandCaption(const std::wstring& word, bool c0, bool c1) const {
    if (channelCount_ == 1)
        return c0 ? word : std::wstring();
    if (channelCount_ != 2)
        return {};
    if (c0 && c1)
        return word + L"1/\n" + word + L"2/\n" + word + L"1,2";
    if (c0)
        return word + L"1";
    if (c1)
        return word + L"2";
    return {};
}

std::wstring CGraphWnd::GetModeLabel() {
    CGraph* g = ActiveSelected();
    if (g == nullptr || !IsModeAvailable(keyMode_))
        return {};
    const texts::GraphSection& t = texts::Graph();
    switch (keyMode_) {
        case 1:
            return t.Select + L"/\n" + t.Position;
        case 2:
            return t.ZoomX + L"/\n" + t.ZoomY + (g->HasZAxis() ? L"/\n" + t.ZoomZ : L"");
        case 3:
            return t.MoveX + L"/\n" + t.MoveY + (g->HasZAxis() ? L"/\n" + t.MoveZ : L"");
        case 4:
            return t.Trend;
        case 5:
            return t.DeltaX;
        case 6:
            RefreshChannelCount();
            return BandCaption(texts::MeasDlg().WinShift, g->CanShiftBand(0), g->CanShiftBand(1));
        case 7:
            RefreshChannelCount();
            return BandCaption(texts::MeasDlg().WinLength, g->CanChangeBandLength(0),
                               g->CanChangeBandLength(1));
        default:
            return {};
    }
}

void CGraphWnd::UpdateSideButtons() {
    BtnBar& bar = screen_button_bar();
    set_hint_labels_visible(true);
    bar.SetButtonText(kButtonF10, nullptr, GetModeLabel(), true);
    int available = 0;
    for (int32_t m = 0; m <= 8; ++m)
        available += IsModeAvailable(m) ? 1 : 0;
    CGraph* g = ActiveSelected();
    bar.SetButtonText(kButtonTab, nullptr, texts::Buttons().ArrowSwitch,
                      g != nullptr && available > 1);
    bar.SetButtonText(kButtonF2, nullptr, texts::Buttons().MinMaxGraph,
                      keyMode_ != 8 && pageList_.size() >= 2);
    bar.SetButtonText(kButtonF3, nullptr, texts::Buttons().GraphProperties,
                      keyMode_ != 8 && g != nullptr && g->HasSettingsDialog());
    if (keyMode_ == 8) {
        if (preview_)
            preview_->UpdateKeys();
        return;
    }
    const bool up = CanUp();
    const bool down = CanDown();
    const bool left = CanLeft();
    const bool right = CanRight();
    bar.EnableButton(kButtonUp, up);
    bar.EnableButton(kButtonDown, down);
    bar.EnableButton(kButtonLeft, left);
    bar.EnableButton(kButtonRight, right);
    // The arrows' standard captions are their pictures: all four get them back, then the
    // modes that step along X put LEFT's and RIGHT's on UP and DOWN.
    refresh_standard_button_texts();
    const auto sideways = [&bar] {
        bar.SetButtonPicture(kButtonUp, bar.Button(kButtonLeft).picture);
        bar.SetButtonPicture(kButtonDown, bar.Button(kButtonRight).picture);
    };
    std::wstring hint;
    if (up || down) {
        const texts::GraphSection& t = texts::Graph();
        switch (keyMode_) {
            case 1:
                hint = subSelection_ == 0 ? t.Select : t.Position;
                break;
            case 2:
                hint = subAxis_ == 0 ? t.ZoomX : subAxis_ == 1 ? t.ZoomY : t.ZoomZ;
                if (subAxis_ != 1)
                    sideways();
                break;
            case 3:
                hint = subAxis_ == 0 ? t.MoveX : subAxis_ == 1 ? t.MoveY : t.MoveZ;
                if (subAxis_ != 1)
                    sideways();
                break;
            case 4:
                hint = t.Trend;
                sideways();
                break;
            case 5:
                hint = g != nullptr ? t.DeltaX : std::wstring();
                sideways();
                break;
            case 6:
            case 7: {
                const std::wstring& word =
                    keyMode_ == 6 ? texts::MeasDlg().WinShift : texts::MeasDlg().WinLength;
                if (channelCount_ == 1)
                    hint = word;
                else
                    hint = word + (subChannel_ == 0 ? L"1" : subChannel_ == 1 ? L"2" : L"1,2");
                sideways();
                break;
            }
            default:
                break;
        }
    }
    hint2_ = hint;
    show_hint_line2(hint);
    show_hint_line1(left || right ? texts::Graph().Cursor : std::wstring());
}
