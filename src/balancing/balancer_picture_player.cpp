#include "balancing/balancer_picture_player.h"

#include <filesystem>
#include <system_error>

#include "core/paths.h"
#include "system/app_paths.h"

namespace {

// The type folder of a balancing type; null for a type without pictures.
const wchar_t* type_folder(int32_t balancingType) {
    switch (balancingType) {
        case 0: return L"01";
        case 1: return L"02";
        case 2: return L"03";
        case 3: return L"04";
        case 6: return L"05";
        default: return nullptr;
    }
}

}  // namespace

BalancerPicturePlayer::~BalancerPicturePlayer() {
    Clear();
}

std::wstring BalancerPicturePlayer::FolderFor(const r6600::BalancingSetup& setup,
                                              bool basePicture, int plane, int runKind,
                                              int playKind, bool initialRun) {
    const std::wstring& root = app_paths().balancer_pictures_dir;
    const std::wstring none = r6600::path_join(root, L"none");
    const wchar_t* type = type_folder(setup.balancingType);
    noPictures_ = type == nullptr;
    if (!type)
        return none;

    std::wstring folder = r6600::path_join(root, type);
    const bool right = setup.IsTypeZeroOneOrSix() && setup.viewSide == 0;
    r6600::path_append(folder, right ? L"right" : L"left");
    if (basePicture) {
        r6600::path_append(folder, L"base");
    } else {
        if (plane == 0)
            r6600::path_append(folder, L"plane1");
        else if (plane == 1)
            r6600::path_append(folder, L"plane2");
        if (initialRun) {
            r6600::path_append(folder, L"init");
        } else if (runKind == 0) {
            r6600::path_append(folder, L"trial", L"plane1");
        } else if (runKind == 1) {
            r6600::path_append(folder, L"trial", L"plane2");
        } else if (runKind == -1) {
            r6600::path_append(folder, L"correction");
        }
        if (playKind == 0)
            r6600::path_append(folder, L"anim");
        else if (playKind == 1)
            r6600::path_append(folder, L"movie");
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(folder), ec))
        return none;
    return folder;
}

bool BalancerPicturePlayer::Show(int maxHeight, bool makeDisabled,
                                 const r6600::BalancingSetup& setup, bool basePicture,
                                 int plane, int runKind, int playKind, bool initialRun) {
    std::wstring folder = FolderFor(setup, basePicture, plane, runKind, playKind, initialRun);
    if (folder == currentFolder_)
        return true;
    currentFolder_ = std::move(folder);
    return Load(std::filesystem::path(currentFolder_), maxHeight, makeDisabled);
}

bool BalancerPicturePlayer::PlaysBackwards(const r6600::BalancingSetup& setup) {
    if (setup.GetPlaneCount() == 1 && setup.viewSide == 1)
        return setup.rotation == 0;
    if (setup.GetPlaneCount() == 1)
        return setup.rotation == 1;
    return setup.rotation == 0;
}

void BalancerPicturePlayer::Play(const r6600::BalancingSetup& setup, int intervalMs) {
    BitmapPlayer::Play(PlaysBackwards(setup), intervalMs, kFrameBudget);
}

void BalancerPicturePlayer::Clear() {
    BitmapPlayer::Clear();
    currentFolder_.clear();
}
