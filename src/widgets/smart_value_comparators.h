#pragma once
// Checks that bound a value row by other rows of its form: the bound is the other row's
// number (or the sum or difference of two rows) converted into the owner row's unit, and
// the inner limit check (owned) decides with that bound. A row that cannot be read does
// not bound: the comparator then lets the value through (the sum and difference rules
// below say which rows are needed). The sum and difference checks name the two rows in
// their failure text: "A + B" or "A - B" in double quotation marks.
//
// The rows are not owned and must outlive the checks. UI thread only.

#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "widgets/smart_value_entry.h"
#include "widgets/value_checker.h"

namespace smart {

namespace comparator_detail {

// The row's number in the owner's unit, unchecked; none when it cannot be read.
template <typename T>
std::optional<T> read_in_unit_of(ValueEntry<T>& row, const ValueEntry<T>& owner) {
    try {
        return row.GetValue(owner.Unit(), false);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace comparator_detail

template <typename T>
class ValueEntryComparator : public ValueChecker<T> {
  public:
    ValueEntryComparator(ValueEntry<T>& owner, ValueEntry<T>& other,
                         std::unique_ptr<ValueCheckerLimit<T>> inner)
        : owner_(owner), other_(other), inner_(std::move(inner)) {}

    void Check(T value) const override {
        const std::optional<T> bound = comparator_detail::read_in_unit_of(other_, owner_);
        if (!bound || !inner_)
            return;
        inner_->SetLimit(*bound);
        inner_->Check(value);
    }

  private:
    ValueEntry<T>& owner_;
    ValueEntry<T>& other_;
    std::unique_ptr<ValueCheckerLimit<T>> inner_;
};

// Bound a + b; with one row readable, that row alone; with neither, no bound.
template <typename T>
class ValueEntryComparatorAdd : public ValueChecker<T> {
  public:
    ValueEntryComparatorAdd(ValueEntry<T>& owner, ValueEntry<T>& a, ValueEntry<T>& b,
                            std::unique_ptr<ValueCheckerLimit<T>> inner)
        : owner_(owner), a_(a), b_(b), inner_(std::move(inner)) {}

    void Check(T value) const override {
        const std::optional<T> a = comparator_detail::read_in_unit_of(a_, owner_);
        const std::optional<T> b = comparator_detail::read_in_unit_of(b_, owner_);
        if ((!a && !b) || !inner_)
            return;
        inner_->SetLimit(a && b ? *a + *b : (a ? *a : *b));
        inner_->SetMessage(L"\"" + a_.Label() + L" + " + b_.Label() + L"\"");
        inner_->Check(value);
    }

  private:
    ValueEntry<T>& owner_;
    ValueEntry<T>& a_;
    ValueEntry<T>& b_;
    std::unique_ptr<ValueCheckerLimit<T>> inner_;
};

// Bound a - b, or a alone when B cannot be read; no bound without A.
template <typename T>
class ValueEntryComparatorSub : public ValueChecker<T> {
  public:
    ValueEntryComparatorSub(ValueEntry<T>& owner, ValueEntry<T>& a, ValueEntry<T>& b,
                            std::unique_ptr<ValueCheckerLimit<T>> inner)
        : owner_(owner), a_(a), b_(b), inner_(std::move(inner)) {}

    void Check(T value) const override {
        const std::optional<T> a = comparator_detail::read_in_unit_of(a_, owner_);
        if (!a || !inner_)
            return;
        const std::optional<T> b = comparator_detail::read_in_unit_of(b_, owner_);
        inner_->SetLimit(b ? *a - *b : *a);
        inner_->SetMessage(L"\"" + a_.Label() + L" - " + b_.Label() + L"\"");
        inner_->Check(value);
    }

  private:
    ValueEntry<T>& owner_;
    ValueEntry<T>& a_;
    ValueEntry<T>& b_;
    std::unique_ptr<ValueCheckerLimit<T>> inner_;
};

}  // namespace smart
