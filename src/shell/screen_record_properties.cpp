#include "shell/record_properties_runner.h"
#include "shell/screen.h"
#include "system/app_paths.h"
#include "widgets/list_box.h"

namespace {

RecordPropertiesRunner& runner() {
    static RecordPropertiesRunner registered;
    return registered;
}

}  // namespace

void set_record_properties_runner(RecordPropertiesRunner r) {
    runner() = std::move(r);
}

const RecordPropertiesRunner& record_properties_runner() {
    return runner();
}

bool Screen::OnSecondListRight() {
    MyListBox* list = SecondList();
    if (list == nullptr || list->GetDlgCtrlID() != kRecordListControlId)
        return false;
    if (list->GetSelectedId() != kRecordRowId || !runner())
        return true;
    const std::wstring name = list->GetSelectedText();
    r6600::ProjectRecorder record;
    if (record.Open(app_paths().recorder_dir, name) == r6600::NoError) {
        runner()(&record, name);
        record.Close();
    }
    return true;
}
