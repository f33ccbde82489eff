/*
 * Writes the subtree of each listed item out as a separate project, one id after the other. Setup
 * lends the list, the source and the target and must come before the job starts; Copy then walks
 * the ids, publishing position and name as it goes. A refused name either skips the item or ends
 * the whole job, as the answer says.
 */
#include "engine/set_copier.h"

#include "core/paths.h"
#include "core/ret.h"
#include "engine/copy_job_steps.h"
#include "storage/project_analyser.h"
#include "texts/analyzer_texts.h"
#include "texts/composite_names.h"

using copy_job::Step;

SetCopier::~SetCopier() {
    // Done at this level because Copy uses members of this class, which are gone once the base
    // destructor runs.
    StopAndWake();
}

void SetCopier::Setup(const std::vector<uint32_t>* ids, const r6600::ProjectAnalyser* project,
                      const std::wstring* target) {
    itemIds = ids;
    sourceProject = project;
    targetDirectory = target;
    SetPosition(0);
    SetTotal(ids != nullptr ? static_cast<int64_t>(ids->size()) : 0);
}

void SetCopier::Copy() {
    if (itemIds == nullptr || sourceProject == nullptr || targetDirectory == nullptr)
        return;
    const std::wstring& cannotSave = texts::AnalyzerExport().CannotSave;
    for (std::size_t d = 0; d < itemIds->size(); ++d) {
        const auto next = static_cast<int64_t>(d + 1);
        SetPosition(static_cast<int64_t>(d));
        if (!KeepRunning())
            return;
        const std::vector<r6600::ProjectItem*> subtree = sourceProject->GetSubtree((*itemIds)[d]);
        // An id without a subtree counts as done and is passed over without a question.
        if (subtree.empty()) {
            SetPosition(next);
            continue;
        }
        std::wstring name = item_name_text(subtree.front());
        SetCurrentName(name);
        // The name becomes a path component, and "replace" removes what it names.
        if (!r6600::is_valid_name(name)) {
            if (copy_job::ask_failure(*this, cannotSave, name, r6600::InvalidName) == Step::Stop)
                return;
            SetPosition(next);
            continue;
        }
        const std::vector<const r6600::ProjectItem*> items(subtree.begin(), subtree.end());
        r6600::ProjectAnalyser copy;
        copy.ResetFromSet(items);
        if (!SaveAsTarget(copy, name, next))
            return;
    }
}
