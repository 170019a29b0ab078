#pragma once
// The cloud services of the game: starts the cloud-app SDK and analytics, logs the sign-in and
// sign-out events and posts session statistics to the cloud database.
#include <string>
#include <string_view>

#include "platform/core/Component.h"

class UserAvgSession;

class CloudInit : public zt::Component {
  ZT_COMPONENT(CloudInit)
 public:
  /// The name of the object that carries CloudInit (setting cloud.objectName).
  static std::string objectName();

  /// Logs the sign-in event with the local time.
  void Login();
  /// Logs the "logout" event with the local time.
  void Logout();
  /// Posts the record as JSON to the database address followed by its user name and "/", once
  /// its values have arrived. Without a usable address: one log line, nothing sent. A post that
  /// fails is one log line with the client's error, naming neither the player nor the id.
  void PostToDatabase(const UserAvgSession& userAvgSession);

  void describe(zt::Fields& f) override;
  void onCreate() override;
  void onStart() override;
};

/// The text as one path segment of an address: unreserved characters as they are, every other
/// byte as "%" and two uppercase hexadecimal digits, and "." or ".." wholly escaped, so no user
/// name can reach another path.
std::string percentEncodePathSegment(std::string_view text);
