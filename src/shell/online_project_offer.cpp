/*
 * Asks the user whether the online unit's project may be made and then replaces the project folder
 * of that name with a freshly built one. The work runs like a small transaction: the old folder is
 * renamed, the new project is created, opened, filled and saved, and after that the renamed folder
 * is removed. Once the renaming is done, a failure to create, open or save goes through one
 * lambda, which clears the partial folder and puts the old one back.
 */
#include "shell/online_project_offer.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "platform/code_page.h"
#include "storage/project_analyser.h"
#include "system/app_paths.h"
#include "system/flash_transfer.h"
#include "texts/message_texts.h"
#include "widgets/msg_dlg.h"

namespace {

constexpr uint32_t kYes = 0x08;
constexpr uint32_t kYesNo = 0x0C;
// The old project's folder while the new one is made beside it.
constexpr wchar_t kSetAsideSuffix[] = L".old";

}  // namespace

bool offer_online_project(const OnlineProjectSource& config, const std::wstring& projectsDir,
                          const std::wstring& dirName, bool analyser, bool& changed) {
    // A unit named "A1" gives "Online_A1", which serves as folder name, root item name and disc
    // folder name alike.
    const std::wstring name = fmt::sprintf(L"%s_%s", L"Online", config.unitName);
    // The name becomes a folder: a unit name with a path in it must not reach outside.
    if (!is_plain_name_component(config.unitName) || !is_plain_name_component(name)) {
        utils::log_format(L"Online project not offered: \"%s\" is no plain name", name);
        return false;
    }
    const std::wstring& question = analyser ? texts::Messages().DownloadAndOverwriteInAnalyzer
                                            : texts::Messages().DownloadAndOverwriteInRunup;
    // A refusal leaves changed as the caller set it; a failure after Yes returns false with
    // changed already true.
    if (widgets::CMsgDlg(fmt::sprintf(question, name), kYesNo, 0, L"").DoModal() != kYes)
        return false;
    changed = true;

    // The project being overwritten is set aside, not deleted, until the new one stands: a
    // project that cannot be made (or saved) gives the user the old one back, with its
    // readings, instead of nothing.
    const std::wstring target = r6600::path_join(projectsDir, name);
    const std::wstring aside = target + kSetAsideSuffix;
    // A set-aside folder left from an earlier run would hold the name that the renaming below
    // needs.
    if (r6600::path_exists(aside) && r6600::remove_path(aside) != r6600::NoError) {
        utils::log_format(L"Online project %s not made: %s cannot be removed", name, aside);
        return false;
    }
    // An empty moved after the renaming is read below as "there was no old project": nothing is
    // then given back or deleted.
    std::wstring moved;
    if (r6600::rename_with_suffix(target, moved, kSetAsideSuffix) != r6600::NoError) {
        utils::log_format(L"Online project %s not made: the old one cannot be set aside", name);
        return false;
    }
    // The target goes first because the old folder can take its name back only when that name is
    // free.
    auto give_back = [&](const wchar_t* step) {
        utils::log_format(L"Online project %s not made (%s): the old one is kept", name, step);
        r6600::remove_path(target);
        if (!moved.empty())
            r6600::strip_suffix(moved, kSetAsideSuffix);
        return false;
    };

    r6600::ProjectItem root = r6600::default_project_item();
    root.SetName(platform::to_utf8(name), platform::kCodePageUtf8);
    root.body.nodeType = r6600::NodePlace;
    root.body.sensorBlock = config.sensorSetup;
    if (r6600::ProjectAnalyser::CreateProject(projectsDir, name, root) != r6600::NoError)
        return give_back(L"create");
    r6600::ProjectAnalyser project;
    if (project.Open(projectsDir, name, false) != r6600::NoError)
        return give_back(L"open");
    const r6600::ProjectItem* created = project.GetRoot();
    // The measurements hang under the id that the opened project reports for its root; the id of
    // the local item is the fallback when there is no root.
    const int32_t rootId = created != nullptr ? created->id : root.id;
    for (const r6600::ProjectItem& item : config.measurements) {
        if (item.body.nodeType == r6600::NodeMeasurement && item.id != rootId &&
            (!config.enabled || config.enabled(item)))
            project.AddItemCopy(&item, static_cast<uint32_t>(rootId));
    }
    const bool saved = project.Save() == r6600::NoError;
    // Closing comes before the test of saved, so that give_back does not delete the folder under
    // an open project.
    project.Close();
    if (!saved)
        return give_back(L"save");
    if (!moved.empty())
        r6600::remove_path(moved);
    if (FlashTransfer* transfer = flash_transfer())
        transfer->PrepareFlashDirectory(dirName, name);
    return true;
}
