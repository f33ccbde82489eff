/*
 * Draws the summaries of the selected list item as two tables laid over each other: one with names
 * and measured values, one with the last and reference values of entries not measured yet. A
 * selection fetches the entries, builds both tables and shrinks the font until they fit; painting
 * only draws what was built. The list's handlers hold a weak pointer to the window object, which
 * its destructor clears.
 */
#include "modules/route_preview_wnd.h"

#include "core/text_utils.h"
#include "platform/gfx/draw_context.h"
#include "texts/change_text.h"
#include "texts/message_status_texts.h"
#include "texts/number_texts.h"
#include "texts/unit_texts.h"
#include "texts/view_setting_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/list_box.h"
#include "widgets/screen_colours.h"

namespace {

// Wide enough to reach over the value and change columns that the row below the name fills.
constexpr int32_t kNameColumns = 20;
constexpr int32_t kSpacerAfterFirst = 20;
constexpr int32_t kReferenceSpacer = 100;

// The value with the configured graph precision, a blank and the unit.
std::wstring value_text(double value, const r6600::Unit& unit) {
    return format_value_precision(value) + L" " + unit_text_copy(&unit);
}

}  // namespace

RoutePreviewWnd::RoutePreviewWnd(MyListBox& list, r6600::ProjectAnalyser* project)
    : list_(list), source_(project), self_(std::make_shared<RoutePreviewWnd*>(this)) {
    TakeFonts();
}

RoutePreviewWnd::~RoutePreviewWnd() {
    // Cleared before the window goes, so list events during or after the destruction no longer
    // reach this object.
    self_.reset();
    if (IsWindow())
        DestroyWindow();
}

// The handlers are registered only once the window exists, so a failed creation leaves nothing
// behind in the list. The closing call fills the window for the item already selected, without
// waiting for a selection event.
bool RoutePreviewWnd::Create() {
    ui::Window* parent = list_.GetParent();
    if (parent == nullptr ||
        !ui::Window::Create(L"RoutePreviewWnd", L"", ui::WS_CHILD | ui::WS_VISIBLE,
                            list_.GetAreaRight(), parent, kWindowId, list_.GetOwner()))
        return false;
    BringWindowToTop();
    std::weak_ptr<RoutePreviewWnd*> weak = self_;
    list_.AddSelectionHandler([weak](const MyCellBox&) {
        if (auto self = weak.lock())
            (*self)->OnListSelection();
    });
    list_.AddMoveHandler([weak](const MyCellBox&) {
        if (auto self = weak.lock())
            (*self)->OnListLayout();
    });
    OnListSelection();
    return true;
}

std::vector<r6600::RoutePreviewEntry> RoutePreviewWnd::GetSummaries(int32_t id) {
    return source_.GetList(id);
}

// Has to follow every change of fontIndex_, since AddSummary takes its fonts from normal_ and
// bold_ and not from the index.
void RoutePreviewWnd::TakeFonts() {
    normal_ = FontTableNormal().At(fontIndex_);
    bold_ = FontTableBold().At(fontIndex_);
}

void RoutePreviewWnd::OnListLayout() {
    if (IsWindow())
        MoveWindow(list_.GetAreaRight(), true);
}

// Adds one entry as three rows to each table: gap, name, value. Where one table has text, the
// other gets a blank row, so row n of both belongs to the same entry. Both are drawn from the same
// origin, and a row added to one table alone would shift every later entry against the other.
void RoutePreviewWnd::AddSummary(const r6600::RoutePreviewEntry& entry) {
    using Tools::TableSpaceCell;
    using Tools::TableStrCell;
    const gfx::Colour colour = widgets::screen_colours().text;
    auto text = [&](std::wstring t, const gfx::FontPtr& font, unsigned format) {
        return std::make_shared<TableStrCell>(std::move(t), font, format, colour);
    };
    auto spacer = [&](const wchar_t* t, int32_t percent) {
        return std::make_shared<TableSpaceCell>(t, normal_, percent);
    };

    // Read before anything is added: 0 for the first entry, 20 for those after it. The first entry
    // still gets its gap row, which keeps the count at three.
    const int32_t gap = values_.RowCount() > 0 ? kSpacerAfterFirst : 0;
    values_.AddNext(spacer(L"", gap));
    values_.NewRow();
    references_.AddNext(spacer(L"", gap));
    references_.NewRow();

    // The value table's first column holds a blank in every row, as the reference table's
    // does: the names and values keep their gap from the border whether or not a value
    // has been measured yet.
    std::wstring name;
    // The name is stored as bytes in the entry's own code page and has to be converted with that
    // one.
    r6600::to_wide(entry.name.c_str(), entry.codePage, name);
    values_.AddNext(spacer(L" ", kReferenceSpacer));
    values_.AddSpan(text(name, bold_, gfx::DT_LEFT | gfx::DT_SINGLELINE), kNameColumns, 1);
    values_.NewRow();
    references_.AddNext(spacer(L" ", kReferenceSpacer));
    references_.NewRow();

    const bool referenceValid = r6600::is_valid_value(entry.referenceValue);
    // A filled latest value decides the row: value and change go into the value table, and the
    // reference table stays blank. Otherwise the previous and reference values go into the
    // reference table.
    if (entry.latestValue.IsFilled()) {
        const double latest = entry.latestValue.value1;
        // A missing previous value is passed on as the invalid number, not as 0, which would read
        // as a real measurement.
        const double previous =
            entry.previousValue.IsFilled() ? entry.previousValue.value1 : r6600::invalid_double();
        std::wstring change = format_change_text(latest, entry.referenceValue, previous);
        if (entry.status != 0) {
            const std::wstring status = status_word_text(entry.status);
            // The blank is set only between two texts, so a change or a status word standing alone
            // gets no stray space.
            if (!change.empty() && !status.empty())
                change += L" ";
            change += status;
        }
        values_.AddNext(spacer(L" ", kReferenceSpacer));
        values_.AddNext(
            text(value_text(latest, entry.unit), normal_, gfx::DT_RIGHT | gfx::DT_SINGLELINE));
        values_.AddNext(text(change, normal_, gfx::DT_LEFT | gfx::DT_SINGLELINE));
        values_.NewRow();
        references_.AddNext(spacer(L" ", kReferenceSpacer));
        references_.NewRow();
        return;
    }
    // An entry with both values reads "L: " and the previous value, then "R: " and the reference.
    // Without a previous value the invalid text takes its place, and without a valid reference the
    // R part is left out altogether.
    references_.AddNext(text(L"", normal_, gfx::DT_LEFT));
    references_.AddNext(text(L"L: ", normal_, gfx::DT_LEFT | gfx::DT_SINGLELINE));
    references_.AddNext(text(entry.previousValue.IsFilled()
                                 ? value_text(entry.previousValue.value1, entry.unit)
                                 : std::wstring(kInvalidText),
                             normal_, gfx::DT_RIGHT | gfx::DT_SINGLELINE));
    if (referenceValid) {
        references_.AddNext(text(L" ", normal_, gfx::DT_LEFT));
        references_.AddNext(text(L"R: ", normal_, gfx::DT_LEFT | gfx::DT_SINGLELINE));
        references_.AddNext(text(value_text(entry.referenceValue, entry.unit), normal_,
                                 gfx::DT_RIGHT | gfx::DT_SINGLELINE));
    }
    references_.NewRow();
    // The blank third row, matching the reference row just finished.
    values_.AddNext(spacer(L" ", kReferenceSpacer));
    values_.NewRow();
}

void RoutePreviewWnd::OnListSelection() {
    const int32_t id = list_.Count() > 0 ? list_.GetSelectedId() : -1;
    // Built in the current fonts; a smaller index means building again, as the cells keep
    // the fonts they were made with.
    const std::vector<r6600::RoutePreviewEntry> summaries = GetSummaries(id);
    const gfx::Rect client = GetClientRect();
    // Each pass rebuilds both tables and measures them; the entries were fetched once before.
    // Starting at index 5 with a fit at 3, it builds three times. The loop ends at index 0 at the
    // latest, and that result is kept even if it is too large. The reduced index stays for later
    // selections, as nothing here raises it.
    for (;;) {
        values_.Clear();
        references_.Clear();
        for (const r6600::RoutePreviewEntry& entry : summaries)
            AddSummary(entry);
        values_.Layout();
        references_.Layout();
        const gfx::Size v = values_.GetSize();
        const gfx::Size r = references_.GetSize();
        const bool fits = v.cx <= client.Width() && v.cy <= client.Height() &&
                          r.cx <= client.Width() && r.cy <= client.Height();
        if (fits || fontIndex_ <= 0)
            break;
        --fontIndex_;
        TakeFonts();
    }
    Invalidate();
}

bool RoutePreviewWnd::OnEraseBkgnd(gfx::DrawContext& dc) {
    // Paints the whole ground, because OnPaint draws the two tables and nothing behind them.
    dc.FillSolidRect(GetClientRect(), widgets::screen_colours().ground);
    return true;
}

void RoutePreviewWnd::OnPaint(gfx::DrawContext& dc) {
    const gfx::Rect r = GetClientRect();
    values_.Draw(dc, r.left, r.top, r.right, r.bottom);
    // Drawn over the values in the same rectangle; the blank rows from AddSummary keep the two
    // sets of text apart.
    references_.Draw(dc, r.left, r.top, r.right, r.bottom);
}
