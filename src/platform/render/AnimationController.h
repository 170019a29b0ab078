#pragma once
// Animation controllers (assets/animations/NAME.json): named clips of sprite frames chosen by an
// object's float and bool parameters. The format and its rules are in docs/animations.md.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

/// One test of a state's "when" object; a state holds when all of its conditions hold.
struct AnimationCondition {
  /// What is compared.
  enum class Kind {
    BoolEquals,      ///< bool parameter equals `boolValue`
    Greater,         ///< float parameter > `threshold`
    Less,            ///< float parameter < `threshold`
    GreaterOrEqual,  ///< float parameter >= `threshold`
    LessOrEqual,     ///< float parameter <= `threshold`
    Axis,            ///< the heading ("DirX", "DirY") points along `heading` on its larger axis
  };
  /// The four headings of the "axis" shorthand.
  enum class Heading { Right, Left, Up, Down };

  /// The kind of test.
  Kind kind = Kind::BoolEquals;
  /// The parameter tested; for `Axis` it is "axis" (the test reads "DirX" and "DirY").
  std::string parameter;
  /// The value a `BoolEquals` test wants.
  bool boolValue = false;
  /// The bound of the float comparisons.
  float threshold = 0.0f;
  /// The heading an `Axis` test wants.
  Heading heading = Heading::Right;
};

/// A named clip and the conditions under which it plays.
struct AnimationState {
  /// Unique within its controller.
  std::string name;
  /// All must hold for the state to be chosen; an empty list always holds.
  std::vector<AnimationCondition> conditions;
  /// Frame names of the controller's sheet, in play order; never empty.
  std::vector<std::string> frames;
  /// Frames per second of game time, above 0.
  float fps = 0.0f;
  /// Whether the clip starts over after its last frame; otherwise it holds the last frame.
  bool loop = true;
};

/// A parsed controller file.
struct AnimationController {
  /// The sprite sheet the frame names belong to.
  std::string sheet;
  /// Tested in this order every update; the first that holds wins.
  std::vector<AnimationState> states;
  /// The state shown before any condition has held.
  std::string initial;

  /// The state called `stateName`, or nullptr.
  const AnimationState* state(std::string_view stateName) const;
};

/// Reads a controller from JSON text. `fileName` names the source in errors. On failure returns
/// nothing and sets `error` to one line naming the file and the key at fault.
std::optional<AnimationController> parseAnimationController(std::string_view jsonText, std::string_view fileName,
                                                            std::string& error);

/// Reads and parses the controller file at `path`; errors as for parseAnimationController.
std::optional<AnimationController> loadAnimationController(const std::filesystem::path& path, std::string& error);

/// An animator's float parameters by name, looked up by any string type.
using AnimationFloats = std::map<std::string, float, std::less<>>;
/// An animator's bool parameters by name, looked up by any string type.
using AnimationBools = std::map<std::string, bool, std::less<>>;

/// Plays one controller for one object: picks the state each update and steps its frames on the
/// game time it is given, and on nothing else, so replays draw the same frames.
class AnimationPlayback {
 public:
  /// Starts in the controller's initial state at its first frame, playing its own copy.
  explicit AnimationPlayback(AnimationController controller);
  /// The same, playing a controller that outlives the playback (every ghost of a kind plays the
  /// one its engine read, rather than a copy of its own each frame would walk through).
  explicit AnimationPlayback(const AnimationController* shared);
  AnimationPlayback(const AnimationPlayback&) = delete;
  AnimationPlayback& operator=(const AnimationPlayback&) = delete;

  /// Chooses the state for these parameter values (the first that holds; none holding keeps the
  /// current one), advances it by `deltaSeconds` (a newly entered state starts at its first frame
  /// instead) and returns the frame to show. A flag missing from `bools` is looked up in
  /// `fallback` when there is one; a parameter found nowhere counts as 0 or false, the values an
  /// animator's parameters start with.
  const std::string& update(const AnimationFloats& floats, const AnimationBools& bools, double deltaSeconds,
                            const AnimationBools* fallback = nullptr);

  /// The frame to show now.
  const std::string& frame() const;
  /// The name of the current state.
  const std::string& stateName() const;
  /// The controller being played.
  const AnimationController& controller() const { return *controller_; }

 private:
  void enterInitial();

  std::optional<AnimationController> owned_;
  const AnimationController* controller_;
  size_t current_ = 0;
  double elapsed_ = 0.0;
};

}  // namespace zt
