/*
 * Loads bitmaps from disk into frames_ and steps index_ through them as a window timer fires. Load
 * fills the vector, Play starts one timer, OnTimer moves index_ and invalidates, and OnPaint draws
 * the frame index_ selects. Load has to succeed before Play has any effect. Stop rewinds but keeps
 * the frames, while Clear drops them and also runs at the start of Load and on window destruction.
 * BmpWnd stands apart and paints a single picture over a background brush.
 */
#include "widgets/bitmap_player.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <exception>
#include <string>
#include <system_error>

#include "core/log_sink.h"
#include "system/dir_enumerator.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/window_bases.h"

namespace widgets {

namespace fs = std::filesystem;

namespace {

std::wstring wide_path(const fs::path& p) {
    return p.wstring();
}

bool equal_no_case(const std::wstring& a, const wchar_t* b) {
    const size_t n = std::wcslen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(b[i])))
            return false;
    }
    return true;
}

// Lists a folder; false (with the log line) when it cannot be listed.
bool list_folder(const fs::path& folder, DirEnumerator*& out,
                 std::unique_ptr<DirEnumerator>& keep) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        utils::log_format(L"Loading bitmaps ERROR FindFirstFile %s", wide_path(folder / "*"));
        return false;
    }
    // out points at the object keep owns, so it is valid until keep is reassigned or destroyed; a
    // second call with the same pair replaces the first enumerator.
    keep = std::make_unique<DirEnumerator>(wide_path(folder), L"*");
    out = keep.get();
    return true;
}

}  // namespace

BitmapPlayer::~BitmapPlayer() {
    // Called in this body because virtual calls made here still reach this class's overrides, and
    // the frames still exist.
    DestroyWindow();
}

bool BitmapPlayer::Create(ui::Window* parent) {
    return ui::Window::Create(kPlainWindowClass, L"", ui::WS_CHILD | ui::WS_CLIPSIBLINGS,
                              gfx::Rect(), parent, 1);
}

void BitmapPlayer::StopTimers() {
    if (!IsWindow())
        return;
    KillTimer(kBackwardTimer);
    KillTimer(kForwardTimer);
}

bool BitmapPlayer::Load(const fs::path& folder, int max_height, bool make_disabled) {
    Clear();
    // Clear leaves index_ alone, so the rewind is done here.
    index_ = 0;

    std::wstring chosen;
    int chosen_height = 0;
    DirEnumerator* listing = nullptr;
    std::unique_ptr<DirEnumerator> keep;
    if (list_folder(folder, listing, keep)) {
        for (; listing->IsValid(); listing->Next()) {
            const std::wstring& name = listing->Name();
            if (!listing->IsDirectory() || name.empty() || name[0] == L'.')
                continue;
            int width = 0, height = 0;
            if (std::swscanf(name.c_str(), L"%dx%d", &width, &height) != 2)
                continue;
            // With folders 320x240, 640x480 and 800x600 and max_height 500, 240 is taken first,
            // 480 replaces it and 600 is refused. Testing chosen.empty() lets the first fitting
            // folder in whatever its height.
            if (height <= max_height && (chosen.empty() || height > chosen_height)) {
                chosen = name;
                chosen_height = height;
            }
        }
    }
    if (chosen.empty()) {
        utils::log_line(L"Loading bitmaps ERROR path empty");
        return false;
    }

    const fs::path size_folder = folder / fs::path(chosen);
    if (list_folder(size_folder, listing, keep)) {
        for (; listing->IsValid(); listing->Next()) {
            const std::wstring& name = listing->Name();
            if (listing->IsDirectory() || name.empty() || name[0] == L'.')
                continue;
            const fs::path file = size_folder / fs::path(name);
            if (equal_no_case(name, L"Thumbs.db")) {
                utils::log_format(L"Deleting thumbs: %s", wide_path(file));
                std::error_code ec;
                fs::remove(file, ec);  // removes a link itself, never its target
                continue;
            }
            // A picture that fails to load is logged and skipped; Load still succeeds with the
            // rest, and the vector has no gap.
            try {
                auto frame = std::make_unique<MemBitmap>();
                if (frame->LoadBmp(file)) {
                    frames_.push_back(std::move(frame));
                } else {
                    utils::log_format(L"Loading bitmaps ERROR load from file %s", wide_path(file));
                }
            } catch (const std::exception&) {
                utils::log_format(L"Loading bitmaps ERROR exception occured %s", wide_path(file));
            }
        }
    }
    if (frames_.empty()) {
        utils::log_line(L"Loading bitmaps ERROR no bitmaps");
        return false;
    }
    if (make_disabled)
        MakeDisabledPicture();
    return true;
}

// Gives each pixel the average, channel by channel, of the 5 x 5 block around it in the first
// frame. The block is cut at the edges, so in a larger picture a corner averages 9 pixels and an
// inner pixel 25. frames_ must not be empty, which Load checks before calling.
void BitmapPlayer::MakeDisabledPicture() {
    const gfx::Image& first = frames_.front()->Picture();
    const int w = first.Width(), h = first.Height();
    if (!disabled_.Create(w, h))
        return;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int yy = std::max(0, y - 2); yy <= std::min(h - 1, y + 2); ++yy) {
                const uint32_t* row = first.Row(yy);
                for (int xx = std::max(0, x - 2); xx <= std::min(w - 1, x + 2); ++xx) {
                    const gfx::Colour c = gfx::Colour::FromPixel(row[xx]);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    ++n;
                }
            }
            r /= n;
            g /= n;
            b /= n;
            // Near-white turns light grey: an average of 251 in all three channels becomes 230,
            // while 250 in any one channel leaves the average as it is.
            const gfx::Colour out = r > 250 && g > 250 && b > 250
                                        ? gfx::Colour(230, 230, 230)
                                        : gfx::Colour(uint8_t(r), uint8_t(g), uint8_t(b));
            disabled_.SetPixel(x, y, out.ToColorRef());
        }
    }
    disabledReady_ = true;
}

void BitmapPlayer::Play(bool backwards, int interval_ms, int total) {
    // Stop kills both timers and rewinds, so the two directions never run together and playback
    // starts at frame 0.
    Stop();
    if (!IsWindowEnabled() || frames_.empty())
        return;
    int interval = interval_ms;
    // With interval_ms 50, total 25 and 10 frames the division gives 2 and the interval becomes
    // 100 ms.
    if (total > 0)
        interval = interval_ms * (total / int(frames_.size()));
    SetTimer(backwards ? kBackwardTimer : kForwardTimer, interval);
    playing_ = true;
}

void BitmapPlayer::Stop() {
    playing_ = false;
    StopTimers();
    index_ = 0;
    if (IsWindow())
        Invalidate(true);
}

void BitmapPlayer::Clear() {
    playing_ = false;
    // Lowering this flag is what retires the disabled picture, as disabled_ itself is not touched.
    // index_ may now lie past the end of frames_, which OnPaint checks for.
    disabledReady_ = false;
    StopTimers();
    frames_.clear();
}

gfx::Size BitmapPlayer::GetSize() const {
    return frames_.empty() ? gfx::Size{} : frames_.front()->GetSize();
}

void BitmapPlayer::MoveTo(int x, int y) {
    MoveWindow(gfx::Rect::FromSize({x, y}, GetSize()), true);
    ShowWindow(true);
}

void BitmapPlayer::MoveBottomRightTo(int x, int y) {
    const gfx::Size s = GetSize();
    MoveWindow(gfx::Rect(x - s.cx, y - s.cy, x, y), true);
    ShowWindow(true);
}

void BitmapPlayer::OnTimer(uint32_t id) {
    const unsigned n = unsigned(frames_.size());
    if (n == 0)
        return;
    if (id == kForwardTimer) {
        index_ = index_ + 1 >= n ? 0 : index_ + 1;
    } else if (id == kBackwardTimer) {
        // Backwards from frame 0 goes to the last: four frames run 0, 3, 2, 1, 0. Testing for 0
        // first matters because index_ is unsigned and subtracting would wrap.
        index_ = index_ == 0 || index_ > n ? n - 1 : index_ - 1;
    } else {
        return;
    }
    Invalidate(true);
}

void BitmapPlayer::OnPaint(gfx::DrawContext& dc) {
    if (index_ >= frames_.size())
        return;
    if (IsWindowEnabled()) {
        frames_[index_]->DrawAt(dc, 0, 0);
    } else if (disabledReady_) {
        disabled_.DrawAt(dc, 0, 0);
    }
}

void BitmapPlayer::OnEnable(bool enabled) {
    (void)enabled;
    // OnPaint picks the picture by the enabled state, so a change needs a repaint; a running timer
    // is left alone.
    Invalidate(true);
}

void BitmapPlayer::OnDestroy() {
    Clear();
}

void BmpWnd::OnPaint(gfx::DrawContext& dc) {
    const gfx::Rect client = GetClientRect();
    // Filled first so that the background shows where the transparent colour is left out; a null
    // brush skips the fill.
    if (const gfx::BrushPtr& brush = drawing_style().Brushes[style::MainBackgroundBrush])
        dc.FillRect(client, *brush);
    picture_.DrawTransparent(dc, client, kTransparentColour);
}

}  // namespace widgets
