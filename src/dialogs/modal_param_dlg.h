#pragma once
// ModalParamDlg: the base of every settings dialog. A modal, keyboard-driven one-column list
// of parameter rows over the current screen, inside the main window's work area: each row
// shows a label and a value; opening a row shows its option list (ModalParamSubmenu)
// beside the dialog, or the text entry (CTextEditDlg) for a typed value. A "Save" row ends
// the list. DoModal returns true only when the dialog ended saved; the caller then reads
// the edited record back.
//
// A concrete dialog keeps its own copy of the record it edits (a member: dialogs are never
// copied or moved), adds its rows in BuildRows and reacts to choices through the virtual
// operations below. After every applied change the base rebuilds all rows from the record
// (redrawing off while it does, one repaint afterwards), so a dialog changes its record and
// lets the rebuild show the result.
//
// Row conventions: row ids are small integers chosen by the dialog; id 0 is the "Save" row
// (opening any enabled row with id 0 saves). A field row targets a field of the dialog's
// record and keeps a snapshot of its bytes; an option row stores the value bytes that
// choosing it copies into the field of the dialog's selected row (ApplyOptionBytes). The
// option with id 1 is the text-entry option ("user"); other options have id 0. Rows and
// options are made only through the typed adders, which record sizeof(T) of a trivially
// copyable value without padding; such values are compared byte-wise (SelectCurrentOption).
// A Unit is compared by its equality (SelectUnitOption). Row targets stay valid until the
// next rebuild.
//
// Keys (PreTranslateMessage): key messages to anything but an edit field are taken here:
// F13 to F24 go on to the main window, a key whose soft key (soft-key layout) or side
// button (classic layout) is disabled is swallowed, UP and DOWN move over the enabled rows,
// LEFT saves (so does F2 in the soft-key layout), RIGHT and ENTER open the selected row
// (RIGHT on the open row closes its list), ESC ends not saved (so does HOME in the soft-key
// layout, which then posts the HOME request). Everything else is swallowed. A tap on a row
// opens it; a press that moves more than 10 pixels is a drag and opens nothing.
//
// View-only: no "Save" row, no selection, mouse ignored, and every way out ends not saved.
// Single row: a dialog whose first build gives exactly one row of its own opens it at once,
// and ESC in its option list ends the dialog.
//
// UI thread only. The dialog nests the event loop's modal loop; the text entry and message
// boxes nest further ones.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/multi_edit_marks.h"
#include "core/unit.h"
#include "dialogs/modal_param_submenu.h"
#include "widgets/list_box.h"

class ModalParamDlg : public MyListBox {
  public:
    static constexpr int kSaveRowId = 0;
    static constexpr int kUserOptionId = 1;
    static constexpr int kButtonRowKind = MyListBoxCell::kCaptionRow;
    // End codes of the modal loop.
    static constexpr int kSaved = 1;
    static constexpr int kNotSaved = 2;
    static constexpr int kDialogControlId = 1;
    static constexpr int kOptionListControlId = 2;

    // An empty list in colour scheme 1; not view-only, no edit-state list.
    ModalParamDlg();
    // Deletes an open option list.
    ~ModalParamDlg() override;

    // Runs the dialog over the main window: at the left edge of the work area, or with
    // anchorRight ending at its right edge. True when it ended saved. False at once without
    // a main window.
    bool DoModal(bool anchorRight);
    // Rebuilds every row from the record (see the class comment); first: the build that
    // DoModal makes, which decides the single-row mode.
    void Rebuild(bool first);
    // Opens the selected row: fills and shows its option list, or runs the text entry of a
    // text row, or (a row without options) rebuilds.
    void OpenRow();
    // Closes the option list; keep false also destroys its window and object.
    void CloseOptions(bool keep);
    // Closes the option list, rebuilds and opens the selected row again (a choice that
    // changes the options of its own row).
    void ReopenRow();
    // The standard applier: the bytes stored with the chosen option go into the field of
    // the selected row; nothing when the option stores more bytes than the row declares.
    void ApplyOptionBytes();
    // Selects the first option holding a Unit equal to unit (the text-entry option for any
    // user-defined unit), else the first option.
    void SelectUnitOption(const r6600::Unit& unit);
    // Shows "Del" on F3 (soft key 1 or side button 4), enabled as asked.
    void SetDeleteKey(bool enable);
    // Four blanks when the edit-state list marks the row mixed, else text.
    std::wstring FormatMixedValue(int rowId, const std::wstring& text) const;

    void SetViewOnly(bool viewOnly) { viewOnly_ = viewOnly; }
    bool IsViewOnly() const { return viewOnly_; }
    bool IsSingleRow() const { return singleRow_; }
    // The per-row marks of a dialog that edits several items at once (not owned; null:
    // none), indexed by row id.
    void SetEditStates(MultiEditMarks* states) { editStates_ = states; }
    MultiEditMarks* EditStates() const { return editStates_; }
    // The open option list, or null.
    ModalParamSubmenu* OptionList() const { return options_.get(); }
    // The index of the row that was opened last.
    int CurrentRowIndex() const { return currentRow_; }

    // The list key operations: LEFT saves, RIGHT and ENTER open, ESC ends not saved.
    void Left() override;
    void Right() override;
    void Enter() override;
    void Escape() override;

    bool PreTranslateMessage(ui::Message& m) override;

  protected:
    friend class ModalParamSubmenu;

    // --- What a concrete dialog provides (base behaviour in brackets) ---
    // Adds the rows (nothing).
    virtual void BuildRows() {}
    // Fills the option list of the opened row (nothing). A row that performs an action does
    // its work here and adds no option; the rebuild then shows the result.
    virtual void FillOptions(int rowId) { (void)rowId; }
    // A confirmed typed text for the row (nothing). A dialog that refuses the text says so,
    // leaves its record unchanged and sets keepState.
    virtual void ApplyText(const std::wstring& text, int rowId) { (void)text, (void)rowId; }
    // The chosen option (nothing; most dialogs call ApplyOptionBytes). A dialog that does
    // not take the choice sets keepState.
    virtual void ApplyOption() {}
    // Whether the dialog may end saved (true); a dialog that refuses says why.
    virtual bool CanSave() { return true; }
    // The lowest pixel of the option list of the row (the dialog's own bottom limit).
    virtual int GetOptionListBottom(int rowId);
    // Title of the text entry (the selected row's label without its leading blanks).
    virtual std::wstring GetEditTitle();
    // Initial text of the text entry (the selected row's value when it starts with a digit).
    virtual std::wstring GetEditText();
    // Kind of the text entry: 0 text, 1 number, 2 the second number keypad (1).
    virtual int GetEditNumberMode() { return 1; }
    // Longest text of the row's entry; 0 sets no limit (0).
    virtual int GetEditMaxLength(int rowId) { return (void)rowId, 0; }
    // Whether a row whose option list stayed empty is typed (false).
    virtual bool IsTextRow(int rowId) { return (void)rowId, false; }
    // Runs the text entry for the selected row and applies a confirmed text.
    virtual void EditRowText();
    // Whether the row may be opened (true); false rebuilds instead.
    virtual bool CanOpenRow(int rowId) { return (void)rowId, true; }
    virtual void OnOptionsOpened() {}
    virtual void OnOptionsClosed() {}
    // Once before the option list shows and after each key that moved its selection.
    virtual void OnOptionMoved() {}
    // Selects the option that holds the field's current bytes (see the class comment);
    // without one the last option when it is the text-entry option, else the first.
    virtual void SelectCurrentOption(int rowId);
    // F3 in the option list (nothing).
    virtual void OnOptionsF3() {}

    // --- Rows (BuildRows) ---
    // A row that edits field in place: its address, sizeof(T) and a snapshot of its bytes.
    template <typename T>
    void AddFieldRow(const std::wstring& label, const std::wstring& value, int id, T& field,
                     bool enabled = true, const std::wstring& unit = {}) {
        static_assert(is_byte_value<T>, "a field row needs a plain value without padding");
        ListRowSpec spec = MakeRow(label, value, id, enabled, unit);
        spec.boundValue = &field;
        spec.valueBytes = bytes_of(field);
        spec.valueSize = int(sizeof(T));
        AddParamRow(spec);
    }
    // A row without a variable: a parameter object's row, an action, a text row. The note
    // (in place of a unit) is drawn under the value, on a line of its own.
    void AddPlainRow(const std::wstring& label, const std::wstring& value, int id,
                     bool enabled = true, const std::wstring& unit = {}, int kind = 0,
                     const std::wstring& note = {});

    // --- Options (FillOptions; nothing without an open option list) ---
    // An option storing value (id 0, or kUserOptionId for a text-entry option that also
    // stores a value).
    template <typename T>
    void AddOption(const std::wstring& text, const T& value, bool enabled = true, int id = 0) {
        static_assert(is_byte_value<T>, "an option stores a plain value without padding");
        ListRowSpec spec = MakeRow(L"", text, id, enabled, L"");
        spec.valueBytes = bytes_of(value);
        spec.valueSize = int(sizeof(T));
        AddOptionRow(spec);
    }
    // The text-entry option (id 1), storing nothing.
    void AddUserOption(const std::wstring& text);
    // An option that stands for a command of the dialog (an id of its own, storing
    // nothing): ApplyOption tells it by the chosen option's id.
    void AddCommandOption(const std::wstring& text, int id);
    // One option per input channel index below count, shown by its channel number
    // ("modul offset" included) and storing the 1-byte index.
    void AddChannelOptions(uint32_t count);
    // The id of the option chosen in the open list; 0 without one.
    int ChosenOptionId() const;
    // The 4-byte value stored with the option chosen in the open list; false without one.
    bool ChosenOptionValue(int32_t& value) const;
    // The 4-byte index stored with option row n of the open list (the generic dialogs
    // store choice indexes); false when the row stores none.
    bool OptionIndex(unsigned n, int32_t& index) const;
    // Selects the last text-entry option (searched from the end), else the first option.
    void SelectLastUserOption();

    // Cleared before ApplyOption and ApplyText run; a dialog sets it when it did not take
    // the value, so that the row is not marked changed.
    bool keepState = false;

    void OnSetFocus(ui::WindowHandle previous) override;
    void OnLButtonDown(const ui::Message& m) override;
    // A quick second tap is a press like the first (it may hit another row).
    void OnLButtonDblClk(const ui::Message& m) override { OnLButtonDown(m); }
    void OnMouseMove(const ui::Message& m) override;
    void OnLButtonUp(const ui::Message& m) override;
    intptr_t OnMessage(ui::Message& m) override;

  private:
    template <typename T>
    static constexpr bool is_byte_value = std::is_trivially_copyable_v<T> &&
                                          (std::has_unique_object_representations_v<T> ||
                                           std::is_floating_point_v<T>);

    template <typename T>
    static std::vector<uint8_t> bytes_of(const T& value) {
        std::vector<uint8_t> bytes(sizeof(T));
        std::memcpy(bytes.data(), &value, sizeof(T));
        return bytes;
    }
    static ListRowSpec MakeRow(const std::wstring& label, const std::wstring& value, int id,
                               bool enabled, const std::wstring& unit);
    void AddOptionRow(const ListRowSpec& spec);

    // The notifications of the option list (0x8005).
    void OnListNotify(uintptr_t code);
    void OnOptionChosen();
    void EndWith(int code);
    void SetDialogKeys();
    // F2 or the LEFT side button as "Save".
    void ShowSaveKey();

    std::unique_ptr<ModalParamSubmenu> options_;
    bool viewOnly_ = false;
    bool singleRow_ = false;
    MultiEditMarks* editStates_ = nullptr;  // not owned
    int currentRow_ = 0;
    int topLimit_ = 0;
    int bottomLimit_ = 0;
    // The pointer as the dialog follows it: a press that moved beyond the dead zone is a
    // drag, and its release opens nothing.
    bool pointerDown_ = false;
    bool dragged_ = false;
    bool releasingDrag_ = false;
    int pressY_ = 0;
};
