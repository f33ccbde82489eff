#pragma once
// A stub page for the shell tests: it records what reaches its operations (key-ups and wheel
// turns included), fills its F5 to F7 menus with numbered rows and its keys with what the
// test gives it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/module_table.h"
#include "shell/screen.h"
#include "shell/screen_keys.h"
#include "widgets/list_box.h"

namespace test {

class StubScreen : public Screen {
  public:
    std::vector<std::wstring> calls;
    int deactivations = 0;
    bool lastDeactivateFinal = false;
    bool busy = false;
    int barFields = 2;
    int menuRows = 20;
    int infoUpdates = 0;  // once per key that reaches OnKey
    int wheels = 0;
    int keyUps = 0;  // key-ups that reached the window's handler
    bool exitOnRequest = false;
    int fills = 0;                          // FillKeys calls (one a key update)
    std::function<void(StubScreen&)> fill;  // what the fills bind
    RecordPreviewKeys* layer = nullptr;     // not owned
    int* sharedDeactivations = nullptr;     // also counted here (outlives the screen)
    std::function<void(StubScreen&)> onF2;  // runs after F2 is recorded

    void OnInit() override { calls.push_back(L"OnInit"); }
    void Deactivate(bool final) override {
        ++deactivations;
        if (sharedDeactivations != nullptr)
            ++*sharedDeactivations;
        lastDeactivateFinal = final;
    }
    std::wstring GetTitle() override { return L"stub"; }
    bool IsBusy() override { return busy; }
    bool CanExitOnRequest() override { return exitOnRequest; }
    int GetBarFieldCount() override { return barFields; }
    void FillKeys(ScreenKeys& keys) override {
        ++fills;
        if (fill)
            keys.Step([this] { fill(*this); });
    }
    RecordPreviewKeys* GetLayerWindow() override { return layer; }
    void UpdateInfoLine() override { ++infoUpdates; }
    bool OnOtherKey(uint32_t code) override {
        calls.push_back(L"OtherKey " + std::to_wstring(code));
        return true;
    }
    bool OnTabKey() override { return Record(L"Tab"); }
    bool OnEnterKey() override { return Record(L"Enter"); }
    bool OnEscKey() override { return Record(L"Esc"); }
    bool OnF2Key() override {
        Record(L"F2");
        if (onF2)
            onF2(*this);
        return true;
    }
    bool OnF3Key() override { return Record(L"F3"); }
    bool OnF10Key() override { return Record(L"F10"); }
    void FillF5Menu(MyListBox& list) override { Fill(list); }
    void FillSensorMenu(MyListBox& list) override { Fill(list); }
    void FillF7Menu(MyListBox& list) override { Fill(list); }
    void OnF5MenuItem(int index, int id, const std::wstring&) override {
        calls.push_back(L"F5 item " + std::to_wstring(index) + L" " + std::to_wstring(id));
    }
    void OnSensorMenuItem(int index, int, const std::wstring&) override {
        calls.push_back(L"sensor item " + std::to_wstring(index));
    }
    void RunToolFunction(int index, int function, const std::wstring&) override {
        calls.push_back(L"tool " + std::to_wstring(index) + L" " + std::to_wstring(function));
    }

    intptr_t WindowProc(ui::Message& m) override {
        if (m.id == ui::WM_MOUSEWHEEL)
            ++wheels;
        if (m.id == ui::WM_KEYUP || m.id == ui::WM_SYSKEYUP)
            ++keyUps;
        return Screen::WindowProc(m);
    }

    bool Called(const std::wstring& what) const {
        for (const std::wstring& c : calls)
            if (c == what)
                return true;
        return false;
    }

  private:
    bool Record(const wchar_t* what) {
        calls.push_back(what);
        return true;
    }
    void Fill(MyListBox& list) {
        for (int i = 0; i < menuRows; ++i)
            list.AddItem(L"row " + std::to_wstring(i), 100 + i);
    }
};

// Stub screens registered in the module table for the ids while it lives: each opening
// makes a fresh one, with the busy flag as set here, and notes its argument.
class StubModules {
  public:
    explicit StubModules(std::vector<int> ids) : ids_(std::move(ids)) {
        for (int id : ids_) {
            register_module_screen(id, [this, id](const std::wstring& argument) {
                auto screen = std::make_unique<StubScreen>();
                screen->busy = busy;
                screen->sharedDeactivations = &deactivations;
                screen->calls.push_back(L"argument " + argument);
                last = screen.get();
                lastId = id;
                return screen;
            });
        }
    }
    ~StubModules() {
        for (int id : ids_)
            register_module_screen(id, nullptr);
    }
    StubModules(const StubModules&) = delete;
    StubModules& operator=(const StubModules&) = delete;

    StubScreen* last = nullptr;  // the newest (it may be gone)
    int lastId = 0;
    bool busy = false;
    int deactivations = 0;  // of all its screens

  private:
    std::vector<int> ids_;
};

}  // namespace test
