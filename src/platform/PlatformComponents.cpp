#include "platform/PlatformComponents.h"

#include <memory>

#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/DebugDraw.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Joystick.h"
#include "platform/Physics2D.h"
#include "platform/Registry.h"
#include "platform/SpriteAssets.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"
#include "platform/Tilemap.h"
#include "platform/TilemapCollider2D.h"
#include "platform/UIRect.h"
#include "platform/UiSystem.h"

namespace zt {

void registerPlatformComponents(Registry& registry) {
  registry.add<BoxCollider2D>();
  registry.add<CircleCollider2D>();
  registry.add<Rigidbody2D>();
  registry.add<SpriteRenderer>();
  registry.add<Animator>();
  registry.add<Camera>();
  registry.add<Tilemap>();
  registry.add<TilemapCollider2D>();
  registry.add<Canvas>();
  registry.add<UIRect>();
  registry.add<Text>();
  registry.add<Image>();
  registry.add<Button>();
  registry.add<InputField>();
  registry.add<Joystick>();
  registry.add<AudioSource>();
}

void addPlatformSystems(Engine& engine) {
  engine.addSystem(std::make_unique<SpriteAssets>(engine.options().assetDir));
  engine.addSystem(std::make_unique<DebugDrawQueue>());
  engine.addSystem(std::make_unique<UiSystem>());
}

}  // namespace zt
