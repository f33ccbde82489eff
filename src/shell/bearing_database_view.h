#pragma once
// The program's bearing database (bear_dtb_reader()) as the bearing finder and the
// calculator's bearing page read it: the view is installed as the find dialog's database
// provider at start, and each use loads the database on first need. UI thread only.

#include "widgets/find_dlg.h"

class ProgramBearingDatabaseView final : public widgets::BearingDatabaseView {
  public:
    int ErrorCode() const override;
    size_t Count() const override;
    const r6600::BearingDefinition& At(size_t index) const override;
    const r6600::BearingDefinition* FindByName(const std::wstring& name) const override;
};

// Installs the program's view as the bearing database provider.
void install_bearing_database_view();
