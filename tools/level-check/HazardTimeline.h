#pragma once
// What a level's deadly things do when nobody plays: the level is run headless, its player out of
// reach of everything, and the deadly colliders that keep their own rhythm (blades, sliding rocks
// and their chutes, patrols, spikes) are recorded frame by frame. Pursuers that hunt the player
// (A* hunters, classic-maze pursuers) follow whoever is playing, so no recording can stand for
// them; they are left out, as the rest of the checker leaves them out.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace zt {
class Tilemap;
}

namespace level_check {

/// One deadly collider's shape at one frame, in world units: a circle or a turned box.
struct HazardShape {
  zt::Vec2 centre;
  bool box = false;
  float radius = 0;   ///< circle
  zt::Vec2 half;      ///< box: half width and height along its own axes
  float degrees = 0;  ///< box: its world rotation

  /// Whether a player's circle of `playerRadius` at `p` touches the shape, as Box2D tells it: a
  /// circle within the two radii, a box within the player's radius and a box's skin.
  bool touches(zt::Vec2 p, float playerRadius) const;
  /// Half the side of the world-axes square that holds the shape.
  zt::Vec2 extent() const;
};

/// The recording, indexed by the wall layer's cells: for every frame, the shapes that a player
/// anywhere in a cell's square (a cell centre ± half a cell) could touch.
class HazardTimeline {
 public:
  /// Plays `sceneText` for `frames` frames and records it over the cells of its wall layer (the
  /// first Tilemap with a TilemapCollider2D); a scene without one gives a recording of nothing.
  /// Empty with `error` when the scene cannot be built or its wall layer is too big to play.
  static std::optional<HazardTimeline> record(const std::string& sceneText, const std::string& label,
                                              const std::filesystem::path& assetDir, int frames, std::string& error);

  int frames() const { return static_cast<int>(frames_.size()); }
  int width() const { return width_; }
  int height() const { return height_; }
  /// The player's collider radius in the recorded scene.
  float playerRadius() const { return playerRadius_; }

  /// Whether anything deadly ever comes within touch of the cell's square.
  bool everDangerous(zt::Vec2i cell) const;
  /// Whether a player whose circle is centred at `p`, in the square of `cell`, touches anything
  /// deadly as the frame after `frame` steps (so against the shapes as `frame` left them).
  bool deadlyAt(zt::Vec2i cell, zt::Vec2 p, int frame) const;

 private:
  struct Entry {
    int32_t cell;
    int32_t shape;
  };
  struct Frame {
    std::vector<HazardShape> shapes;
    std::vector<Entry> byCell;  // sorted by cell
    std::vector<bool> any;      // by cell: whether any shape is gathered there
  };
  int index(zt::Vec2i c) const { return c.x + c.y * width_; }
  bool onGrid(zt::Vec2i c) const { return c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < height_; }

  int width_ = 0;
  int height_ = 0;
  float playerRadius_ = 0.25f;
  std::vector<Frame> frames_;
  std::vector<bool> dangerous_;
};

}  // namespace level_check
