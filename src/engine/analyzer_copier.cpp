/*
 * Copies projects one after the other through a single scratch project: each is opened, checked
 * for its structure, handed to SaveAsTarget and closed. The position counts the projects finished
 * or skipped, and a stop answer at any question ends the whole job.
 */
#include "engine/analyzer_copier.h"

#include "core/ret.h"
#include "engine/copy_job_steps.h"
#include "storage/project_analyser.h"
#include "texts/analyzer_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/translated_format.h"

using copy_job::Step;

AnalyzerCopier::~AnalyzerCopier() {
    StopAndWake();
}

void AnalyzerCopier::Setup(const std::vector<std::wstring>* projectNames,
                           const std::wstring* source, const std::wstring* target) {
    names = projectNames;
    sourceDirectory = source;
    targetDirectory = target;
    SetPosition(0);
    SetTotal(projectNames != nullptr ? static_cast<int64_t>(projectNames->size()) : 0);
}

void AnalyzerCopier::Copy() {
    if (names == nullptr || sourceDirectory == nullptr || targetDirectory == nullptr)
        return;
    const texts::AnalyzerExportSection& t = texts::AnalyzerExport();
    r6600::ProjectAnalyser project;  // the scratch project, one source after the other
    for (std::size_t i = 0; i < names->size(); ++i) {
        const auto next = static_cast<int64_t>(i + 1);
        SetPosition(static_cast<int64_t>(i));
        // A stop request is looked at here before the next project is opened.
        if (!KeepRunning())
            return;
        std::wstring name = (*names)[i];
        SetCurrentName(name);
        const r6600::Ret opened = project.Open(*sourceDirectory, name, false);
        if (opened != r6600::NoError) {
            if (copy_job::ask_failure(*this, t.CannotOpen, name, opened) == Step::Stop)
                return;
            SetPosition(next);
            continue;
        }
        if (project.IsRootAboveSet()) {
            const std::wstring text =
                texts::format_translated(t.CannotExport, name) + L"\n" + t.ProjectIsStructured;
            // Closed before the question, so the source is not held open while the user decides.
            project.Close();
            if (Ask(text, copy_job::kStyleSkipOrStop, L"") == copy_job::kAnswerStop)
                return;
            SetPosition(next);
            continue;
        }
        const bool goOn = SaveAsTarget(project, name, next);
        // Closing comes before goOn is tested, so a stopped job closes its project too.
        project.Close();
        if (!goOn)
            return;
    }
}
