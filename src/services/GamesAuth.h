#pragma once
// Signs the player in to the games service when its scene starts; on success logs the sign-in
// event and posts the session statistics.
#include <memory>

#include "platform/core/Component.h"
#include "platform/sdk/GamesService.h"

class CloudInit;

class GamesAuth : public zt::Component {
  ZT_COMPONENT(GamesAuth)
 public:
  /// The games-service platform, set up once per program run.
  static inline std::shared_ptr<zt::GamesPlatform> platform;
  zt::Ref<CloudInit> cloud;  ///< found at start by the name of its object

  /// Forgets the platform (done at every engine boot).
  static void resetStatics() { platform.reset(); }

  void onCreate() override;
  void onStart() override;
};
