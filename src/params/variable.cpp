/*
 * Supplies the fallback text, fetched anew on each call.
 */
#include "params/variable.h"

#include "core/param_texts.h"

namespace r6600 {

Variable::~Variable() = default;

std::wstring Variable::GetText() const {
    return *param_text::MeasDlg::user().Get();
}

}  // namespace r6600
