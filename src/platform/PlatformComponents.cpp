/*
 * Supplies a new engine with the platform's component kinds and frame systems. The `Engine`
 * constructor calls the registration first, ahead of the game's own and of `resetStatics()`, and
 * adds the systems as its last step, once the configuration, physics world and scene loader exist.
 */
#include "platform/PlatformComponents.h"

#include <memory>

#include "platform/render/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/render/DebugDraw.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/render/Light2D.h"
#include "platform/render/LightSprite.h"
#include "platform/render/ParticleBursts.h"
#include "platform/render/ParticleEffect.h"
#include "platform/physics/Physics2D.h"
#include "platform/core/Registry.h"
#include "platform/render/SpriteAssets.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Spawner.h"
#include "platform/ui/Text.h"
#include "platform/physics/Tilemap.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UiSystem.h"

namespace zt {

void registerPlatformComponents(Registry& registry) {
  registry.add<BoxCollider2D>();
  registry.add<CircleCollider2D>();
  registry.add<Rigidbody2D>();
  registry.add<SpriteRenderer>();
  registry.add<Animator>();
  registry.add<ParticleEffect>();
  registry.add<Light2D>();
  registry.add<LightSprite>();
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
  registry.add<Spawner>();
  // These values are class-wide, so they outlive any one engine; without the reset, a second
  // engine in the same process would start with the text scale and shared bools the first one
  // left.
  registry.addReset([] {
    Text::scale = 1;
    Animator::resetSharedBools();
  });
}

void addPlatformSystems(Engine& engine) {
  // Ownership passes to the engine, whose destructor clears its systems before the physics world
  // and the objects go. The asset directory is read from the options here, so they must already be
  // set.
  engine.addSystem(std::make_unique<SpriteAssets>(engine.options().assetDir));
  engine.addSystem(std::make_unique<DebugDrawQueue>());
  engine.addSystem(std::make_unique<ParticleBursts>());
  engine.addSystem(std::make_unique<UiSystem>());
}

}  // namespace zt
