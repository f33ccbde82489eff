#pragma once
// The fixture of the advanced-balancer screen tests: the analyser fixture's main window,
// paths, soft keys and instrument disc, the module "KT7advbalancer" registered for id 19,
// jobs written into it, and the open job's window.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "balancing/adv_balancer_project.h"
#include "balancing/screens/adv_balancer_wnd.h"
#include "balancing/screens/screen_modul_adv_balancer.h"
#include "modules/analyser_support.h"
#include "shell/dialog_hooks.h"
#include "shell/module_table.h"

namespace test {

class AdvBalancerTest : public AnalyserTest {
  protected:
    void SetUp() override {
        AnalyserTest::SetUp();
        install_dialog_hooks();
        register_adv_balancer_module();
        std::filesystem::create_directories(Jobs());
    }
    void TearDown() override {
        CloseModule();
        register_module_screen(ScreenModulAdvBalancer::kModuleId, nullptr);
        AnalyserTest::TearDown();
    }

    std::filesystem::path Jobs() const { return Data() / "KT7advbalancer"; }

    static r6600::AdvBalancerSettings Settings(int32_t planes, int32_t points,
                                               std::vector<int32_t> channels = {}) {
        r6600::AdvBalancerSettings s;
        s.planes = planes;
        s.points = points;
        s.Normalize();
        for (size_t i = 0; i < channels.size() && i < s.channels.size(); ++i)
            s.channels[i] = channels[i];
        if (channels.empty())
            for (size_t i = 0; i < s.channels.size(); ++i)
                s.channels[i] = int32_t(i);
        return s;
    }
    // Readings of a run: point p gets amplitude a[p], phase ph[p], speed 50.
    static void Fill(r6600::AdvBalancerProject& job, int32_t run, std::vector<double> a,
                     std::vector<double> ph) {
        for (size_t p = 0; p < a.size(); ++p)
            job.SetReading(run, int32_t(p), {0, a[p], ph[p], 50.0});
    }
    // A consistent job: runs 0..P measured and every trial weight 10 at 0 degrees; each
    // trial weight changes every point's vibration clearly.
    static r6600::AdvBalancerProject MeasuredJob(int32_t planes, int32_t points) {
        r6600::AdvBalancerProject job(Settings(planes, points));
        for (int32_t n = 0; n <= planes; ++n) {
            std::vector<double> a, ph;
            for (int32_t p = 0; p < points; ++p) {
                a.push_back(4.0 + p + (n == 0 ? 0.0 : 3.0 * ((n + p) % 3 + 1)));
                ph.push_back(n == 0 ? 10.0 * p : 40.0 * n + 25.0 * p);
            }
            Fill(job, n, a, ph);
            if (n > 0)
                job.SetTrialWeightOfRun(n, 10.0, 0.0);
        }
        return job;
    }
    void SaveJob(const std::wstring& name, r6600::AdvBalancerProject job) {
        ASSERT_EQ(job.SaveAs(W(Jobs() / std::string(name.begin(), name.end()))), r6600::NoError);
    }
    r6600::AdvBalancerProject LoadJob(const std::wstring& name) {
        r6600::AdvBalancerProject job;
        EXPECT_EQ(job.Load(W(Jobs() / std::string(name.begin(), name.end()))), r6600::NoError);
        return job;
    }

    ScreenModulAdvBalancer& OpenModule() {
        CloseModule();
        std::unique_ptr<Screen> made = create_module_screen(ScreenModulAdvBalancer::kModuleId, L"");
        module_.reset(dynamic_cast<ScreenModulAdvBalancer*>(made.release()));
        EXPECT_NE(module_, nullptr);
        EXPECT_TRUE(module_->CreateScreen(&recMain_));
        harness_.RunUntilIdle();
        return *module_;
    }
    void CloseModule() {
        if (!module_)
            return;
        module_->Deactivate(true);
        module_->DestroyWindow();
        harness_.RunUntilIdle();
        module_.reset();
    }
    // Opens the job in the module; the window or null.
    AdvBalancerWnd* OpenJob(const std::wstring& name) {
        if (!module_)
            OpenModule();
        EXPECT_TRUE(module_->OpenProject(name));
        harness_.RunUntilIdle();
        return dynamic_cast<AdvBalancerWnd*>(module_->ProjectWindow());
    }
    // Pumps the event loop until the window's computation has been taken over.
    void WaitForComputation(AdvBalancerWnd& window) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (window.IsComputing() && std::chrono::steady_clock::now() < end) {
            harness_.RunUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        harness_.RunUntilIdle();
        ASSERT_FALSE(window.IsComputing());
    }

    // The texts of the window's children in creation order.
    static std::vector<std::wstring> Texts(const AdvBalancerWnd& window) {
        std::vector<std::wstring> texts;
        for (const AdvBalancerWnd::Placed& placed : window.Controls())
            texts.push_back(placed.control->Text());
        return texts;
    }
    static bool HasText(const AdvBalancerWnd& window, const std::wstring& text) {
        for (const std::wstring& t : Texts(window))
            if (t == text)
                return true;
        return false;
    }
    static size_t CountPrefix(const AdvBalancerWnd& window, const std::wstring& prefix) {
        size_t n = 0;
        for (const std::wstring& t : Texts(window))
            n += t.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::unique_ptr<ScreenModulAdvBalancer> module_;
};

}  // namespace test
