#pragma once
// BalBasicDialog: the basic settings of a classic balancing job: planes, the rotor
// arrangement ("Image"), look and rotation, the measuring channel of each plane, how
// correction weights are applied, whether trial weights are removed, the components per
// plane and the measurement mode, averaging, resolution and sampling, over a copy of the
// job's BalancingSetup and plane records.
//
// The planes row drives the image: at every rebuild an image of the other plane count is
// converted (1 plane: 2 becomes 0, 3 becomes 1, others 4, and plane 2's trial weight is
// removed; 2 planes: 0 becomes 2, 1 becomes 3, others 5), and the keep-trial bits follow
// the remove-trial flags. While open the dialog shows the arrangement picture of its setup
// over the work area (hidden for an image without pictures); while the "Image",
// "Rotation" or "Look" options are open it shows the option under the selection.
//
// Typed components above 255 do not fit the record's byte and are refused (the row keeps
// its value), as are texts that are not numbers.
//
// Built on the caller's stack, set up, run once, read back. UI thread only.

#include <array>
#include <span>
#include <string>

#include "balancing/balancer_picture_player.h"
#include "dialogs/modal_param_dlg.h"
#include "params/balancing_plane.h"
#include "params/balancing_setup.h"

class BalBasicDialog : public ModalParamDlg {
  public:
    enum Row : int {
        kPlanes = 112,
        kPointAChannel = 114,
        kPointBChannel = 115,
        kImage = 116,
        kRotation = 117,
        kLook = 118,
        kRemoveTrial = 119,
        kCorrectionWeights = 121,
        kSlidingBlocks = 122,
        kSampling = 123,
        kMeasMode = 124,
        kComponents1 = 130,
        kComponents2 = 131,
        kAverages = 132,
        kResolution = 139,
    };
    // The resolution codes offered: N = 4 x 2^code.
    static constexpr uint8_t kLargestResolutionCode = 8;

    // Copies the setup and the records of its planes, places the (hidden) arrangement
    // picture over the work area and sets the remove-trial flags from the setup.
    void Setup(const r6600::BalancingSetup& setup, std::span<const r6600::BalancingPlane> points);

    const r6600::BalancingSetup& GetSetup() const { return setup_; }
    const std::array<r6600::BalancingPlane, 2>& GetPlanePoints() const { return points_; }
    const BalancerPicturePlayer& Picture() const { return picture_; }

    // The image of the other plane count (see the class comment); an image of that count
    // stays.
    static int32_t ConvertImage(int32_t image, int32_t planes);

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    void ApplyOption() override { ApplyOptionBytes(); }
    std::wstring GetEditText() override;
    void OnOptionsClosed() override;
    void OnOptionMoved() override;
    // Hides the picture: what the caller shows after the dialog (its questions about the
    // runs) does not sit under a stale arrangement.
    void OnDestroy() override;

  private:
    // Loads and shows the arrangement picture of the setup, or hides it without one.
    void ShowPicture(const r6600::BalancingSetup& setup);
    // The components of plane 2 as they apply: plane 1's for 0.
    uint8_t EffectiveComponents2() const;
    std::wstring PlaneSuffix(int plane) const;

    int32_t planes_ = 1;
    r6600::BalancingSetup setup_;
    std::array<r6600::BalancingPlane, 2> points_{};
    // 1: the trial weight of the plane is removed after its trial run.
    std::array<uint8_t, 2> removeTrial_{1, 1};
    BalancerPicturePlayer picture_;
};
