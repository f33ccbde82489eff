#pragma once
// Pick lists: choose one value of a short list with the arrows, Enter or a tap.
//
// MySelectDlg is the list window of the pick dialogs and of the screens' pop-up menus: a
// MyListBox that notifies with 0x8006, activates a row by double tap and reports the tap
// as Right (code 4) instead of Enter. Its option fields belong to the owning screen's
// pop-up logic and start cleared.
//
// DlgSelect is the modal dialog with a title above a MySelectDlg; DlgSelectValue fills it
// from a range of values and a conversion to text (plus an optional "Manual Entry" row,
// whose index is the number of values); DlgSelectSpeed adds a spectrum beside the list
// (reached through PickListGraph, installed by the graph library).
//
// Dialogs live on the caller's stack: construct, DoModal, then read selection on result 1.
// The value range must outlive the dialog. UI thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/filetime.h"
#include "core/unit.h"
#include "texts/common_texts.h"
#include "widgets/list_box.h"
#include "widgets/my_dialog.h"
#include "widgets/my_static_display.h"
#include "widgets/notify_wnd.h"

namespace r6600 {
class DataBuffer;
}

namespace widgets {

class MySelectDlg : public MyListBox {
  public:
    MySelectDlg();

    // A row with the item's label, user data, id, mark, note, info and suffix, enabled and
    // without value; the list then shows the selected row's user data in the info line.
    void AddRow(const ListRowSpec& item);
    // A row of a file or folder list: the text, with the time as its user data, which a list
    // with dateFlag shows for the selected row.
    void AddTimedRow(const std::wstring& text, r6600::FILETIME time);

    // The list's own keys, named by the soft key they sit on (F2 to F8); in the classic
    // layout the own F3 and F4 keys are the F2 and F3 buttons.
    enum OwnKey { kOwnF2, kOwnF3, kOwnF4, kOwnF5, kOwnF6, kOwnF7, kOwnF8, kOwnKeyCount };

    // Pop-up options of the owning screen (cleared at construction).
    bool showUserData = false;
    std::wstring title;
    bool titleInMessageBar = false;  // soft-key layout: the title goes to the message bar
    // The answer keys offered, of LEFT, RIGHT, ENTER and ESC (virtual-key codes).
    std::vector<uint32_t> allowedKeys;
    int page = 0;  // the page keys
    uint32_t findKey = 0;
    uint32_t propertiesKey = 0;  // the right action shown as "Properties"
    std::array<uint32_t, kOwnKeyCount> ownKeys{};
    std::array<std::wstring, kOwnKeyCount> ownCaptions;
    std::wstring enterCaption;  // the classic layout's ENTER and ESC buttons
    std::wstring escCaption;
    bool dateFlag = false;  // the selected row's user data is its file time

    bool Allows(uint32_t key) const;
};

class DlgSelect : public MyDialog {
  public:
    static constexpr int kListId = 1;

    explicit DlgSelect(std::wstring title);
    ~DlgSelect() override;

    bool PreTranslateMessage(ui::Message& m) override;

    // 0: the dialog shrinks to its content; 1: three quarters of the free height.
    int fullHeight = 0;
    // The row selected at the start; the chosen row on acceptance.
    int selection = 0;
    std::wstring title;
    // Opened by a filler when filling takes long; ended and deleted after filling.
    std::unique_ptr<NotifyProgress> waitNotification;

    MySelectDlg& List() { return list_; }
    const MyStaticDisplay& TitleLabel() const { return titleLabel_; }

  protected:
    bool OnInitDialog() override;
    // Runs before MyDialog's initialisation.
    virtual void BeforeInit() {}
    // Adds the rows.
    virtual void Fill() = 0;

    MySelectDlg list_;
    MyStaticDisplay titleLabel_;
};

// Rows from [first, last) through toText; an optional last row "Manual Entry".
template <typename Iterator, typename ToText>
class DlgSelectValue : public DlgSelect {
  public:
    DlgSelectValue(std::wstring dialogTitle, Iterator firstValue, Iterator lastValue,
                   ToText convert, bool withManualEntry)
        : DlgSelect(std::move(dialogTitle)),
          first(firstValue),
          last(lastValue),
          toText(std::move(convert)),
          manualEntry(withManualEntry) {}

    Iterator first;
    Iterator last;
    ToText toText;
    bool manualEntry;

  protected:
    void Fill() override {
        for (Iterator it = first; it != last; ++it)
            list_.AddItem(toText(*it), 0, true);
        if (manualEntry)
            list_.AddItem(texts::Common().ManualEntry, 0, true);
    }
    void OnOK() override { selection = int(list_.CurrentIndex()); }
};

// A speed (Hz) as text: the speed unit's text with asSpeed, else the frequency unit's.
struct SpeedToStr {
    int32_t digits = 3;
    bool trim = true;
    bool asSpeed = false;
    std::wstring operator()(double hz) const;
};

// The spectrum beside the speed pick list; the graph library installs the factory.
class PickListGraph {
  public:
    virtual ~PickListGraph() = default;
    // Before attaching: header line and cursor cross-hair off (with the other drawing the
    // small view leaves out), a tap acts inside the graph instead of being reported.
    virtual void ConfigureForPickList() = 0;
    // Creates the graph as a child of the dialog at the rectangle, showing the buffer (not
    // owned; may be null).
    virtual bool Attach(ui::Window* dialog, r6600::DataBuffer* buffer, const gfx::Rect& rect) = 0;
    virtual void Setup() = 0;
};
using PickListGraphFactory = std::function<std::unique_ptr<PickListGraph>()>;
PickListGraphFactory set_pick_list_graph_factory(PickListGraphFactory factory);

class DlgSelectSpeed : public DlgSelectValue<std::vector<double>::const_iterator, SpeedToStr> {
  public:
    // The speeds are read from the caller's vector (not copied). flags: first byte the
    // trimming flag, second byte the as-speed flag.
    DlgSelectSpeed(std::vector<double>::const_iterator firstSpeed,
                   std::vector<double>::const_iterator lastSpeed, int32_t digits, uint32_t flags,
                   std::wstring dialogTitle, r6600::DataBuffer* buffer);
    ~DlgSelectSpeed() override;

    PickListGraph* Graph() const { return graph_.get(); }

  protected:
    bool OnInitDialog() override;

  private:
    r6600::DataBuffer* buffer_;  // not owned
    std::unique_ptr<PickListGraph> graph_;
};

}  // namespace widgets
