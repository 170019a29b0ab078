/*
 * Starts the cloud SDK with its scene, then sends sign-in events, sign-out events and session
 * statistics when asked. The create hook adds the service systems; the start hook hands over the
 * database address and requests the dependency check, whose callback turns analytics on. Posting
 * reads the address setting anew, turns an unusable one away before anything is queued, and
 * otherwise waits for the record's values.
 */
#include "services/CloudInit.h"

#include "platform/sdk/Analytics.h"
#include "platform/sdk/CloudApp.h"
#include "platform/data/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/net/Http.h"
#include "platform/data/LocalTime.h"
#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/sdk/ServiceSystems.h"
#include "services/UserAvgSession.h"

namespace {

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

/// Why a database address cannot be used, or empty when it can. Plain HTTP is for a database on
/// this machine only: the record names the player.
std::string addressProblem(const std::string& base) {
  bool loopback =
      startsWith(base, "http://127.0.0.1") || startsWith(base, "http://localhost") || startsWith(base, "http://[::1]");
  if (!startsWith(base, "https://") && !loopback) return "must start with https://";
  // back() needs a non-empty text, and the prefix test above has already turned an empty one away.
  // The slash matters because the user name is appended directly.
  if (base.back() != '/') return "must end with /";
  for (char c : base)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return "must not hold spaces or control characters";
  return {};
}

}  // namespace

std::string percentEncodePathSegment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The name ".." becomes "%2E%2E", while "a.b" keeps its dot.
  bool dotsOnly = text == "." || text == "..";
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '~' || (c == '.' && !dotsOnly);
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string CloudInit::objectName() { return zt::Engine::current().config().get("cloud.objectName", "CloudInit"); }

void CloudInit::describe(zt::Fields& f) {
  f.method("Login", [this] { Login(); });
  f.method("Logout", [this] { Logout(); });
}

void CloudInit::onCreate() { zt::addServiceSystems(); }

void CloudInit::onStart() {
  zt::cloudApp().setDatabaseUrl(zt::Engine::current().config().get("cloud.databaseUrl"));
  zt::cloudApp().checkAndFixDependenciesAsync([](zt::DependencyStatus) { zt::analytics().setCollectionEnabled(true); });
}

void CloudInit::Login() {
  zt::analytics().logEvent(zt::kAnalyticsEventLogin, "time_logged_in", zt::localDateTimeText());
}

void CloudInit::Logout() { zt::analytics().logEvent("logout", "time_logged_out", zt::localDateTimeText()); }

void CloudInit::PostToDatabase(const UserAvgSession& userAvgSession) {
  std::string base = zt::Engine::current().config().get("cloud.databaseUrl");
  // No address is an ordinary setup and gets a plain log line; a malformed one gets a warning
  // below.
  if (base.empty()) {
    zt::log("Session statistics not posted: no cloud database address is configured (cloud.databaseUrl)");
    return;
  }
  if (std::string problem = addressProblem(base); !problem.empty()) {
    zt::warn("Session statistics not posted: the setting cloud.databaseUrl " + problem);
    return;
  }
  // Posted once the games service has answered, so the record carries its values.
  userAvgSession.whenArrived([base](const UserAvgSession& record) {
    zt::HttpClient& client = zt::http();
    // A user named "Player 1" is posted to the base address followed by "Player%201/".
    auto post = client.postJson(base + percentEncodePathSegment(record.getUsername()) + "/", record.toJson());
    // Only the client's error text: the address names the player and the body holds the id.
    client.whenDone(std::move(post), [](const zt::HttpRequest& done) {
      if (done.failed()) zt::log("Session statistics not posted: " + zt::oneLine(done.error()));
    });
  });
}
