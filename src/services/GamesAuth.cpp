/*
 * Finds the cloud component, sets up the shared platform if there is none yet, and signs in unless
 * the player already is.
 */
#include "services/GamesAuth.h"

#include "platform/core/Engine.h"
#include "platform/sdk/ServiceSystems.h"
#include "services/CloudInit.h"
#include "services/UserAvgSession.h"

void GamesAuth::onCreate() { zt::addServiceSystems(); }

void GamesAuth::onStart() {
  zt::GameObject* holder = zt::find(CloudInit::objectName());
  cloud = holder ? holder->get<CloudInit>() : nullptr;

  if (!platform) {
    auto made = std::make_shared<zt::GamesPlatform>(zt::GamesClientConfiguration{});
    made->setDebugLogEnabled(true);
    made->activate();
    platform = std::move(made);
  }
  if (platform->localUserSignedIn()) return;
  zt::Ref<CloudInit> target = cloud;
  platform->signIn([target](bool success, const std::string& /*error*/) {
    if (!success || !target) return;
    target->Login();
    // The temporary record may go at once: the pending statistics request shares ownership of its
    // values and of the callback queued in them.
    target->PostToDatabase(UserAvgSession());
  });
}
