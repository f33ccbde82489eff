#pragma once
// RouteGalery: the pictures of the selected route item, shown one at a time in a picture
// window right of the item list, in the lower half of the room there; a swipe over the
// picture shows the previous or the next one.
//
// The pictures of item n are the files of "<base folder>/n" in case-insensitive name
// order. The folder may come from a removable volume, so only regular files (no links,
// pipes or devices) of at most kMaxPictureBytes reach the picture window: each is checked
// by lstat and again on a non-blocking, non-following open before the window reads it.
// An item without pictures shows those of the fallback item (none: -1).
// The picture window is drawn on the main screen's ground in its text colour
// (widgets::screen_colours), so its message for a picture that cannot be read reads there.
//
// The gallery follows the list through its selection and move handlers; it does not own
// the list. Handlers registered with the list outlive the gallery and do nothing once it
// is gone. UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "widgets/image_wnd.h"

class MyListBox;

class RouteGalery : public widgets::ImageWnd::IGalery {
  public:
    static constexpr uint64_t kMaxPictureBytes = 64ull << 20;
    static constexpr int kPictureWindowId = 0x4711;

    RouteGalery(std::wstring baseFolder, MyListBox& list, bool visible, int32_t fallbackId);
    ~RouteGalery() override;
    RouteGalery(const RouteGalery&) = delete;
    RouteGalery& operator=(const RouteGalery&) = delete;

    // The constructor's first layout and selection; separate so that a subclass's
    // ShowPicture takes part.
    void Start();

    bool IsVisible() const { return visible_; }
    void ShowPrevious() override;
    void ShowNext() override;

    void OnListLayout();
    void OnListSelection();

    const std::vector<std::wstring>& Pictures() const { return pictures_; }
    int32_t CurrentIndex() const { return index_; }
    widgets::ImageWnd& PictureWindow() { return *window_; }

  protected:
    // Gives the picture window the file.
    virtual void ShowPicture(const std::wstring& path);

  private:
    void Load(int32_t id);
    void Show();

    int32_t fallbackId_;
    bool visible_;
    std::wstring baseFolder_;
    MyListBox& list_;  // not owned
    std::unique_ptr<widgets::ImageWnd> window_;
    std::wstring folder_;
    std::vector<std::wstring> pictures_;
    int32_t index_ = 0;
    std::shared_ptr<RouteGalery*> self_;  // the list's handlers reach the gallery through it
};

// The names of the folder's pictures as the gallery shows them: regular files of at most
// maxBytes that open as such without blocking or following a link, in case-insensitive
// name order. A missing folder gives none.
std::vector<std::wstring> list_picture_files(const std::wstring& folder, uint64_t maxBytes);
