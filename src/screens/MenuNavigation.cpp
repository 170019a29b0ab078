/*
 * Connects the menu's buttons to scene changes, the source-code page and the program's end. The
 * handlers are registered by name in describe, and most just load a scene. The reference to the
 * statistics component is looked up once at start and used only by Quit.
 */
#include "screens/MenuNavigation.h"

#include "platform/sdk/Analytics.h"
#include "platform/data/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/data/LocalTime.h"
#include "platform/core/Log.h"
#include "platform/net/OpenUrl.h"
#include "platform/net/ProjectPage.h"
#include "platform/sdk/ServiceSystems.h"
#include "services/CloudInit.h"
#include "services/UserAvgSession.h"

void MenuNavigation::describe(zt::Fields& f) {
  f.method("MainMenu", [this] { MainMenu(); });
  f.method("Play", [this] { Play(); });
  f.method("HighScores", [this] { HighScores(); });
  f.method("Credits", [this] { Credits(); });
  f.method("LevelSelector", [this] { LevelSelector(); });
  f.method("SourceCode", [this] { SourceCode(); });
  f.method("Quit", [this] { Quit(); });
}

void MenuNavigation::onCreate() { zt::addServiceSystems(); }

void MenuNavigation::onStart() {
  zt::GameObject* holder = zt::find(CloudInit::objectName());
  // Without the object, or without the component on it, the reference stays null and Quit skips
  // the statistics.
  cloud = holder ? holder->get<CloudInit>() : nullptr;
}

void MenuNavigation::MainMenu() { zt::loadScene("menu"); }

void MenuNavigation::Play() {
  // Logged before the scene change is requested, with the local time as the event's parameter.
  zt::analytics().logEvent("playing_classic_mode", "time_started_playing", zt::localDateTimeText());
  zt::loadScene("game");
}

void MenuNavigation::HighScores() { zt::loadScene("scores"); }

void MenuNavigation::Credits() { zt::loadScene("credits"); }

void MenuNavigation::LevelSelector() {
  // The story mode is not part of every build; asking for a scene that is missing would end the
  // program, so the request is refused here instead.
  if (zt::Engine::current().buildIndexOf("level_selector") < 0) {
    zt::log("The level selector is not in this build");
    return;
  }
  zt::loadScene("level_selector");
}

void MenuNavigation::SourceCode() {
  zt::Engine& engine = zt::Engine::current();
  // The setting and the asset directory are both passed in, since an installed README can stand in
  // for a page that is not configured.
  std::string url = zt::projectPage(engine.config().get("menu.sourceCodeUrl"), engine.options().assetDir);
  if (url.empty()) {
    zt::warn("No source-code page is configured (menu.sourceCodeUrl), and no README is installed to show instead");
    return;
  }
  zt::openUrl(url);
}

void MenuNavigation::Quit() {
  UserAvgSession session;
  if (cloud) {
    // The session is posted before the logout, and both calls come before the program is told to
    // quit.
    cloud->PostToDatabase(session);
    cloud->Logout();
  }
  zt::quit();
}
