#pragma once
// The value checks of the number fields: a check either lets a value through or throws
// ValueCheckerException with the message the field shows to the user. A number field
// (smart::NumEntry) holds one ValueCheckerCompound, which runs the checks added to it in
// the order they were added and stops at the first failure. The limit checks and the
// checks that compare a field with other fields build on ValueChecker.
//
// Instantiated for double and int. UI thread only (the fields that run them are).

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The failure of a check; Message is the text shown (after the field's title).
class ValueCheckerException : public std::runtime_error {
  public:
    explicit ValueCheckerException(std::wstring message);
    const std::wstring& Message() const { return message_; }

  private:
    std::wstring message_;
};

template <typename T>
class ValueChecker {
  public:
    ValueChecker() = default;
    virtual ~ValueChecker() = default;
    ValueChecker(const ValueChecker&) = delete;
    ValueChecker& operator=(const ValueChecker&) = delete;

    // Returns when the value passes; throws ValueCheckerException when it does not.
    virtual void Check(T value) const = 0;
};

// An ordered list of checks it owns; an empty list lets every value through.
template <typename T>
class ValueCheckerCompound : public ValueChecker<T> {
  public:
    void Add(std::unique_ptr<ValueChecker<T>> check) {
        if (check)
            checks_.push_back(std::move(check));
    }
    void Clear() { checks_.clear(); }
    size_t Count() const { return checks_.size(); }

    void Check(T value) const override {
        for (const std::unique_ptr<ValueChecker<T>>& c : checks_)
            c->Check(value);
    }

  private:
    std::vector<std::unique_ptr<ValueChecker<T>>> checks_;
};

// A check against one limit. The message replaces the formatted limit in the failure text
// when it is not empty (the comparators put the other rows' labels there).
template <typename T>
class ValueCheckerLimit : public ValueChecker<T> {
  public:
    explicit ValueCheckerLimit(T limit = T(), std::wstring message = {})
        : limit_(limit), message_(std::move(message)) {}
    void SetLimit(T limit) { limit_ = limit; }
    T Limit() const { return limit_; }
    void SetMessage(std::wstring message) { message_ = std::move(message); }
    const std::wstring& Message() const { return message_; }

  protected:
    // "relation bound": the message, or the limit with 3 significant digits.
    [[noreturn]] void Fail(const std::wstring& relation) const;

  private:
    T limit_;
    std::wstring message_;
};

// Passes values greater than the limit: "must be greater than ...".
template <typename T>
class ValueCheckerLowLimitExcl : public ValueCheckerLimit<T> {
  public:
    using ValueCheckerLimit<T>::ValueCheckerLimit;
    void Check(T value) const override;
};

// Passes values less than the limit: "must be less than ...".
template <typename T>
class ValueCheckerHighLimitExcl : public ValueCheckerLimit<T> {
  public:
    using ValueCheckerLimit<T>::ValueCheckerLimit;
    void Check(T value) const override;
};

extern template class ValueCheckerLimit<double>;
extern template class ValueCheckerLimit<int>;
extern template class ValueCheckerLowLimitExcl<double>;
extern template class ValueCheckerLowLimitExcl<int>;
extern template class ValueCheckerHighLimitExcl<double>;
