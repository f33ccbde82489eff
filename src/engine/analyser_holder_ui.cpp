/*
 * Keeps one process-wide pointer to the user interface and falls back to a silent object while it
 * is null, so callers get a usable reference without testing for a window.
 */
#include "engine/analyser_holder_ui.h"

#include "system/utils_error.h"

namespace r6600 {

namespace {

// The stand-in while no window exists.
class SilentHolderUi final : public AnalyserHolderUi {
  public:
    int32_t AskMessage(const std::wstring&, const std::wstring&, int32_t defaultAnswer, uint32_t,
                       const std::wstring&) override {
        return defaultAnswer;
    }
    void ShowError(const utils::UtilsError& error) override { error.Show(); }
    void BeginProgress(const std::wstring&, int32_t, int32_t) override {}
    void EndProgressAndFlushInput() override {}
};

AnalyserHolderUi* installed = nullptr;

}  // namespace

// The returned pointer lets a caller put the former interface back later.
AnalyserHolderUi* set_analyser_holder_ui(AnalyserHolderUi* ui) {
    AnalyserHolderUi* previous = installed;
    installed = ui;
    return previous;
}

AnalyserHolderUi& analyser_holder_ui() {
    // Made on the first call and without state.
    static SilentHolderUi silent;
    return installed != nullptr ? *installed : silent;
}

}  // namespace r6600
