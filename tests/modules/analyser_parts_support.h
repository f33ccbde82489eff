#pragma once
// The analyser screen's parts built without the screen: a plain module screen that hosts
// their lists and timers, a port that notes what the parts ask of the screen, and a session
// over a project of the test. The fixture is the analyser tests' one (paths, dialogs), with
// no analyser screen opened.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analyser_support.h"
#include "engine/meas_engine.h"
#include "modules/analyser_item_list.h"
#include "modules/analyser_projects.h"
#include "modules/analyser_screen_port.h"
#include "modules/analyser_session.h"
#include "shell/screen_modul.h"
#include "storage/project_analyser.h"

namespace test {

// A module screen with nothing of its own: the lists, timers and run state every module has.
// Timers and the end of a run go to the hooks that a test sets.
class PartsHost : public ScreenModul {
  public:
    void Deactivate(bool) override {}
    std::wstring GetTitle() override { return {}; }
    bool IsBusy() override { return engine != nullptr; }
    void FillKeys(ScreenKeys&) override {}
    void UpdateInfoLine() override {}
    void MeasurementStopped() override {
        if (onStopped)
            onStopped();
    }
    using ScreenModul::TickMeasurement;

    std::function<void()> onStopped;
    std::function<bool(uint32_t)> onTimer;

  protected:
    void OnTimer(uint32_t id) override {
        if (!onTimer || !onTimer(id))
            ScreenModul::OnTimer(id);
    }
};

// Notes every request in calls; the run's engine and tick, and what a step back does, come
// from the hooks.
class NotingPort final : public AnalyserScreenPort {
  public:
    bool ShowGraphs(bool& stop) override {
        stop = false;
        calls.push_back("ShowGraphs");
        return true;
    }
    void ShowGraphs() override { calls.push_back("ShowGraphs"); }
    void ShowTrendPage() override { calls.push_back("ShowTrendPage"); }
    void CheckSetSensorsOnce(bool& stop) override {
        stop = false;
        calls.push_back("CheckSetSensorsOnce");
    }
    void CloseToProjectList() override { calls.push_back("CloseToProjectList"); }
    bool CloseProjectWithQuestions() override {
        calls.push_back("CloseProjectWithQuestions");
        return closeProject;
    }
    void GoBack() override {
        calls.push_back("GoBack");
        if (goBack)
            goBack();
    }
    void ReloadPageSet() override { calls.push_back("ReloadPageSet"); }
    void ReselectSet() override { calls.push_back("ReselectSet"); }
    void StartMeasurement(bool next) override {
        calls.push_back(next ? "StartMeasurement next" : "StartMeasurement");
    }
    // No run ends under these parts: nothing waits, and nothing is noted.
    void TakeRunEnd() override {}
    void UpdateInstrument() override { calls.push_back("UpdateInstrument"); }
    bool IsTestRunning() const override { return false; }
    std::unique_ptr<MeasEngine> MakeRunEngine() override {
        return makeEngine ? makeEngine() : nullptr;
    }
    void TickRun(bool gracefulStop) override {
        if (tick)
            tick(gracefulStop);
    }

    std::vector<std::string> calls;
    bool closeProject = true;  // the user's answer to the closing's questions
    std::function<std::unique_ptr<MeasEngine>()> makeEngine;
    std::function<void(bool)> tick;
    std::function<void()> goBack;
};

class AnalyserPartsTest : public AnalyserTest {
  protected:
    void SetUp() override {
        AnalyserTest::SetUp();
        projects_.FillItemTemplates();
        AnalyserProjects::Module module;
        module.directory = W(Data() / "KT7analyser");
        module.folderName = L"KT7analyser";
        projects_.SetModule(module);
        session_.SetMode(AnalyserSession::Mode::Analyser);
        ASSERT_TRUE(host_.CreateScreen(&recMain_));
        harness_.RunUntilIdle();
    }
    void TearDown() override {
        itemList_.EndListWindows();
        session_.ClosePage();
        host_.CloseAllContent();
        if (session_.Project().GetActualTree() != nullptr)
            session_.Project().CloseProject();
        host_.DestroyWindow();
        harness_.RunUntilIdle();
        AnalyserTest::TearDown();
    }

    // A structured project "Tree" of the analyser directory, written by the project model
    // (add: parent id and name, the level from the parent's; gives the new id), then opened
    // in the session at its root.
    using Add = std::function<uint32_t(uint32_t parent, const char* name)>;
    void OpenTree(const std::function<void(const Add&)>& build) {
        MakeProject("KT7analyser", L"Tree", r6600::NodeRoot);
        {
            r6600::ProjectAnalyser p;
            ASSERT_EQ(p.Open(W(Data() / "KT7analyser"), L"Tree", false), r6600::NoError);
            const Add add = [&p](uint32_t parent, const char* name) {
                r6600::ProjectItem* out = nullptr;
                EXPECT_EQ(p.AddItem(out, parent, 0, name, true), r6600::NoError);
                return out != nullptr ? uint32_t(out->id) : 0u;
            };
            build(add);
            ASSERT_EQ(p.Save(), r6600::NoError);
            ASSERT_EQ(p.SaveExtras(), r6600::NoError);
        }
        int32_t ret = 0;
        std::vector<std::wstring> errors;
        ASSERT_TRUE(
            session_.Project().OpenProject(W(Data() / "KT7analyser"), L"Tree", ret, errors));
    }
    // The rows of the host's main list.
    std::vector<std::wstring> MainRows() const {
        std::vector<std::wstring> rows;
        widgets::MySelectDlg* list = host_.MainList();
        for (unsigned i = 0; list != nullptr && i < list->Count(); ++i)
            rows.push_back(list->GetRow(i)->label);
        return rows;
    }
    std::wstring SelectedRow() const {
        return host_.MainList() != nullptr ? host_.MainList()->GetSelectedText() : L"";
    }
    int RowId(const std::wstring& label) const {
        widgets::MySelectDlg* list = host_.MainList();
        for (unsigned i = 0; list != nullptr && i < list->Count(); ++i)
            if (list->GetRow(i)->label == label)
                return list->GetRow(i)->id;
        return -1;
    }

    PartsHost host_;
    NotingPort port_;
    AnalyserSession session_;
    AnalyserProjects projects_{host_, port_, [this] { itemList_.EndListWindows(); }};
    std::function<bool(r6600::DataCell&)> editCell_;
    AnalyserItemList itemList_{host_, session_, port_, projects_, [this](r6600::DataCell& c) {
                                   return editCell_ ? editCell_(c) : false;
                               }};
};

}  // namespace test
