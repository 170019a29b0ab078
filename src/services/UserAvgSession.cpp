/*
 * Keeps the values in a shared block that the games service's answer fills before the queued
 * callbacks run; a record built from given values counts as arrived immediately.
 */
#include "services/UserAvgSession.h"

#include <nlohmann/json.hpp>

#include "platform/sdk/GamesService.h"

UserAvgSession::UserAvgSession() : values_(std::make_shared<Values>()) {
  // The callback holds the block, not this, so the answer may come after the record is gone.
  std::shared_ptr<Values> values = values_;
  zt::gamesService().provider().loadPlayerStats([values](zt::GamesStatusCode, const zt::PlayerStats& stats) {
    zt::GamesProvider& games = zt::gamesService().provider();
    values->SessionAvgTime = stats.avgSessionLength;
    values->Username = games.userName();
    values->id = games.userId();
    arrive(values);
  });
}

UserAvgSession::UserAvgSession(float sessionTime, std::string uName, std::string uID)
    : values_(std::make_shared<Values>()) {
  values_->SessionAvgTime = sessionTime;
  values_->Username = std::move(uName);
  values_->id = std::move(uID);
  values_->arrived = true;
}

void UserAvgSession::arrive(const std::shared_ptr<Values>& values) {
  values->arrived = true;
  // Taken out before the loop, so the list being walked cannot change under a callback.
  auto waiting = std::move(values->waiting);
  values->waiting.clear();
  for (auto& then : waiting) then(UserAvgSession(values));
}

void UserAvgSession::whenArrived(std::function<void(const UserAvgSession&)> then) const {
  if (values_->arrived)
    then(*this);
  else
    values_->waiting.push_back(std::move(then));
}

std::string UserAvgSession::toJson() const {
  nlohmann::ordered_json record;
  record["id"] = values_->id;
  record["Username"] = values_->Username;
  record["SessionAvgTime"] = values_->SessionAvgTime;
  // Invalid UTF-8 in a name is replaced with U+FFFD; the default handler would throw.
  return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
