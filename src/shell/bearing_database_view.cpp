#include "shell/bearing_database_view.h"

#include "system/bear_dtb_reader.h"

int ProgramBearingDatabaseView::ErrorCode() const {
    return bear_dtb_reader().GetDatabase().ErrorCode();
}

size_t ProgramBearingDatabaseView::Count() const {
    return bear_dtb_reader().GetDatabase().Count();
}

const r6600::BearingDefinition& ProgramBearingDatabaseView::At(size_t index) const {
    return bear_dtb_reader().GetDatabase().At(index);
}

const r6600::BearingDefinition* ProgramBearingDatabaseView::FindByName(
    const std::wstring& name) const {
    return bear_dtb_reader().GetDatabase().FindByName(name);
}

void install_bearing_database_view() {
    static ProgramBearingDatabaseView view;
    widgets::set_bearing_database_provider([]() -> widgets::BearingDatabaseView* { return &view; });
}
