#pragma once
// ScreenLauncher: the instrument's start page. One launcher icon (widgets::Icon) per module
// the instrument offers, over the skin's background, in a grid of pages with page dots; a
// double tap or ENTER opens the focused icon's module (0x800A to the main dialog). Arrows
// move the focus through the grid, TAB and F10 turn the pages, a drag or a tap on a dot
// changes the page. A few maintenance functions answer to held key combinations (the
// settings export, the disc's "OnButton*" command files, the mouse cursor, the terminating
// exit).
//
// The main dialog creates it whenever no module is open and destroys it before one opens.
// It owns its icons, the click event they share, its back buffer (the background as drawn,
// which the icons paint their pieces of) and the two icon frames. The focused icon's module
// is remembered for the next launcher of the run (last_launcher_module).
//
// UI thread only.

#include <memory>
#include <vector>

#include "platform/gfx/geometry.h"
#include "shell/screen.h"
#include "system/gui/picture_holder.h"
#include "widgets/ftion.h"
#include "widgets/mem_bitmap.h"

namespace widgets {
class Icon;
}

// The module of the icon that had the focus when the last launcher went; 0 for none.
int32_t& last_launcher_module();

class ScreenLauncher : public Screen {
  public:
    ScreenLauncher();
    ~ScreenLauncher() override;

    // The window (Screen::CreateScreen with the icons), then the focus on the icon of the
    // module last left (last_launcher_module) and its page, and the keys.
    bool Create(ui::Window* parent);
    // The keyboard focus lies on the launcher or on one of its icons.
    bool HasFocus() const;

    // One icon per module offered that "icons.json" of the data directory does not hide.
    void CreateIcons();
    // The grid (columns, rows, pages) for the content rectangle, the icons placed and the
    // page dots.
    void LayoutIcons();
    // Shows the page that holds the icon index.
    void ShowPage(int index);
    // Posts 0x800A with the focused icon's module id to the parent.
    void OpenFocusedModule();
    // After Yes to "Export config file?": the settings file copied to the instrument disc
    // as "KT7.cfg.cpy", never over an existing copy.
    void ExportSettingsFile();

    // --- Screen ---
    void OnInit() override {}
    void Deactivate(bool final) override { (void)final; }
    std::wstring GetTitle() override { return {}; }
    int GetBarFieldCount() override { return 1; }
    void FillKeys(ScreenKeys& keys) override;
    RecordPreviewKeys* GetLayerWindow() override { return nullptr; }
    void UpdateInfoLine() override;
    bool OnF5Key() override;
    bool OnF6Key() override;
    bool OnF7Key() override { return true; }
    bool OnF8Key() override;
    bool OnExitKey() override;
    bool OnEnterKey() override;
    bool OnEscKey() override { return true; }
    bool OnTabKey() override;
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnOtherKey(uint32_t code) override;
    bool CanUpdateSoftware() override { return false; }
    void OnShortcut1() override;
    void OnShortcut7() override;
    void OnShortcut8() override;
    void OnShortcut9() override;

    // --- State ---
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int Pages() const { return pages_; }
    int PerPage() const { return perPage_; }
    int FirstVisible() const { return firstVisible_; }
    const std::vector<gfx::Rect>& Dots() const { return dots_; }
    const std::vector<std::unique_ptr<widgets::Icon>>& Icons() const { return icons_; }
    // The index of the focused icon, or -1.
    int FocusedIndex() const;

  protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnSize(int cx, int cy) override;
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnPaint(gfx::DrawContext& dc) override;
    void OnSetFocus(ui::WindowHandle previous) override;
    void OnLButtonDown(const ui::Message& m) override;
    void OnLButtonUp(const ui::Message& m) override;
    void OnMouseMove(const ui::Message& m) override;

  private:
    // The held keys, read when the operation runs.
    bool CombinationHeld() const;
    bool ExportKeysHeld() const;
    bool ExitLogged(bool terminating);
    void ToggleMouseCursor();
    // Shows the page that holds the index and focuses its icon.
    void FocusIcon(int index);
    // The next icon downwards (direction 1: down the column, then the next column, then
    // the next page, round) or upwards (-1), passing over places without an icon.
    int WalkColumns(int index, int direction) const;
    void LayoutDots();
    // Notes the module of the focused icon, for the next launcher.
    void NoteFocus();

    PictureHolder background_;
    widgets::MemBitmap backBuffer_;
    PictureHolder normalFrame_;
    PictureHolder selectedFrame_;
    int columns_ = 3;
    int rows_ = 4;
    int pages_ = 1;
    int perPage_ = 12;
    bool severalPerRow_ = false;
    gfx::Rect dotStrip_;
    std::vector<gfx::Rect> dots_;
    std::vector<gfx::Rect> dotHits_;
    bool dragging_ = false;
    gfx::Point dragPoint_;
    int firstVisible_ = 0;
    int focusedModule_ = 0;  // the module of the icon that took the focus last
    std::vector<std::unique_ptr<widgets::Icon>> icons_;
    FtionVoid<ScreenLauncher> clickEvent_{this, &ScreenLauncher::OpenFocusedModule};
};
