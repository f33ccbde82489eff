#pragma once
// The bounded value entry of the settings windows: a number typed into a value field is
// checked against the parameter's bounds before it is taken, and every refusal is
// explained in a message box ("<name>: must be greater than <limit>" and the like, or
// "<name>: invalid value"). The entry loop edits a Display3 field in the number entry
// dialog and opens it again, with the refused text, until the value passes or the user
// cancels. UI thread (the dialogs are modal).

#include <memory>
#include <string>
#include <vector>

#include "params/extreme.h"

class Display3;

using IntBoundSet = std::vector<std::shared_ptr<r6600::Extreme<int>>>;

// True when the bound takes the value; otherwise the refusal is shown and false returned.
// A null bound takes every value.
bool check_extreme_int(const std::wstring& name, const r6600::Extreme<int>* bound, int value);
bool check_extreme_double(const std::wstring& name, const r6600::Extreme<double>* bound,
                          double value);

// Edits the field: the dialog's title is the prefix (when given) over the field's name
// (its label without trailing ":", a blank and its unit part), the note is the dialog's
// second line, at most 8 characters are typed and decimal commas become points. The text
// is read as a number from its start; the bounds are tested in order and the first refusal
// is shown. A taken value sets the field's attribute, repaints it and stores the text as
// the dialog returned it. True when a value was taken, false when the user cancelled (the
// field unchanged).
bool edit_display_int(Display3& field, const IntBoundSet& bounds, int attribute,
                      const std::wstring& prefix, const std::wstring& note);
bool edit_display_double(Display3& field, const r6600::BoundSet& bounds, int attribute,
                         const std::wstring& prefix, const std::wstring& note);
