// The one shape of a failure that crosses a function boundary: a value, or what failed and why.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

struct Failure {
  std::string subject;  // what failed: a file name, a line number; may be empty
  std::string reason;   // why, in words for a person, e.g. "No such file or directory"

  std::string text() const { return subject.empty() ? reason : subject + ": " + reason; }
};

// Failure with the system's words for an errno value.
Failure systemFailure(std::string subject, int error);

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : outcome_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : outcome_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return outcome_.index() == 0; }
  explicit operator bool() const { return ok(); }
  // Only when ok().
  T& value() { return std::get<0>(outcome_); }
  const T& value() const { return std::get<0>(outcome_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  // Only when not ok().
  const Failure& failure() const { return std::get<1>(outcome_); }

 private:
  std::variant<T, Failure> outcome_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failure_(std::move(failure)) {}

  bool ok() const { return !failure_; }
  explicit operator bool() const { return ok(); }
  // Only when not ok().
  const Failure& failure() const { return *failure_; }

 private:
  std::optional<Failure> failure_;
};
