/*
 * Keeps a picture window in step with a list: a selection loads the item's file names and shows
 * the first picture, a move of the list places the window anew. Folder, names and index are set
 * together in Load, and whatever changes them ends in Show, which alone decides whether the window
 * is visible. The list's handlers reach the gallery through a weak pointer, so destroying the
 * gallery is enough to silence them.
 */
#include "modules/route_galery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cwctype>

#include "core/dir_iterator.h"
#include "core/paths.h"
#include "platform/gfx/brush.h"
#include "platform/path_codec.h"
#include "widgets/list_box.h"
#include "widgets/screen_colours.h"

namespace {

// Opens without following a link and without waiting on a pipe or device, and checks that
// what was opened is a regular file.
bool opens_as_regular_file(const std::wstring& path) {
    std::string native;
    if (!platform::path_to_native(path, native))
        return false;
    const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // The check is made on the open descriptor, so it describes the very file that was opened,
    // even if the path has been given to another one since.
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

bool less_ignoring_case(const std::wstring& a, const std::wstring& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](wchar_t x, wchar_t y) { return std::towlower(wint_t(x)) < std::towlower(wint_t(y)); });
}

}  // namespace

std::vector<std::wstring> list_picture_files(const std::wstring& folder, uint64_t maxBytes) {
    std::vector<std::wstring> names;
    r6600::DirIterator it(folder);
    while (it.Next()) {
        const r6600::FindData& entry = it.GetFindData();
        // The cheap tests on the directory entry come first; only entries that pass them are
        // opened.
        if (entry.type != r6600::EntryType::File || entry.size > maxBytes)
            continue;
        if (opens_as_regular_file(it.GetPath()))
            names.push_back(entry.name);
    }
    // Names that differ in letter case only compare as equal, and the stable sort leaves them in
    // the order the folder gave them.
    std::stable_sort(names.begin(), names.end(), less_ignoring_case);
    return names;
}

RouteGalery::RouteGalery(std::wstring baseFolder, MyListBox& list, bool visible, int32_t fallbackId)
    : fallbackId_(fallbackId),
      visible_(visible),
      baseFolder_(std::move(baseFolder)),
      list_(list),
      window_(std::make_unique<widgets::ImageWnd>()),
      self_(std::make_shared<RouteGalery*>(this)) {
    if (ui::Window* parent = list_.GetParent()) {
        window_->CreateChild(parent, gfx::Rect(), kPictureWindowId);
        window_->ShowWindow(false);
        window_->SetGallery(this);
        // The main screen's ground and text colour: a picture that cannot be read says so
        // on it in a text that reads there.
        const widgets::TextColours colours = widgets::screen_colours();
        window_->SetBackgroundBrush(gfx::Brush::Create(colours.ground));
        window_->SetTextColor(colours.text);
        window_->BringWindowToTop();
    }
    // The handlers hold this weak pointer, not the gallery itself, so a call after the gallery's
    // end finds nothing to lock and returns.
    std::weak_ptr<RouteGalery*> weak = self_;
    list_.AddMoveHandler([weak](const MyCellBox&) {
        if (auto self = weak.lock())
            (*self)->OnListLayout();
    });
    list_.AddSelectionHandler([weak](const MyCellBox&) {
        if (auto self = weak.lock())
            (*self)->OnListSelection();
    });
}

RouteGalery::~RouteGalery() {
    // Must come first: a handler called while the window is being destroyed then no longer reaches
    // the gallery.
    self_.reset();
    if (window_->IsWindow())
        window_->DestroyWindow();
}

// Layout before selection, so the first picture is loaded into a window that already has its
// place.
void RouteGalery::Start() {
    OnListLayout();
    OnListSelection();
}

void RouteGalery::OnListLayout() {
    if (!window_->IsWindow())
        return;
    // The room right of the list: from its right edge to the right limit, between the
    // vertical limits; the picture takes the lower half and at most two thirds of the width.
    const gfx::Rect area = list_.GetAreaRight();
    ui::Window* parent = list_.GetParent();
    const gfx::Rect listRect =
        parent != nullptr ? parent->ScreenToClient(list_.GetWindowRect()) : list_.GetWindowRect();
    gfx::Rect r = area;
    r.top = (area.top + area.bottom) / 2;
    // With the list's left edge at 0 and an area from 300 to 600, the picture starts at max(300,
    // 600 - 200) = 400. With the area starting at 450 it starts there, and the list is not
    // covered.
    r.left = std::max(area.left, area.right - (area.right - listRect.left) / 3);
    window_->MoveWindow(r, true);
    window_->PlaceInRect(gfx::Rect(0, 0, r.Width(), r.Height()));
}

void RouteGalery::OnListSelection() {
    // An empty list gives id -1. If the item has no pictures, the second Load replaces folder,
    // names and index together, so the fallback's names are never joined with the item's folder.
    const int32_t id = list_.Count() > 0 ? list_.GetSelectedId() : -1;
    Load(id);
    if (pictures_.empty() && fallbackId_ != -1)
        Load(fallbackId_);
    Show();
}

void RouteGalery::Load(int32_t id) {
    folder_ = r6600::path_join(baseFolder_, std::to_wstring(id));
    pictures_ = list_picture_files(folder_, kMaxPictureBytes);
    index_ = 0;
}

void RouteGalery::Show() {
    // Covers the item without pictures as well, as index 0 is not below a size of 0.
    if (!visible_ || index_ >= int32_t(pictures_.size())) {
        window_->ShowWindow(false);
        return;
    }
    window_->ShowWindow(true);
    ShowPicture(r6600::path_join(folder_, pictures_[size_t(index_)]));
}

void RouteGalery::ShowPicture(const std::wstring& path) {
    window_->LoadPicture(path, L"");
}

void RouteGalery::ShowPrevious() {
    if (index_ > 0) {
        --index_;
        Show();
    }
}

void RouteGalery::ShowNext() {
    // The size is made signed before 1 is taken off: with no pictures this compares 0 < -1 and
    // does nothing, where the unsigned size would wrap round. Neither direction runs past the
    // ends.
    if (index_ < int32_t(pictures_.size()) - 1) {
        ++index_;
        Show();
    }
}
