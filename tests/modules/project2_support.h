/*
 * Runs the module against real folders below the test's data directory and keeps two logs: the
 * module's hooks append to `hooks`, the window's callbacks to the `calls` of a shared script. The
 * fixture owns that script and lends it by reference to the module, which lends it on to each
 * window it creates, so a test can change an answer while a window is open. Opening a module first
 * closes the previous one. The file hooks log before they check or touch the disk, so a refused
 * operation still leaves its entry.
 */
#pragma once
// The fixture of the project-folder module tests: a test module ("KT7test", base name
// "Test") whose hooks work on plain folders and note their calls, and a test project
// window that notes every operation the module calls and answers as the test sets.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analyser_support.h"
#include "engine/meas_engine.h"
#include "modules/project2_wnd.h"
#include "modules/screen_modul_project2.h"
#include "shell/dialog_hooks.h"
#include "storage/data_buffer_ptr.h"
#include "system/file_operations.h"
#include "system/message_box.h"
#include "system/utils_error.h"

namespace test {

// What the test window answers, and every call it saw ("Name" or "Name:argument").
struct WindowScript {
    // Not cleared when another module is opened, so after a reopen the earlier entries are still
    // in front.
    std::vector<std::string> calls;
    bool canMeasure = true;
    bool handlesEsc = false;
    bool refusesClose = false;
    bool prepares = true;
    // Not owned: the test keeps the buffers alive as long as the module may use them.
    std::vector<r6600::DataBuffer*> buffers;
};

class TestProjectWnd : public Project2Wnd {
  public:
    TestProjectWnd(ScreenModulProject2* module, std::wstring name, WindowScript& script)
        : Project2Wnd(module, std::move(name)), s_(script) {}

    void OnAppearanceChanged() override { Note("OnAppearanceChanged"); }
    void OnSettingsChanged() override { Note("OnSettingsChanged"); }
    void OnOpened() override { Note("OnOpened"); }
    std::wstring GetInfoText() override { return ProjectName(); }
    std::wstring GetStateText() override { return L"state"; }
    void SetSoftKeys() override {}
    void SetSideButtons() override {}
    const std::wstring& GetMenuCaption() override { return menu_; }
    bool OnMenuKey() override { return false; }
    void FillMenu(MyListBox&) override { Note("FillMenu"); }
    void OnMenuItem(int id) override { Note("OnMenuItem:" + std::to_string(id)); }
    const std::wstring& GetMenu2Caption() override { return menu2_; }
    bool OnMenu2Key() override { return false; }
    void FillMenu2(MyListBox&) override { Note("FillMenu2"); }
    void OnMenu2Item(int id) override { Note("OnMenu2Item:" + std::to_string(id)); }
    // Logs the code in decimal, so 0x70 reads "OnOtherKey:112".
    bool OnOtherKey(uint32_t code) override {
        Note("OnOtherKey:" + std::to_string(code));
        return true;
    }
    // The comma operator logs first and then yields the value on its right as the answer.
    bool OnTabKey() override { return Note("OnTabKey"), true; }
    bool OnF10Key() override { return Note("OnF10Key"), true; }
    bool OnF2Key() override { return Note("OnF2Key"), true; }
    bool OnF3Key() override { return Note("OnF3Key"), true; }
    bool OnEscKey() override { return Note("OnEscKey"), s_.handlesEsc; }
    // Leaves no entry in the log, like RefusesClose, so a test cannot count how often it was
    // asked.
    bool CanMeasure() override { return s_.canMeasure; }
    bool PrepareMeasurement() override { return Note("PrepareMeasurement"), s_.prepares; }
    void OnEngineReady() override { Note("OnEngineReady"); }
    // Replaces the caller's list instead of adding to it.
    void GetMeasurementBuffers(std::vector<r6600::DataBuffer*>& buffers) override {
        Note("GetMeasurementBuffers");
        buffers = s_.buffers;
    }
    void OnMeasurementTimer() override { Note("OnMeasurementTimer"); }
    void OnMeasurementStopped() override { Note("OnMeasurementStopped"); }
    void Save() override {}
    bool RefusesClose() override { return s_.refusesClose; }
    RecordPreviewKeys* GetLayerWindow() override { return nullptr; }

  private:
    void Note(const std::string& call) { s_.calls.push_back(call); }
    // Must outlive the window; the fixture declares its script before the module, so the script is
    // destroyed last.
    WindowScript& s_;
    std::wstring menu_ = L"Menu";
    std::wstring menu2_ = L"Menu2";
};

class TestProject2Module : public ScreenModulProject2 {
  public:
    explicit TestProject2Module(WindowScript& script) : script_(script) {}

    // A strip of the test's own in place of a record's.
    using ScreenModul::SetLayer;

    bool UsesRecordPreview() override { return false; }
    std::wstring GetDirName() override { return L"KT7test"; }
    std::wstring GetNewProjectBaseName() override { return base; }
    std::wstring GetMenuCaption() override { return L"Project"; }
    // create_directories reports no error for a folder that is already there, so only Refuse turns
    // a duplicate name into one.
    void CreateProjectFiles(const std::wstring& name) override {
        hooks.push_back(L"create " + name);
        Refuse(name);
        std::filesystem::create_directories(Path(name));
    }
    // The recursive option is needed for projects with subfolders, which a plain copy would leave
    // out.
    void CopyProjectFiles(const std::wstring& source, const std::wstring& name) override {
        hooks.push_back(L"copy " + source + L" " + name);
        Refuse(name);
        std::filesystem::copy(Path(source), Path(name), std::filesystem::copy_options::recursive);
    }
    // The check has to come first: a POSIX rename silently replaces an empty folder that already
    // has the new name.
    void RenameProjectFiles(const std::wstring& oldName, const std::wstring& name) override {
        hooks.push_back(L"rename " + oldName + L" " + name);
        Refuse(name);
        std::filesystem::rename(Path(oldName), Path(name));
    }
    // Only logs and leaves the folder as it is. For the name in failingClear it throws after
    // logging, so the failed attempt can still be seen in `hooks`.
    void ClearProjectData(const std::wstring& name) override {
        hooks.push_back(L"clear " + name);
        if (name == failingClear)
            throw utils::UtilsError(L"disc full", L"");
    }
    // A missing folder throws before any window exists. Otherwise the window is created as a child
    // of this module and its ownership passes to the caller.
    std::unique_ptr<Project2Wnd> CreateProjectWindow(const std::wstring& name) override {
        hooks.push_back(L"open " + name);
        if (!std::filesystem::is_directory(Path(name)))
            throw utils::UtilsError(L"no such project", L"");
        auto window = std::make_unique<TestProjectWnd>(this, name, script_);
        window->Create(L"TestProjectWnd", L"", ui::WS_CHILD | ui::WS_VISIBLE, {0, 0, 100, 100},
                       this, 100);
        return window;
    }
    void OnProjectClosed(int argument) override {
        hooks.push_back(L"closed " + std::to_wstring(argument));
    }
    // Compares exactly, letter case included, so at most one project at a time counts as having
    // data.
    bool ProjectHasData(const std::wstring& name) override { return name == withData; }

    std::wstring base = L"Test";
    std::wstring withData;
    std::wstring failingClear;
    std::vector<std::wstring> hooks;
    // Called anew for each engine the module asks for; while it is empty the module gets its
    // regular engine.
    std::function<std::unique_ptr<MeasEngine>()> makeEngine;

  protected:
    std::unique_ptr<MeasEngine> NewEngine() override {
        return makeEngine ? makeEngine() : ScreenModulProject2::NewEngine();
    }

  private:
    // Narrows each wide character to one char, so project names and the path to them have to be
    // ASCII.
    std::filesystem::path Path(const std::wstring& name) {
        const std::wstring p = GetProjectPath(name);
        return std::filesystem::path(std::string(p.begin(), p.end()));
    }
    // An existing folder (in any letter case) refuses, as a real module's file work would.
    void Refuse(const std::wstring& name) {
        if (utils::name_taken_in(GetModuleDir(), name))
            throw utils::UtilsError(L"Project exists", L"");
    }
    WindowScript& script_;
};

class Project2Test : public AnalyserTest {
  protected:
    // The base fixture goes first because the module folder is created below its data directory.
    void SetUp() override {
        AnalyserTest::SetUp();
        // Hook errors are shown through the utility layer's message box.
        install_dialog_hooks();
        std::filesystem::create_directories(Module());
    }
    // The module closes while the harness can still run its messages; the base fixture is taken
    // down last.
    void TearDown() override {
        CloseModule();
        set_message_box(previousBox_);
        AnalyserTest::TearDown();
    }
    std::filesystem::path Module() const { return Data() / "KT7test"; }

    // The argument has to be set before CreateScreen, which is where the module starts up. A
    // failed start is only recorded, since ASSERT cannot be used in a function that returns a
    // value. The reference is valid until the next OpenModule or CloseModule.
    TestProject2Module& OpenModule(const std::wstring& argument = {}) {
        CloseModule();
        module_ = std::make_unique<TestProject2Module>(script_);
        module_->SetArgument(argument);
        EXPECT_TRUE(module_->CreateScreen(&recMain_));
        harness_.RunUntilIdle();
        return *module_;
    }
    // Does nothing without a module, so TearDown may call it after a test has closed its own. The
    // idle run comes before the reset so that messages still queued are handled while the object
    // exists.
    void CloseModule() {
        if (!module_)
            return;
        module_->Deactivate(true);
        module_->DestroyWindow();
        harness_.RunUntilIdle();
        module_.reset();
    }
    // An empty result can mean no module, a project open in place of the list, or a list without
    // rows.
    std::vector<std::wstring> ListRows() const {
        std::vector<std::wstring> names;
        if (module_ && module_->IsProjectListShown())
            for (unsigned i = 0; i < module_->MainList()->Count(); ++i)
                names.push_back(module_->MainList()->GetRow(i)->label);
        return names;
    }

    WindowScript script_;
    std::unique_ptr<TestProject2Module> module_;
    MessageBoxHook previousBox_ = nullptr;
};

}  // namespace test
