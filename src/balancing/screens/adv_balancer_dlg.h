#pragma once
// AdvBalancerDlg: the "Basic Settings" dialog of the advanced balancer, a list of parameter
// rows over a copy of a job's settings: planes, points, measuring mode, averaging,
// frequency resolution, the input channel of every point, the removal of every plane's
// trial weight and the sampling mode. The caller runs DoModal and, when it ended saved,
// reads the edited copy back; the dialog never touches the job itself.
//
// Counts stay in range whatever is typed: planes 1 to 8, points from the planes to 8,
// averages and resolution at least 1. A choice or a typed count that leaves fewer points
// than planes moves the other count along (planes row: points follow; points row: planes
// follow).
//
// UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "balancing/adv_balancer_settings.h"
#include "dialogs/modal_param_dlg.h"

class AdvBalancerDlg : public ModalParamDlg {
  public:
    enum Row : int {
        kResolution = 32,
        kPlanes = 112,
        kPoints = 113,
        kSampling = 123,
        kMeasMode = 124,
        kAverages = 132,
        kFirstPoint = 1000,  // + point index
        kFirstPlane = 2000,  // + plane index
    };
    static constexpr int32_t kMaxPlanes = 8;
    static constexpr int32_t kMaxPoints = 8;

    explicit AdvBalancerDlg(const r6600::AdvBalancerSettings& settings) : settings_(settings) {}

    const r6600::AdvBalancerSettings& GetSettings() const { return settings_; }

    // The revolution counts offered for the resolution: from the smallest whole count of
    // the measurement limits for a ratio of 1, doubled up to the largest (4 ... 65536 with
    // the default limits).
    static std::vector<int32_t> ResolutionChoices();
    // "speed / N".
    static std::wstring ResolutionText(int32_t resolution);

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    void ApplyOption() override;

  private:
    // Points no fewer than planes: the row that changed decides which count moves.
    void KeepPointsAbovePlanes(int changedRow);
    int SelectedRowId() const;

    r6600::AdvBalancerSettings settings_;
};
