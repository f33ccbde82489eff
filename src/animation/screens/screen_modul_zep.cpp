/*
 * Runs a screen that measures the directions of a model one by one and animates the stored
 * results. The project supplies mesh, setup and records, the view draws the model, and the binder
 * owns the live buffer that the graph page shows and the engine is given. Choosing a direction
 * empties this buffer and loads the stored record, a measurement uses the same buffer, and saving
 * stores it under the selected direction. The layout decides whether view or graph page takes the
 * keys. Engine and page must let go of the buffer before the binder is destroyed.
 */
#include "animation/screens/screen_modul_zep.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <vector>

#include "instrument/instrument.h"
#include "animation/zep_dialog.h"
#include "animation/zep_exception.h"
#include "core/definitions.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "engine/meas_engine.h"
#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "params/sensor_setup_block.h"
#include "platform/ui/virtual_keys.h"
#include "shell/meas_status_manager.h"
#include "shell/module_table.h"
#include "shell/screen_keys.h"
#include "system/app_paths.h"
#include "system/display_text_helpers.h"
#include "system/file_operations.h"
#include "system/utils_error.h"
#include "texts/animation_texts.h"
#include "texts/button_texts.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_status_texts.h"
#include "texts/message_texts.h"
#include "texts/module_texts.h"
#include "texts/number_texts.h"
#include "texts/translated_format.h"
#include "texts/unit_factors.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "widgets/btn_bar.h"
#include "widgets/color_scheme.h"
#include "widgets/drawing_style.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/processors_dlg.h"
#include "widgets/soft_key_manager.h"
#include "widgets/status_bar.h"
#include "widgets/text_edit_dlg.h"

namespace {

// Indices into the graph colour table for the frame around the view; the selected colour marks the
// view as the part that takes the keys.
constexpr int kGraphSelectedColour = 5;
constexpr int kGraphNotSelectedColour = 6;

constexpr double kRotateStep = 0.1;
constexpr double kZoomIn = 1.5;
// The inverse of kZoomIn: 1.5 times 2/3 is 1, so one step out undoes one step in.
constexpr double kZoomOut = 2.0 / 3.0;
// This is 180 divided by pi. It turns a phase of 1.5708 into about 90 for the information line.
constexpr double kRadToDeg = 57.29577951308232;

gfx::ColorRef graph_colour(int index) {
    return current_graph_colours().graph[size_t(index)].ToColorRef();
}

// Each byte becomes one wide character without any decoding, so ASCII text keeps its meaning.
std::wstring widen(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

void blank_hints() {
    show_hint_line1(L"");
    show_hint_line2(L"");
}

// Takes the text by value because the helper edits in place; the shared translation text stays as
// it is.
std::wstring one_line(std::wstring text) {
    utils::single_line_text_in_place(text);
    return text;
}

// The text of a result code: the section's texts for 0 to 33, "Unknown Error" otherwise.
std::wstring code_text(int code) {
    return fs_error_text(code);
}

}  // namespace

// --- Life -------------------------------------------------------------------------------

ScreenModulZEP::ScreenModulZEP()
    : manager_(r6600::path_join(app_paths().data_dir, L"KT7zep"), L"KT7zep") {
    // Points at a member, so the pointer stays valid for as long as this screen lives.
    projectManager = &manager_;
}

// The page goes before the binder whose buffer it was given, and the view goes before the frame
// that is its parent window.
ScreenModulZEP::~ScreenModulZEP() {
    DestroyGraphPage();
    binder_.reset();
    project_.Close();
    view_.reset();
    frame_.reset();
}

std::wstring ScreenModulZEP::GetProjectListTitle() {
    return texts::MenuProject().ProjectList;
}

std::wstring ScreenModulZEP::GetProjectMenuText() {
    return texts::Menu().Project;
}

std::wstring ScreenModulZEP::GetNewProjectStem() {
    return texts::Moduls().Zep;
}

// --- Errors -----------------------------------------------------------------------------

ScreenModulZEP::ErrorTexts ScreenModulZEP::DescribeError(std::exception_ptr error) {
    // Rethrows the stored exception so that the catch clauses can sort it by type. The program's
    // own types are tried before std::exception and the catch-all, because they carry more detail:
    // a zep::Exception gives the text of its own code and its detail, while its file and line go
    // to the log only.
    ErrorTexts out;
    try {
        std::rethrow_exception(error);
    } catch (const zep::Exception& e) {
        out.text = code_text(e.code);
        out.second = widen(e.detail);
        out.logDetail = fmt::format(L"code: {} detail: {} file: {} line: {}", e.code,
                                    widen(e.detail), widen(e.source), e.line);
    } catch (const utils::UtilsError& e) {
        out.text = code_text(r6600::SystError);
        // The joined messages are cut to 255 characters, and the log line is built from this
        // shortened text too.
        out.second = e.Join(L"\n").substr(0, 255);
        out.logDetail = out.text + L" " + out.second;
    } catch (const std::exception& e) {
        out.text = code_text(r6600::Unknown);
        out.second = widen(e.what());
        out.logDetail = out.second;
    } catch (...) {
        out.text = code_text(r6600::Unknown);
        out.logDetail = L"unknown exception";
    }
    return out;
}

void ScreenModulZEP::ShowError() {
    // Must be called from inside a catch block: outside one std::current_exception() is null, and
    // a null pointer must not be rethrown.
    const ErrorTexts texts = DescribeError(std::current_exception());
    utils::log_format(L"ZEP ERROR: %s", texts.logDetail);
    widgets::show_message(texts.text, texts.second);
}

// --- Project hooks ----------------------------------------------------------------------

bool ScreenModulZEP::LoadProject(const std::wstring& name) {
    // Opens the project first, because mesh, direction and data type all come from it, then builds
    // the view, the binder and the page, and loads the record of the selected direction last. Any
    // step that throws here ends in the message, a full teardown and false. The progress display
    // is ended on both ways out.
    widgets::NotifyProgress progress;
    progress.Begin(texts::Messages().Loading, false, true, 0, 100);
    try {
        project_.Open(r6600::path_join(manager_.RootDirectory(), name));
        liveRecordPrepared_ = 1;
        phaseShift180_ = 0;
        CreateViews();
        CreateBinderAndGraphPage();
        ShowDirection();
    } catch (...) {
        ShowError();
        // Works at any stage of a partial load, since the window pointers are checked or merely
        // reset, which does nothing on null.
        CloseViews();
        progress.EndAndFlushInput();
        return false;
    }
    progress.EndAndFlushInput();
    return true;
}

// The frame is a child of this screen and the view a child of the frame, set in by the frame width
// on every side. With a width of 2, for example, a client area of 400 by 300 would leave 396 by
// 296 for the view.
void ScreenModulZEP::CreateViews() {
    const gfx::Rect content = GetContentRect();
    frame_ = std::make_unique<widgets::CWndFramed>(this, content);
    frame_->SetFrameWidth(kFrameWidth);
    frame_->SetFrameColour(graph_colour(kGraphNotSelectedColour));
    const gfx::Rect inner = frame_->GetClientRect().Inflate(-kFrameWidth, -kFrameWidth);
    view_ = std::make_unique<zep::ZepWindow>(frame_.get(), inner);
    view_->LoadModel(project_.MeshPath());
    view_->SetShowDirLabels(true);
    view_->SetDeflectionScale(project_.Info().vibrationScale);
    view_->FitToWindow();
    // Comes last because a direction can be selected only after the model has been loaded.
    SelectDirection(project_.Info().selectedDirection);
}

// Takes things down from the user of the data to its source: the page showed the binder's buffer,
// the binder was made from the project's measurement item and the view from the project's mesh, so
// the project is closed last.
void ScreenModulZEP::CloseViews() {
    DestroyGraphPage();
    binder_.reset();
    blank_hints();
    view_.reset();
    frame_.reset();
    project_.Close();
}

// Clears graphActive_ as well, so the keys go back to the view until SetLayout() runs again.
// layoutMode_ is kept, which lets a new page return to the same layout.
void ScreenModulZEP::DestroyGraphPage() {
    if (graphPage_) {
        graphPage_->DestroyWindow();
        graphPage_.reset();
    }
    graphActive_ = false;
}

void ScreenModulZEP::CreateBinderAndGraphPage() {
    // The old page still uses the buffer of the old binder, which is replaced further down.
    DestroyGraphPage();
    std::unique_ptr<zep::Binder> binder;
    const r6600::ProjectItem& item = project_.MeasurementItem();
    // The data type of the project chooses the binder. Any other type leaves binder_ null and
    // makes no graph page; measuring and saving then return without doing anything.
    switch (project_.Definition().type) {
        case r6600::DataTypeOrders:
            binder = std::make_unique<zep::BinderOrda>(item);
            break;
        case r6600::DataTypeAps:
            binder = std::make_unique<zep::BinderAps>(item);
            break;
        case r6600::DataTypeFresp:
            binder = std::make_unique<zep::BinderFresp>(item);
            break;
        default:
            break;
    }
    liveRecordPrepared_ = 1;
    binder_ = std::move(binder);
    if (!binder_)
        return;
    // The full content area is only a starting size; SetLayout() below gives the page its place,
    // visibility and key state for the current mode.
    graphPage_ = std::make_unique<CGraphWnd>(this, &StatusBar(), nullptr, GetContentRect());
    graphPage_->AddBufferGraph(binder_->Buffer());
    SetLayout(layoutMode_);
}

void ScreenModulZEP::OnProjectOpened() {
    // A newly opened project starts with the view alone and the arrows on directions and vertices.
    // The steps that follow have their own try blocks, so an error in one is shown and the next
    // ones still run.
    arrowMode_ = 0;
    SetLayout(0);
    // A missing script file marks a project that has not been set up yet, so it is created and the
    // settings dialog opens straight away.
    if (!utils::file_exists(project_.ScriptPath())) {
        try {
            project_.Create();
        } catch (...) {
            ShowError();
        }
        Settings();
    }
    try {
        UpdateReferenceDir();
    } catch (...) {
        ShowError();
    }
    try {
        UpdateMeasuredDirs();
    } catch (...) {
        ShowError();
    }
    try {
        // The header keeps both switches as integers. From here on the view holds them, and
        // OnProjectClosing() writes them back.
        if (view_) {
            view_->SetHideMeasured(project_.Info().hideMeasured != 0);
            view_->SetBlinkUnmeasured(project_.Info().blinkUnmeasured != 0);
        }
    } catch (...) {
        ShowError();
    }
}

void ScreenModulZEP::OnProjectClosing(bool shutdown) {
    (void)shutdown;
    // The live buffer goes with the project: a running engine must let go of it first.
    if (engine) {
        // Normally a later timer tick notices that the loop has ended and finishes the
        // measurement. Here the finish is called directly, because CloseViews() below destroys the
        // buffer before another tick could come.
        StopMeasurement();
        MeasurementStopped();
    }
    try {
        if (view_) {
            // The header is copied, changed and handed back whole, so the fields that the view
            // does not hold keep their values.
            zep::InfoHeader header = project_.Info();
            header.selectedDirection = view_->SelectedDir();
            header.hideMeasured = view_->IsHideMeasured() ? 1 : 0;
            header.blinkUnmeasured = view_->IsBlinkUnmeasured() ? 1 : 0;
            project_.SetInfo(header);
        }
        // Reads the windows from the binder's buffer, so it has to run before CloseViews()
        // destroys the binder.
        WriteBackWindows();
    } catch (...) {
        ShowError();
    }
    CloseViews();
}

// --- Live record ------------------------------------------------------------------------

void ScreenModulZEP::WriteBackWindows() {
    // Only a prepared buffer holds window settings that belong to the project. After
    // ShowDirection() the flag is 0 and the buffer may hold a stored record, whose windows must
    // not replace the project's.
    if (!liveRecordPrepared_ || !binder_)
        return;
    try {
        const r6600::DataCellTypeParam& definition = binder_->Buffer()->GetItemTypeParam();
        project_.SetWindows(definition.GetWindowPtr(), definition.GetSecondWindowPtr());
    } catch (...) {
        ShowError();
    }
}

void ScreenModulZEP::PrepareLiveRecord() {
    // Must come first: the assignment below replaces the buffer's cell by the project's, and
    // windows changed in the live buffer would be lost with it.
    WriteBackWindows();
    liveRecordPrepared_ = 1;
    phaseShift180_ = 0;
    if (!binder_)
        return;
    r6600::DataBuffer* buffer = binder_->Buffer();
    {
        // Reset, clearing and the new cell happen under one lock, so no other holder of it meets a
        // half-prepared buffer. The block ends before the page is refreshed, which keeps the lock
        // short.
        r6600::BufferLock guard(*buffer);
        buffer->ResetData();
        binder_->ClearValues();
        buffer->GetDataCell().Assign(r6600::DataCell(project_.MeasurementItem().body.cell));
    }
    if (graphPage_) {
        if (CGraph* graph = graphPage_->GetSelectedGraph()) {
            // Removes a read error that ShowDirection() may have left in the graph for the
            // previous direction.
            graph->SetNoDataNote(L"");
            // The direction number heads the graph, "12 " for direction 12; without a view it is
            // 0.
            graph->SetTitleOverride(fmt::sprintf(L"%d ", view_ ? view_->SelectedDir() : 0));
        }
        graphPage_->RefreshAll(false);
    }
}

void ScreenModulZEP::ShowDirection() {
    ShowDirection(view_ ? view_->SelectedDir() : 0);
}

void ScreenModulZEP::ShowDirection(int32_t direction) {
    // Fills the live buffer with the stored record of a direction. The buffer is emptied first, so
    // a direction without a record shows an empty graph and not the data of the one before.
    PrepareLiveRecord();
    // Lowered after the call above, which raises it and whose write-back still needs the value
    // from the previous direction.
    liveRecordPrepared_ = 0;
    if (!binder_)
        return;
    // The reference of a frequency response is no measured record: its caption names none.
    if (graphPage_)
        if (CGraph* graph = graphPage_->GetSelectedGraph())
            graph->SetTimeLabelShown(!(project_.Definition().type == r6600::DataTypeFresp &&
                                       direction == project_.Info().referenceDirection));
    try {
        if (project_.HasRecord(direction)) {
            r6600::DataBuffer* buffer = binder_->Buffer();
            // The record is loaded and marked final under the same lock, so other users of the
            // lock do not see it between the two steps.
            r6600::BufferLock guard(*buffer);
            project_.LoadRecord(direction, *binder_);
            buffer->MarkRecordFinal();
        }
    } catch (const zep::Exception& e) {
        // A stored record that cannot be read shows its error in the graph's empty state,
        // not in a box, until the next direction is prepared.
        if (graphPage_)
            if (CGraph* graph = graphPage_->GetSelectedGraph())
                graph->SetNoDataNote(code_text(e.code));
    } catch (...) {
        ShowError();
    }
    if (graphPage_)
        graphPage_->RefreshAll(false);
}

// Changes the selection in the view and the project but loads no record; a caller that wants the
// record calls ShowDirection() afterwards.
void ScreenModulZEP::SelectDirection(int32_t direction) {
    if (!view_)
        return;
    try {
        view_->SelectDir(direction);
        // Stores what the view reports after the call and not the argument, so project and view
        // agree on the direction.
        project_.SetSelectedDirection(view_->SelectedDir());
    } catch (...) {
        ShowError();
    }
}

void ScreenModulZEP::UpdateMeasuredDirs() {
    if (view_)
        view_->SetMeasuredDirs(project_.StoredDirections());
}

// Only a frequency response has a reference direction; for the other data types the view is given
// -1.
void ScreenModulZEP::UpdateReferenceDir() {
    if (view_)
        view_->SetReferenceDir(project_.Definition().type == r6600::DataTypeFresp
                                   ? project_.Info().referenceDirection
                                   : -1);
}

// The data type is checked too, because the header holds a reference number for other types as
// well, and there that direction is an ordinary one.
bool ScreenModulZEP::IsReferenceSelected() const {
    return view_ && project_.Definition().type == r6600::DataTypeFresp &&
           view_->SelectedDir() == project_.Info().referenceDirection;
}

// True for valid, unsaved data whose append count differs from the count at the last save. If a
// result was saved at count 5, this stays false until the count is no longer 5, so the same result
// is not offered for saving twice. The phase shift depends on this answer too.
bool ScreenModulZEP::IsLiveResultComplete() const {
    if (!binder_)
        return false;
    r6600::DataBuffer* buffer = binder_->Buffer();
    r6600::BufferLock guard(*buffer);
    return buffer->IsDataValid() && buffer->IsUnsaved() &&
           buffer->GetAppendedCount() != savedAppendCount_;
}

// --- Layouts ----------------------------------------------------------------------------

bool ScreenModulZEP::IsGraphActive() const {
    return graphPage_ != nullptr && graphActive_;
}

bool ScreenModulZEP::IsViewShown() const {
    // Tells which part takes the keys, not what is visible: in layout 2 the frame still stands
    // above the active graph page and the answer is false.
    return frame_ != nullptr && !IsGraphActive();
}

bool ScreenModulZEP::HasModel() const {
    if (!view_)
        return false;
    const zep::Model& model = view_->GetModel();
    // Directions alone are enough: a model without vertices still counts when it has directions to
    // measure.
    return !model.vertices.empty() || !model.dirs.empty();
}

std::wstring ScreenModulZEP::NoModelText() const {
    return utils::to_next_generation_name(
        texts::format_translated(texts::ZEP().NoModel, projectName));
}

// Mode 0 shows the view alone, 1 the view above the graph page with the view active, 2 the same
// split with the page active, and 3 the page alone. Called again with the current mode, it fits
// newly made windows into the layout.
void ScreenModulZEP::SetLayout(int mode) {
    const bool wasActive = IsGraphActive();
    const gfx::Rect content = GetContentRect();
    // Splits the content area in halves: a top of 20 and a bottom of 500 give 260, so the view
    // gets 20 to 260 and the page 260 to 500.
    const int middle = (content.top + content.bottom) / 2;
    gfx::Rect top = content;
    top.bottom = middle;
    gfx::Rect bottom = content;
    bottom.top = middle;
    const bool showFrame = mode != 3;
    const bool showGraph = mode != 0;
    // Set from the mode even when no page exists; IsGraphActive() therefore checks the page as
    // well.
    graphActive_ = mode >= 2;
    if (frame_) {
        frame_->SetFrameColour(
            graph_colour(mode == 2 ? kGraphNotSelectedColour : kGraphSelectedColour));
        if (showFrame) {
            const gfx::Rect frameRect = mode == 0 ? content : top;
            frame_->MoveWindow(frameRect, true);
            // Measured after the frame has been moved, since the view is fitted into the frame's
            // new client area.
            const gfx::Rect inner = frame_->GetClientRect().Inflate(-kFrameWidth, -kFrameWidth);
            if (view_)
                view_->MoveWindow(inner, true);
        }
        frame_->ShowWindow(showFrame);
    }
    if (graphPage_) {
        graphPage_->MoveWindow(mode == 3 ? content : bottom, true);
        graphPage_->ShowWindow(showGraph);
        graphPage_->SetKeysActive(graphActive_);
    }
    layoutMode_ = mode;
    if (graphPage_)
        graphPage_->RefreshAll(false);
    if (frame_)
        frame_->Invalidate(true);
    // View and graph page give the soft key pages different meanings, so a change of the active
    // part goes back to page 0. A change from mode 0 to 1 keeps the page, because the view stays
    // active.
    if (wasActive != IsGraphActive())
        SetSoftKeyPage(0);
}

// While the model is animated, mode 0 (directions and vertices) and mode 4 (blink and hide) are
// passed over, which leaves zoom, move and rotate. With a count of 5, a step from mode 3 passes 4
// and 0 and ends at 1.
void ScreenModulZEP::NextArrowMode() {
    const bool animating = view_ && view_->IsAnimating();
    do {
        arrowMode_ = (arrowMode_ + 1) % kArrowModeCount;
    } while (animating && (arrowMode_ == 0 || arrowMode_ == 4));
}

// --- Animation, save, settings ----------------------------------------------------------

void ScreenModulZEP::StartAnimation() {
    if (!view_)
        return;
    try {
        const zep::ComponentTable& table = project_.GetComponents();
        // Without any stored component there is nothing to move, so the view keeps its directions
        // and labels.
        if (table.empty())
            return;
        // Directions and their labels are hidden during the animation; StopAnimation() shows them
        // again. The component table has to be set before the animation starts.
        view_->SetShowDirLabels(false);
        view_->SetShowDirs(false);
        view_->SetComponents(table);
        view_->StartAnimation();
    } catch (...) {
        ShowError();
    }
}

// Also called when no animation is running, as in Settings(); the directions and labels are then
// just set visible once more.
void ScreenModulZEP::StopAnimation() {
    if (!view_)
        return;
    view_->StopAnimation();
    view_->SetShowDirLabels(true);
    view_->SetShowDirs(true);
}

void ScreenModulZEP::TogglePhaseShift() {
    if (!IsLiveResultComplete())
        return;
    // Only the flag changes here. The values themselves are inverted when SaveLiveResult() stores
    // them, so pressing the key twice leaves the result as it was.
    phaseShift180_ = phaseShift180_ ? 0 : 1;
}

void ScreenModulZEP::SaveLiveResult() {
    // Needs a binder, a view and a complete result, because the record is stored under the
    // direction selected in the view.
    if (!binder_ || !view_ || !IsLiveResultComplete())
        return;
    try {
        r6600::DataBuffer* buffer = binder_->Buffer();
        {
            // Inverting, saving and noting the append count share one lock, so the noted count
            // belongs to exactly the values that were stored.
            r6600::BufferLock guard(*buffer);
            if (phaseShift180_)
                binder_->Invert();
            r6600::SensorSetupBlock setup;
            instrument().GetSensorSetup(setup);
            project_.SaveRecord(view_->SelectedDir(), *binder_, binder_->ReferenceValues(), setup);
            savedAppendCount_ = buffer->GetAppendedCount();
        }
        // The shift is now part of the stored values, so the flag must not ask for it again.
        phaseShift180_ = 0;
        UpdateMeasuredDirs();
        // Gives the keys back to the view and keeps the kind of screen: a split layout, 1 or 2,
        // ends in 1, and the page alone, 3, ends in 0.
        SetLayout(layoutMode_ == 1 || layoutMode_ == 2 ? 1 : 0);
    } catch (...) {
        ShowError();
    }
}

// Brings the instrument's modules up to date and sets their start mode to 0. Besides the settings
// dialog, the measurement start uses it after the engine's Init() and after a refused check.
void ScreenModulZEP::BeforeSettings() {
    Instrument& inst = instrument();
    inst.UpdateModules();
    inst.SetModulesStartMode(0);
}

void ScreenModulZEP::Settings() {
    // Noted before the animation is stopped, so that it can go on at the end whether the dialog
    // was accepted or cancelled.
    const bool resume = view_ && view_->IsAnimating();
    StopAnimation();
    // Windows changed in a prepared live buffer go into the project first, so the dialog starts
    // from them and the comparison below does not take them for a change.
    WriteBackWindows();
    show_status_message(one_line(texts::ZEP().ZEPSettings));
    zep::ZepDialog dialog;
    BeforeSettings();
    dialog.SetUp(project_.MeasurementItem().body.cell, project_.Info(), false);
    if (dialog.DoModal(false)) {
        r6600::DataCell cell;
        dialog.GetResult(cell, nullptr);
        const zep::InfoHeader& header = dialog.Header();
        const r6600::DataCell& old = project_.MeasurementItem().body.cell;
        // An accepted dialog that changed nothing leaves the project, the buffer and the graph
        // page as they are.
        if (!cell.Equals(old) || !header.Equals(project_.Info())) {
            // Parameters other than the channels, or another reference direction, count as a
            // changed setup. A new vibration scale alone does not: it is applied without a
            // question and the graph page survives.
            const bool setupChanged =
                !cell.typeParam.EqualsIgnoringChannels(old.typeParam) ||
                header.referenceDirection != project_.Info().referenceDirection;
            bool apply = true;
            // The question appears only if stored data meet a changed setup. Any answer but Yes
            // drops the whole change, including the parts that would need no question.
            if (project_.HasData() && setupChanged) {
                widgets::CMsgDlg box(texts::ZEP().ParamChanged, widgets::kMsgYes | widgets::kMsgNo,
                                     0, L"");
                apply = box.DoModal() == widgets::kMsgYes;
            }
            if (apply) {
                // The binder was made from the old setup, and a new data type may need another
                // binder class, so page and binder go before the project is changed. The page goes
                // first because it uses the binder's buffer.
                if (setupChanged) {
                    DestroyGraphPage();
                    binder_.reset();
                    blank_hints();
                }
                try {
                    project_.SetSetup(cell, header);
                } catch (...) {
                    ShowError();
                }
                // Read back from the project and not from the dialog, so the view shows what the
                // project really holds if SetSetup() failed.
                if (view_)
                    view_->SetDeflectionScale(project_.Info().vibrationScale);
                // True after a changed setup and also when there was no page before, for example
                // because the former data type had no binder.
                if (!graphPage_) {
                    try {
                        CreateBinderAndGraphPage();
                    } catch (...) {
                        ShowError();
                    }
                    SetLayout(layoutMode_);
                }
                // A page that was kept still has its old buffer contents; this empties the buffer
                // and takes the cell from the project again.
                PrepareLiveRecord();
                UpdateReferenceDir();
                try {
                    UpdateMeasuredDirs();
                } catch (...) {
                    ShowError();
                }
            }
        }
    }
    hide_status_message();
    if (resume)
        StartAnimation();
}

void ScreenModulZEP::EnterDirection() {
    // Anything but an accepted dialog leaves the selection and the shown record alone.
    widgets::CTextEditDlg entry(texts::ZEP().DirectionNumber, L"", -1, L"", 6);
    if (entry.DoModal() != widgets::kDialogAccepted)
        return;
    // ShowDirection() asks the view for its selection, so the record loaded belongs to the
    // direction that the view took and not simply to the number typed.
    SelectDirection(zep::parse_direction_number(entry.GetText()));
    ShowDirection();
}

// --- Measurement ------------------------------------------------------------------------

bool ScreenModulZEP::CheckSensors() {
    // Compares the sensor settings stored in the project with the instrument's present ones. A
    // changed unit is an error and prevents the start; a changed sensitivity or ICP setting is a
    // warning that the user may accept. A stored sensitivity of 100 against a present 98, for
    // instance, brings up the box with the choice to run or stop. The caller must have checked
    // that a binder exists.
    std::vector<std::wstring> errors;
    std::vector<std::wstring> warnings;
    const texts::CommonSection& c = texts::Common();
    const std::vector<r6600::AcSensorSettings>& sensors = project_.GetSensors();
    r6600::DataCellTypeParam& live = binder_->Buffer()->GetItemTypeParam();
    for (size_t i = 0; i < sensors.size(); ++i) {
        // Sensor i belongs to channel i of the live parameters. Where there is no channel or no
        // input record there is nothing to compare, so the entry is skipped.
        const uint8_t* channel = live.GetChannelPtr(int32_t(i));
        if (channel == nullptr)
            continue;
        const r6600::AcSensorSettings* current = instrument().GetInputRecord(*channel);
        if (current == nullptr)
            continue;
        const r6600::AcSensorSettings& stored = sensors[i];
        const std::wstring label = format_channel_label(*channel);
        if (!(stored.unit == current->unit))
            errors.push_back(fmt::sprintf(L"%s: %s (%s - %s)", label, c.UnitChanged,
                                          unit_text_copy(&stored.unit),
                                          unit_text_copy(&current->unit)));
        if (stored.sensitivity != current->sensitivity)
            warnings.push_back(fmt::sprintf(L"%s: %s (%s - %s)", label, c.SenssitivityChaged,
                                            format_value_engineering(stored.sensitivity),
                                            format_value_engineering(current->sensitivity)));
        if (stored.icp != current->icp)
            warnings.push_back(fmt::sprintf(L"%s: %s (%s - %s)", label, c.IcpChanged,
                                            stored.icp ? L"1" : L"0", current->icp ? L"1" : L"0"));
    }
    const texts::MessagesSection& m = texts::Messages();
    // Errors are shown alone: warnings found in the same pass do not appear, because the start is
    // refused anyway.
    if (!errors.empty()) {
        widgets::CMsgDlg box(m.Error, widgets::kMsgStopMeas, 0, L"");
        box.SetTexts(std::vector<std::wstring>{m.Error, join_lines(&errors)});
        box.DoModal();
        return false;
    }
    if (!warnings.empty()) {
        widgets::CMsgDlg box(m.Warning, widgets::kMsgRunMeas | widgets::kMsgStopMeas, 0, L"");
        box.SetTexts(std::vector<std::wstring>{m.Warning, join_lines(&warnings)});
        return box.DoModal() == widgets::kMsgRunMeas;
    }
    return true;
}

void ScreenModulZEP::StartZepMeasurement() {
    // The buffer is emptied and the graph brought forward before the checks, so this happens even
    // when the start is then refused.
    PrepareLiveRecord();
    // Both results make the graph page active: a split layout goes to 2, the others to 3.
    SetLayout(layoutMode_ == 1 || layoutMode_ == 2 ? 2 : 3);
    // Returns without MeasurementStopped(), which would close an engine that is already running.
    if (engine || !binder_ || CheckBattery(true))
        return;
    utils::log_line(L"Starting meas");
    instrument().ClearModulesState();
    UpdateInfoLine();
    bool started = false;
    if (!CheckSensors() || !CheckHardwareDriver()) {
        BeforeSettings();
    } else {
        engine = NewEngine();
        // The start is a chain of Init(), AddMeasurement(), EndInitialisation() and Start(). The
        // first step that fails shows its messages and leaves started false, so that the end of
        // the method clears up the engine.
        MeasEngine::Messages errors;
        const bool initialised = engine->Init(errors, projectName, nullptr);
        BeforeSettings();
        if (!initialised) {
            widgets::show_message_lines(texts::Messages().Error, errors);
        } else {
            r6600::DataBuffer* buffer = binder_->Buffer();
            std::vector<r6600::DataBuffer*> buffers{buffer};
            int32_t code = 0;
            MeasEngine::Messages warnings;
            // The buffer is passed on its own and as the only entry of the list, since this screen
            // measures into a single buffer.
            if (!engine->AddMeasurement(buffer, buffers, code, errors, warnings)) {
                widgets::show_message_lines(texts::Messages().Error, errors);
            } else if (!engine->EndInitialisation(errors, false)) {
                widgets::show_message_lines(texts::Messages().Error, errors);
            } else {
                ChooseSourceStartMode(false);
                MeasStatusManager::CreateGlobal(&StatusBar(), false, false);
                ShowMeasCountDown();
                if (!engine->Start(errors)) {
                    widgets::show_message_lines(texts::Messages().Error, errors);
                } else {
                    if (MeasStatusManager* status = MeasStatusManager::Global())
                        status->StartTimer(this, true);
                    else
                        SetTimer(kMeasTimer, kMeasPeriodMs);
                    StatusBar().SetFieldText(L"", 1, 1);
                    started = true;
                }
            }
        }
    }
    if (view_)
        SelectDirection(view_->SelectedDir());
    // Noted before the animation is stopped for the measurement; MeasurementStopped() uses it to
    // decide on a restart.
    resumeAnimation_ = view_ && view_->IsAnimating() ? 1 : 0;
    if (started)
        StopAnimation();
    else
        MeasurementStopped();
}

// Asks the engine to stop but does not close it. In normal running the rest follows in
// MeasurementStopped(), once OnTimer() finds that the loop has ended.
void ScreenModulZEP::StopMeasurement() {
    if (engine)
        engine->Stop(false, true);
}

void ScreenModulZEP::OnTimer(uint32_t id) {
    if (id != kMeasTimer) {
        ScreenModulProject::OnTimer(id);
        return;
    }
    // Polled before the check for the end of the loop, so data that came in before the last tick
    // still reach the page.
    if (graphPage_)
        graphPage_->PollData();
    if (MeasStatusManager* status = MeasStatusManager::Global()) {
        status->OnTimer();
        if (status->stopRequested && engine)
            StopMeasurement();
    }
    RefreshCountDown();
    // Catches the end whatever its cause: the ESC key, a stop request of the status manager or an
    // engine that finished by itself.
    if (engine && !engine->IsLoopRunning()) {
        KillTimer(kMeasTimer);
        MeasurementStopped();
    }
}

// The common end of a finished, stopped or failed measurement. It also runs after a start that was
// refused early, so the status manager, the engine and the graph page may each be missing.
void ScreenModulZEP::MeasurementStopped() {
    KillTimer(kMeasTimer);
    UpdateWindow();
    CloseCountDown();
    if (MeasStatusManager::Global() != nullptr) {
        MeasStatusManager::Global()->Finish();
        MeasStatusManager::DestroyGlobal();
    }
    if (engine) {
        // The engine has to be gone before the updates below: UpdateInfoLine() returns at once
        // while one exists.
        engine->Close();
        engine.reset();
    }
    if (graphPage_)
        graphPage_->RefreshAll(true);
    // After a failed start the animation was not stopped, so the last condition keeps it from
    // being started a second time.
    if (resumeAnimation_ && view_ && !view_->IsAnimating())
        StartAnimation();
    UpdateSoftKeys();
    UpdateInfoLine();
    utils::log_line(L"Meas stopped");
}

// --- Information line -------------------------------------------------------------------

std::wstring ScreenModulZEP::RecordText() {
    // Builds the text for the selected direction from its first stored component. No project, no
    // component or an error gives an empty text; an error brings up no message box, since this is
    // only a refresh of the status bar.
    if (projectName.empty() || !view_)
        return {};
    try {
        const int32_t direction = view_->SelectedDir();
        project_.GetComponents();
        const zep::ComponentList list = project_.FindComponents(uint32_t(direction));
        if (list.empty())
            return {};
        const zep::DeflectionComponent& first = list.front();
        // Without a binder both arguments of detection_factor() are 3, so the amplitude is not
        // converted to another display mode.
        const int32_t mode = binder_ ? binder_->DisplayMode() : 3;
        const double amplitude = first.amplitude * r6600::detection_factor(3, mode);
        std::wstring unit;
        if (binder_) {
            const r6600::Unit common = binder_->CommonUnit();
            // A common unit of type 0 leaves the unit text empty, and the amplitude is then shown
            // as a bare number.
            if (common.GetType() != 0)
                unit =
                    format_unit_label_text(&common, &mode, nullptr, false, false, false, nullptr);
        }
        return fmt::sprintf(L"%d: A = %s %s, P = %s°, f = %s %s", direction,
                            format_value_engineering(amplitude), unit,
                            format_phase(first.phase * kRadToDeg),
                            format_frequency(first.frequency, 3, true), FreqUnitName());
    } catch (...) {
        return {};
    }
}

void ScreenModulZEP::UpdateInfoLine() {
    // During a measurement the fields are left alone; MeasurementStopped() calls this again once
    // the engine is gone.
    if (engine)
        return;
    CMyStatusBar& bar = StatusBar();
    // The result names a field to leave alone: 0 keeps the project name from being written, 1 the
    // record text, and any other value lets both through.
    const int r = UpdateHintLine();
    if (r != 0)
        bar.UpdateFieldText(projectName, 0, 1);
    if (r != 1)
        bar.UpdateFieldText(RecordText(), 1, 1);
    std::wstring notice;
    if (!projectName.empty()) {
        const texts::ZEPSection& z = texts::ZEP();
        // At most one notice is shown and the first match wins. With the graph active or the model
        // animated, only the phase shift can be reported. Otherwise a missing model goes before
        // hidden directions, and hidden before blinking ones, so with both switches on the line
        // tells of the hidden ones.
        if (!IsViewShown() || (view_ && view_->IsAnimating())) {
            if (IsGraphActive() && phaseShift180_ && IsLiveResultComplete())
                notice = z.PhaseShift180;
        } else if (!HasModel()) {
            notice = NoModelText();
        } else if (view_ && view_->IsHideMeasured()) {
            notice = z.DirsHidden;
        } else if (view_ && view_->IsBlinkUnmeasured()) {
            notice = z.DirsBlinking;
        }
    }
    bar.UpdateFieldText(notice, 1, 2);
}

// --- Keys -------------------------------------------------------------------------------

bool ScreenModulZEP::OnF5Key() {
    // An empty project name means that no project is open, and the base class then handles the
    // key.
    if (projectName.empty())
        return ScreenModulProject::OnF5Key();
    NextLayout();
    return true;
}

bool ScreenModulZEP::OnF7Key() {
    if (projectName.empty())
        return ScreenModulProject::OnF7Key();
    Settings();
    return true;
}

bool ScreenModulZEP::OnEnterKey() {
    // ENTER has several uses, tried in a fixed order: select the direction at the cursor, close
    // notices, and only then start a measurement. Apart from the case of no project, the key
    // counts as handled even where nothing happens.
    if (projectName.empty())
        return false;
    if (IsViewShown() && !HasModel())
        return true;  // no direction to measure
    // With the cursor away from the selected direction, ENTER moves the selection there and loads
    // its record; a second press can then start the measurement.
    if (IsViewShown() && view_->CursorOffSelection()) {
        view_->SelectDirAtCursor();
        SelectDirection(view_->SelectedDir());
        ShowDirection();
        return true;
    }
    if (CloseNotices())
        return true;
    if (engine)
        return true;
    // The reference direction of a frequency response is not measured on its own, so the box
    // offers no way to go on.
    if (IsReferenceSelected()) {
        widgets::CMsgDlg box(texts::ZEP().RefDirNtf, widgets::kMsgStopMeas, 0, L"");
        box.DoModal();
        return true;
    }
    StartZepMeasurement();
    return true;
}

bool ScreenModulZEP::OnEscKey() {
    if (projectName.empty())
        return false;
    // Stopping comes first, so ESC cannot leave the project while an engine exists; it takes
    // another press after the measurement has ended.
    if (engine) {
        StopMeasurement();
        return true;
    }
    // With the soft key layout the phase shift has its own soft key, so ESC goes on to the project
    // list there.
    if (IsGraphActive() && !soft_key_layout()) {
        TogglePhaseShift();
        return true;
    }
    ReturnToProjectList();
    return true;
}

bool ScreenModulZEP::OnTabKey() {
    if (IsGraphActive())
        return graphPage_->NextModeKey();
    if (IsViewShown()) {
        // Without a model the key does nothing but still counts as handled, so it is not passed on
        // to the base class. F2, F3 and F10 follow the same rule in the view.
        if (HasModel())
            NextArrowMode();
        return true;
    }
    return ScreenModulProject::OnTabKey();
}

bool ScreenModulZEP::OnF2Key() {
    // The same key saves the live result while the graph is active and starts or stops the
    // animation while the view is.
    if (IsGraphActive()) {
        SaveLiveResult();
        return true;
    }
    if (IsViewShown()) {
        if (view_->IsAnimating())
            StopAnimation();
        else if (HasModel())
            StartAnimation();
        return true;
    }
    return ScreenModulProject::OnF2Key();
}

bool ScreenModulZEP::OnF3Key() {
    if (IsGraphActive()) {
        // The page edits the cell of the live buffer, which PrepareLiveRecord() replaces by the
        // project's cell, so accepted settings have to be stored in the project as well.
        if (graphPage_->OpenGraphSettings() && binder_) {
            try {
                project_.SetGraphSettings(binder_->Buffer()->GetDataCell().graphSettings);
            } catch (...) {
                ShowError();
            }
        }
        return true;
    }
    if (IsViewShown()) {
        if (HasModel())
            EnterDirection();
        return true;
    }
    return ScreenModulProject::OnF3Key();
}

bool ScreenModulZEP::OnF10Key() {
    if (IsGraphActive())
        return graphPage_->NextSubModeKey();
    if (IsViewShown()) {
        if (HasModel())
            view_->FitToWindow();
        return true;
    }
    return ScreenModulProject::OnF10Key();
}

bool ScreenModulZEP::OnOtherKey(uint32_t code) {
    // With the graph active every code goes to the page, which decides by itself what it handles.
    // The view takes the four arrows only.
    if (IsGraphActive())
        return graphPage_->OnArrowKey(code, HeldSteps());
    if (!IsViewShown())
        return false;
    switch (code) {
        case ui::VK_LEFT:
        case ui::VK_RIGHT:
        case ui::VK_UP:
        case ui::VK_DOWN:
            if (HasModel())
                ArrowKey(code);
            return true;
        default:
            return false;
    }
}

// OnOtherKey() passes in the four arrow codes only, so whatever is not left, right or up counts as
// down. Modes 1 and 4 use just UP and DOWN; the last test in them keeps LEFT and RIGHT from acting
// as DOWN.
void ScreenModulZEP::ArrowKey(uint32_t code) {
    const bool left = code == ui::VK_LEFT;
    const bool right = code == ui::VK_RIGHT;
    const bool up = code == ui::VK_UP;
    switch (arrowMode_) {
        case 0:
            if (left)
                ActionPreviousDir();
            else if (right)
                ActionNextDir();
            else if (up)
                ActionPreviousVertex();
            else
                ActionNextVertex();
            break;
        case 1:
            if (up)
                ActionZoomIn();
            else if (!left && !right)
                ActionZoomOut();
            break;
        case 2:
            if (left)
                ActionMoveLeft();
            else if (right)
                ActionMoveRight();
            else if (up)
                ActionMoveUp();
            else
                ActionMoveDown();
            break;
        case 3:
            // LEFT adds 0.1 to the first angle and RIGHT takes it away, while UP lowers the second
            // angle by 0.1 and DOWN raises it.
            if (left)
                ActionAzimuthUp();
            else if (right)
                ActionAzimuthDown();
            else if (up)
                ActionElevationDown();
            else
                ActionElevationUp();
            break;
        case 4:
            if (up)
                ActionBlink();
            else if (!left && !right)
                ActionHide();
            break;
        default:
            break;
    }
}

void ScreenModulZEP::ActionPreviousVertex() {
    if (view_)
        view_->PreviousVertex();
}
void ScreenModulZEP::ActionNextVertex() {
    if (view_)
        view_->NextVertex();
}
// The view moves first, then its new selection is stored in the project and the record loaded. The
// vertex actions do neither: they act on the view alone, and ENTER can then take the direction at
// the cursor.
void ScreenModulZEP::ActionNextDir() {
    if (!view_)
        return;
    view_->NextDir();
    SelectDirection(view_->SelectedDir());
    ShowDirection();
}
void ScreenModulZEP::ActionPreviousDir() {
    if (!view_)
        return;
    view_->PreviousDir();
    SelectDirection(view_->SelectedDir());
    ShowDirection();
}
void ScreenModulZEP::ActionZoomIn() {
    if (view_)
        view_->Zoom(kZoomIn);
}
void ScreenModulZEP::ActionZoomOut() {
    if (view_)
        view_->Zoom(kZoomOut);
}
void ScreenModulZEP::ActionMoveUp() {
    // Up is a negative step because y grows downwards on the screen.
    if (view_)
        view_->Pan(0, -HeldPanStep());
}
void ScreenModulZEP::ActionMoveDown() {
    if (view_)
        view_->Pan(0, HeldPanStep());
}
void ScreenModulZEP::ActionMoveRight() {
    if (view_)
        view_->Pan(HeldPanStep(), 0);
}
void ScreenModulZEP::ActionMoveLeft() {
    if (view_)
        view_->Pan(-HeldPanStep(), 0);
}
void ScreenModulZEP::ActionElevationDown() {
    if (view_)
        view_->Rotate(0, -kRotateStep);
}
void ScreenModulZEP::ActionElevationUp() {
    if (view_)
        view_->Rotate(0, kRotateStep);
}
void ScreenModulZEP::ActionAzimuthUp() {
    if (view_)
        view_->Rotate(kRotateStep, 0);
}
void ScreenModulZEP::ActionAzimuthDown() {
    if (view_)
        view_->Rotate(-kRotateStep, 0);
}
// Switches the view only; the project's header receives the state when the project is closed. The
// same goes for hiding the measured directions.
void ScreenModulZEP::ActionBlink() {
    if (view_)
        view_->SetBlinkUnmeasured(!view_->IsBlinkUnmeasured());
}
void ScreenModulZEP::ActionHide() {
    if (view_)
        view_->SetHideMeasured(!view_->IsHideMeasured());
}

void ScreenModulZEP::OnSettingsChanged() {
    if (graphPage_)
        graphPage_->RefreshAll(false);
    if (view_)
        view_->Invalidate(true);
}

void ScreenModulZEP::OnGraphSettingsChanged() {
    if (graphPage_)
        graphPage_->RefreshAll(false);
}

// --- Soft keys and side buttons ---------------------------------------------------------

RecordPreviewKeys* ScreenModulZEP::GetLayerWindow() {
    return graphPage_ ? graphPage_->Preview() : nullptr;
}

// Describes the keys for the present state. Notices, a pop-up menu and a list or dialog each
// return early with their own set; otherwise the frame keys come first and the keys of the active
// part follow. The part for a running measurement stands last, because it has to replace side
// button states set before it.
void ScreenModulZEP::FillKeys(ScreenKeys& k) {
    using namespace soft_keys;
    if (AddNoticeKeys(k))
        return;
    const bool open = !projectName.empty();
    // Without a project only page 0 has keys. Setting the page refreshes the keys, so this
    // fill runs again from inside itself: only when the page changes, or for ever.
    if (!open && SoftKeyPage() != 0)
        SetSoftKeyPage(0);
    const texts::ZEPSection& z = texts::ZEP();
    const texts::MenuSection& m = texts::Menu();
    ModuleFrameKeys frame;
    frame.ownF5 = z.ButtonView;
    frame.ownF5Enabled = open;
    frame.f6 = m.Sensors;
    frame.settings = z.ZEPSettings;
    frame.settingsEnabled = open;
    frame.exit = open ? m.CloseProject : m.MainScreen;

    if (PopupList() != nullptr) {
        // Over a pop-up menu soft keys 6 to 9 stay as they are: drawn again as before it,
        // so that they keep their actions.
        k.SoftStep([this] { SetPopupListSoftKeys(); });
        AddFrameKeys(k, frame);
        k.Key(6, ui::vk_f(5), z.ButtonView, open);
        k.SideStep([this] { SetListButtons(); });
        return;
    }
    // The project list or a dialog: its keys, its menu key on soft key 6 and side button F5.
    if (MainList() != nullptr || SecondList() != nullptr) {
        k.SoftStep([this] { SetListSoftKeys(false); });
        AddFrameKeys(k, frame);
        k.SideStep([this] { SetListNavigationButtons(); });
        return;
    }
    const bool busy = IsBusy();
    AddFrameKeys(k, frame);
    // "View" (F5) takes the next layout, also while measuring.
    k.Key(6, ui::vk_f(5), z.ButtonView, open);
    // ENTER is off while measuring because no second start is possible, but ESC stays on since it
    // stops the measurement.
    k.Soft(kEnter, L"", !busy, &enterAction).Soft(kEsc, L"", true, &escAction);
    if (IsGraphActive()) {
        AddGraphKeys(k);
    } else if (IsViewShown()) {
        AddViewKeys(k);
    } else {
        // Neither the view nor the graph page: every key off but ESC.
        k.SoftOff({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, kUp, kLeft, kRight, kDown, kEnter});
        k.SideStep([] { blank_hints(); });
        k.SideState({ui::VK_F10, ui::VK_TAB, ui::VK_ESCAPE, ui::VK_F2, ui::vk_f(3), ui::VK_LEFT,
                     ui::VK_RIGHT, ui::VK_UP, ui::VK_DOWN},
                    false);
    }
    if (busy) {
        // Measuring, the side buttons: ENTER off, ESC stops; the graph page's own buttons
        // where a page exists (also under the view), else the view's off.
        k.SideState({ui::VK_RETURN}, false).Side(ui::VK_ESCAPE, texts::Buttons().Stop, true);
        if (graphPage_) {
            k.SideStep([this] { graphPage_->UpdateSideButtons(); });
        } else {
            k.SideStep([] { blank_hints(); });
            k.SideState({ui::VK_F10, ui::VK_TAB, ui::VK_F2, ui::vk_f(3), ui::VK_LEFT, ui::VK_RIGHT,
                         ui::VK_UP, ui::VK_DOWN},
                        false);
        }
    }
}

// Uses graphPage_ without a check, so it may be called only while IsGraphActive() is true, which
// includes that the page exists.
void ScreenModulZEP::AddGraphKeys(ScreenKeys& k) {
    const texts::ZEPSection& z = texts::ZEP();
    k.SoftStep([this] { SetGraphPageSoftKeys(*graphPage_, SoftKeyPage()); });
    k.SideStep([this] { graphPage_->UpdateSideButtons(); });
    k.Side(ui::VK_RETURN, texts::Buttons().Start, true);
    // The live result: 180° on soft key 3 and on ESC (which toggles it in the classic layout
    // only), storing it on soft key 4 and F2; both once the result is complete. The soft keys
    // stand on the graph page's first page only: its zoom and control pages use keys 3 and 4
    // for their pairs.
    const bool complete = IsLiveResultComplete();
    // The captions name what the next press will do: with the shift on, the first offers to switch
    // it off and the second to save the shifted result.
    const std::wstring& phase = phaseShift180_ ? z.Button180Off : z.Button180On;
    const std::wstring& save = phaseShift180_ ? z.ButtonSave180 : z.ButtonSave;
    k.Side(ui::VK_ESCAPE, phase, complete).Side(ui::VK_F2, save, complete);
    if (SoftKeyPage() == 0)
        k.Soft(3, phase, complete, &phase180_).Soft(4, save, complete, &save_);
}

// Reads view_ without a check and so relies on the view being shown, as FillKeys() makes sure of
// before the call.
void ScreenModulZEP::AddViewKeys(ScreenKeys& k) {
    using namespace soft_keys;
    const texts::ZEPSection& z = texts::ZEP();
    const texts::ButtonsSection& b = texts::Buttons();
    // Without a model the view's keys are off as while it is not shown: there is nothing
    // to fit, select, measure or animate (the information line tells how to get a model).
    // Its soft keys keep their captions, its side buttons their faces; ESC still closes the
    // project.
    const bool model = HasModel();
    const auto viewKey = [&](int softKey, uint32_t sideKey, const std::wstring& caption) {
        if (model)
            k.Key(softKey, sideKey, caption, true);
        else
            k.Soft(softKey, caption, false, KeyAction(sideKey)).SideState({sideKey}, false);
    };
    // The caption of ENTER follows OnEnterKey(): OK while the key would select the direction at
    // the cursor, Start while it would measure.
    const bool off = model && view_->CursorOffSelection();
    if (model)
        k.Key(kEnter, ui::VK_RETURN, L"", off ? b.Ok : b.Start, !IsBusy());
    else
        k.Soft(kEnter, L"", false, &enterAction).SideState({ui::VK_RETURN}, false);
    k.Key(kEsc, ui::VK_ESCAPE, L"", texts::Menu().CloseProject, true);
    viewKey(0, ui::VK_F10, z.ButtonFit);
    viewKey(1, ui::VK_F2, view_->IsAnimating() ? z.ButtonStopAnimation : z.ButtonStartAnimation);
    viewKey(2, ui::vk_f(3), z.ButtonEnterDirection);
    const std::wstring& blink = view_->IsBlinkUnmeasured() ? z.ButtonBlinkOff : z.ButtonBlinkOn;
    const std::wstring& hide = view_->IsHideMeasured() ? z.ButtonHideOff : z.ButtonHideOn;
    k.Soft(3, blink, model, &blink_);
    k.Soft(4, hide, model, &hide_);
    k.Soft(5, z.Zoom, model, &page1Action);
    // The soft keys' arrows walk the model (UP the next vertex, the opposite of the classic
    // UP); LEFT and RIGHT only while the cursor is on the selected direction's vertex.
    k.Soft(kUp, L"", model, &nextVertex_);
    k.Soft(kDown, L"", model, &previousVertex_);
    k.Soft(kLeft, L"", model && !off, &previousDir_);
    k.Soft(kRight, L"", model && !off, &nextDir_);
    // Page 1: the view's pairs in place of page 0's keys and the frame.
    if (SoftKeyPage() == 1) {
        k.SoftPair(0, z.Zoom, model, &zoomIn_, model, &zoomOut_);
        k.SoftPair(1, z.Move, model, &moveUp_, model, &moveDown_);
        k.SoftPair(2, z.Rotate, model, &elevationDown_, model, &elevationUp_);
        k.SoftPair(3, z.Move, model, &moveLeft_, model, &moveRight_, true);
        k.SoftPair(4, z.Rotate, model, &azimuthUp_, model, &azimuthDown_, true);
    }
    if (!model) {
        k.SideStep([] { blank_hints(); });
        k.SideState({ui::VK_TAB, ui::VK_LEFT, ui::VK_RIGHT, ui::VK_UP, ui::VK_DOWN}, false);
        return;
    }
    // The classic arrows by the arrow mode (TAB), with the two hint lines. They get their
    // pictures back first: the toggles' mode put captions on UP and DOWN.
    k.Side(ui::VK_TAB, b.ArrowSwitch, true);
    k.SideStep([] { refresh_standard_button_texts(); });
    std::wstring line2;
    std::wstring line1;
    // The second hint line names what UP and DOWN do, the first what LEFT and RIGHT do. Zoom
    // therefore leaves the first line empty, as does mode 0 while the cursor is off the selection;
    // move and rotate fill both with the same word.
    switch (arrowMode_) {
        case 0:
            line2 = z.Point;
            line1 = off ? std::wstring() : z.Direction;
            k.SideState({ui::VK_LEFT, ui::VK_RIGHT}, !off).SideState({ui::VK_UP, ui::VK_DOWN}, true);
            break;
        case 1:
            line2 = z.Zoom;
            k.SideState({ui::VK_LEFT, ui::VK_RIGHT}, false).SideState({ui::VK_UP, ui::VK_DOWN}, true);
            break;
        case 2:
        case 3:
            line2 = line1 = arrowMode_ == 2 ? z.Move : z.Rotate;
            k.SideState({ui::VK_LEFT, ui::VK_RIGHT, ui::VK_UP, ui::VK_DOWN}, true);
            break;
        default:
            k.SideState({ui::VK_LEFT, ui::VK_RIGHT}, false);
            k.Side(ui::VK_UP, blink, true).Side(ui::VK_DOWN, hide, true);
            break;
    }
    // Both texts are captured by value, so the step does not depend on the local variables of this
    // function.
    k.SideStep([line1, line2] {
        set_hint_labels_visible(true);
        show_hint_line2(line2);
        show_hint_line1(line1);
    });
}

// --- Registration -----------------------------------------------------------------------

void register_zep_module() {
    // Each call makes a new screen; the explicit pointer type lets the lambda return the base
    // class the table works with.
    register_module_screen(kZepModuleId, [](const std::wstring&) {
        return std::unique_ptr<Screen>(std::make_unique<ScreenModulZEP>());
    });
    // The manager's exports and imports run in the program's progress window.
    zep::set_zep_transfer_runner([](Processor& job, const std::wstring& title) {
        widgets::ProcessorsDlg dialog(title, &job);
        dialog.DoModal();
        // The dialog may be closed before the job is done, so the runner waits here and the caller
        // gets back a job that no longer runs.
        job.StopAndWait();
    });
}
