#pragma once
// CAppearanceDlg: the look of the program over a copy of InstrumentGlobals: the interface
// style (the layout the next start uses), the right-hand buttons of the soft-key layout,
// the background colour scheme (black, white or a named scheme of the colours directory;
// in layout 1 also "create", which writes the palette in use to the instrument disc as a
// scheme file) and, in layout 1, the button text colour.
//
// F3 on a named scheme deletes its file at once; a deleted scheme that is in use turns
// black at once, in the edited copy and in the global settings, whatever the dialog's end.
// "create" names the file after the global scheme ("<name>.col.cpy" in the disc's root)
// only when that name is one valid file name, and writes it through a temporary file.
//
// UI thread only.

#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "dialogs/modal_param_dlg.h"

class CAppearanceDlg : public ModalParamDlg {
  public:
    enum Row : int {
        kColorScheme = 21,
        kInterfaceStyle = 22,
        kRightButtons = 23,
        kButtonTextColor = 24,
    };
    // The stored values of the "Background Color" options.
    static constexpr int32_t kSchemeBlack = 0;
    static constexpr int32_t kSchemeWhite = 1;
    static constexpr int32_t kSchemeNamed = 2;
    static constexpr int32_t kSchemeCreate = 3;

    // Copies the settings, takes the current layout values and lists the colour schemes.
    void Load(const InstrumentGlobals& globals, int32_t interfaceStyle, bool useRightButtons);
    const InstrumentGlobals& GetGlobals() const { return globals_; }
    int32_t GetInterfaceStyle() const { return interfaceStyle_; }
    // The edited flag for the soft-key styles (2 and above), else the one given to Load.
    bool GetUseRightButtons() const;

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyOption() override;
    void SelectCurrentOption(int rowId) override;
    void OnOptionMoved() override;
    void OnOptionsF3() override;

  private:
    // The scheme of the chosen option, when it is a named one.
    const std::wstring* ChosenSchemeName() const;
    void CreateSchemeFile();

    InstrumentGlobals globals_;
    int32_t interfaceStyle_ = 2;
    bool useRightButtons_ = false;
    bool loadedRightButtons_ = false;
    std::vector<std::wstring> schemes_;
};

// Writes the palette in use as "<scheme>.col.cpy" into the folder, the scheme named as
// the global colour scheme is shown; nothing when that name is no valid file name. The
// file is written aside and renamed into place. True when the file was written.
bool write_color_scheme_copy(const std::wstring& folder);
