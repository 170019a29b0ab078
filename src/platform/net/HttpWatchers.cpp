// The callbacks of requests, the same on every platform: kept when asked for, called by a poll
// once its transfers have moved on and their requests are done.
#include "platform/net/HttpClient.h"

#include <utility>

namespace zt {

void HttpClient::whenDone(std::shared_ptr<HttpRequest> request, std::function<void(const HttpRequest&)> then) {
  watchers_.emplace_back(std::move(request), std::move(then));
}

void HttpClient::callWatchers() {
  if (watchers_.empty()) return;
  // Taken out first: a callback may start requests and watch them.
  auto watching = std::move(watchers_);
  watchers_.clear();
  for (auto& [request, then] : watching) {
    if (request->done())
      then(*request);
    else
      watchers_.emplace_back(std::move(request), std::move(then));
  }
}

}  // namespace zt
