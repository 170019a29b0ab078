#include "app/WindowSettings.h"

#include "platform/data/StoredSettings.h"
#include "screens/GameOptions.h"

WindowSettings::WindowSettings(zt::Window& window, zt::StoredSettings& settings)
    : window_(window), settings_(settings) {
  const GameOptions& options = GameOptions::current();
  if (settings.hasKey(kWidthKey) && settings.hasKey(kHeightKey))
    window.restore(
        {settings.getInt(kXKey), settings.getInt(kYKey), settings.getInt(kWidthKey), settings.getInt(kHeightKey)});
  else if (options.windowScale != 0)
    window.setScale(options.windowScale);
  // The remembered size wins over the scale at the start; choosing a scale later resizes.
  scale_ = options.windowScale;
  window.setFullscreen(options.fullScreen);
  fullScreen_ = window.fullscreen();
}

void WindowSettings::update() {
  // Read in place every frame; copied (key names and all) only when F11 changed the window.
  const GameOptions& options = GameOptions::current();
  if (window_.fullscreen() != fullScreen_) {
    fullScreen_ = window_.fullscreen();
    GameOptions changed = options;
    changed.fullScreen = fullScreen_;
    GameOptions::change(changed);
  } else if (options.fullScreen != fullScreen_) {
    window_.setFullscreen(options.fullScreen);
    fullScreen_ = window_.fullscreen();
  }
  if (options.windowScale != scale_) {
    scale_ = options.windowScale;
    window_.setScale(scale_);
  }
}

void WindowSettings::remember() {
  zt::Window::Placement p = window_.placement();
  if (p.w <= 0 || p.h <= 0) return;
  settings_.setInt(kXKey, p.x);
  settings_.setInt(kYKey, p.y);
  settings_.setInt(kWidthKey, p.w);
  settings_.setInt(kHeightKey, p.h);
  settings_.save();
}
