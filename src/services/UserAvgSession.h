#pragma once
// The session-statistics record posted to the cloud database: the player's id, user name and
// average session length, filled in when the games service answers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// A record whose values arrive from the games service. Copies share the values, so a copy taken
/// before the answer sees it too.
class UserAvgSession {
 public:
  /// A record filled in when the games service reports the local player's statistics (at once
  /// when it already holds them, otherwise on a later frame).
  UserAvgSession();
  /// A record with its values given.
  UserAvgSession(float sessionTime, std::string uName, std::string uID);

  /// The user name (empty until the values have arrived).
  const std::string& getUsername() const { return values_->Username; }
  const std::string& getId() const { return values_->id; }
  float getSessionAvgTime() const { return values_->SessionAvgTime; }
  /// Whether the values have arrived.
  bool arrived() const { return values_->arrived; }
  /// Calls `then` with the record once its values have arrived (at once when they have).
  void whenArrived(std::function<void(const UserAvgSession&)> then) const;
  /// The record as a JSON object, members in declaration order: id, Username, SessionAvgTime.
  std::string toJson() const;

 private:
  struct Values {
    std::string id;
    std::string Username;
    float SessionAvgTime = 0;
    bool arrived = false;
    std::vector<std::function<void(const UserAvgSession&)>> waiting;
  };
  explicit UserAvgSession(std::shared_ptr<Values> values) : values_(std::move(values)) {}
  static void arrive(const std::shared_ptr<Values>& values);
  std::shared_ptr<Values> values_;
};
