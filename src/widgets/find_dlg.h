#pragma once
// Find dialogs: pick one entry of a long list by typing its beginning. An edit field (with
// the on-screen keyboard in the soft-key layout) above a list; every change of the text
// selects the first entry that starts with it (case-insensitive), and a red hint says when
// nothing matches, in which case Enter reports it instead of closing.
//
// DlgFind is the base; DlgFindBear searches the bearing database (reached through
// BearingDatabaseView, installed by the database's owner) and gives back a bearing;
// DlgFindFromSelect searches the entries of another list.
//
// Constructed by the caller, run with DoModal; on result 1 read Result() (or GetResult for
// bearings). UI thread only.

#include <functional>
#include <memory>
#include <string>

#include "params/bearing_definition.h"
#include "widgets/list_box.h"
#include "widgets/my_dialog.h"
#include "widgets/my_display.h"
#include "widgets/my_static_display.h"
#include "widgets/notify_wnd.h"

namespace widgets {

class DlgFind : public MyDialog {
  public:
    static constexpr int kEditId = 50;
    static constexpr int kListId = 1;

    // The title defaults to the "Find" button text.
    DlgFind();
    ~DlgFind() override;

    bool PreTranslateMessage(ui::Message& m) override;

    std::wstring title;
    std::unique_ptr<NotifyProgress> waitNotification;

    const std::wstring& Result() const { return result_; }
    bool Found() const { return found_ != 0; }
    MyListBox& List() { return list_; }
    MyDisplay& Edit() { return edit_; }
    const MyStaticDisplay& Hint() const { return hintLabel_; }

  protected:
    bool OnInitDialog() override;
    void SetDefaultFocus() override;
    // The on-screen keyboard goes with the dialog.
    void OnDestroy() override;
    bool OnCommand(uint16_t code, int controlId, ui::WindowHandle control) override;
    virtual void BeforeInit() {}
    virtual void Fill() = 0;
    virtual void Preselect() = 0;

    // Selects the first row starting with the text; 1 when one was found.
    int PrefixSearch(const std::wstring& text);
    void ShowHint(bool shown);

    MyStaticDisplay titleLabel_;
    MyStaticDisplay hintLabel_;
    MyDisplay edit_;
    MyListBox list_;
    int found_ = 1;
    std::wstring result_;
};

// The bearing database as the find dialog reads it.
class BearingDatabaseView {
  public:
    virtual ~BearingDatabaseView() = default;
    // 0 when loaded.
    virtual int ErrorCode() const = 0;
    virtual size_t Count() const = 0;
    virtual const r6600::BearingDefinition& At(size_t index) const = 0;
    // Exact name, case-insensitive, first match; null when absent.
    virtual const r6600::BearingDefinition* FindByName(const std::wstring& name) const = 0;
};
// Gives the program's database (loaded on first use); null when there is none.
using BearingDatabaseProvider = std::function<BearingDatabaseView*()>;
BearingDatabaseProvider set_bearing_database_provider(BearingDatabaseProvider provider);

class DlgFindBear : public DlgFind {
  public:
    explicit DlgFindBear(const r6600::ChannelBearing& record);
    // With a database: the result looked up and put into the copy (none when not found),
    // which goes to out. Without a database out stays as it is.
    void GetResult(r6600::ChannelBearing& out);

  protected:
    void BeforeInit() override;
    void Fill() override;
    void Preselect() override;

  private:
    r6600::ChannelBearing record_;
    BearingDatabaseView* database_ = nullptr;  // not owned
};

class DlgFindFromSelect : public DlgFind {
  public:
    // The source list is borrowed for the dialog's run.
    explicit DlgFindFromSelect(const MyListBox& source) : source_(source) {}

  protected:
    void Fill() override;
    void Preselect() override;

  private:
    const MyListBox& source_;
};

}  // namespace widgets
