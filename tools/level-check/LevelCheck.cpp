/*
 * Checks a story level against the rules the game's scripts and design rely on and returns one
 * line per problem, so an empty list means none was found. withLevel loads the file twice, once
 * played into a HazardTimeline and once left as written, and hands both to a Checker. The Checker
 * first finds the walls, the start, the respawn point and the player's moves, then shifts doors to
 * their opened places in the world itself. Later checks read those changed positions, so the order
 * of the steps matters. checkWithoutDash takes the same path with dashing switched off and asks
 * only about the exits.
 */
#include "level-check/LevelCheck.h"

#include <cmath>
#include <deque>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <string_view>

#include "GameComponents.h"
#include "level-check/HazardTimeline.h"
#include "level-check/ScratchDataDir.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Tilemap.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TextFile.h"
#include "platform/ui/Text.h"
#include "screens/GameGUINavigationStory.h"
#include "ghosts/BigGormMove.h"
#include "ghosts/PatrolMover.h"
#include "story/AIMovement.h"
#include "story/AStarGrid.h"
#include "story/AStarPathfinding.h"
#include "story/CP.h"
#include "story/CPlamp.h"
#include "story/CameraFollow.h"
#include "story/DashIndicator.h"
#include "story/GameManagerStoryMode.h"
#include "story/Gatemove.h"
#include "story/LevelUnlockers.h"
#include "story/Move.h"
#include "story/Opengate.h"
#include "story/PlayerControllerStoryMode.h"
#include "story/UIScriptStoryMode.h"
#include "story/Victory.h"
#include "story/nextLevel.h"
#include "story/trapmovement.h"

namespace level_check {

namespace fs = std::filesystem;

namespace {

// Where every level starts the player, and the least a level must measure.
const zt::Vec2 kStart(-0.479f, 0.461f);
constexpr int kMinWidth = 40;
constexpr int kMinHeight = 30;
// The last level needs a Victory exit, the ones before it a nextLevel exit and an unlocker for
// their successor. The pattern in levelNumberOf spells out the same range, and the unlocker tests
// expect a single digit, so all of them change together.
constexpr int kLevels = 6;
// Recorded a little past the window, so a crossing begun at its end still meets real shapes.
constexpr int kRecordedPastTheWindow = 40;

using Cell = zt::Vec2i;

// Orders by x and then by y, so two cells are the same key exactly when both coordinates agree.
struct CellLess {
  bool operator()(const Cell& a, const Cell& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};
using CellSet = std::set<Cell, CellLess>;

// Every object of the world, depth first in the engine's order, active or not.
void forEachObject(zt::World& world, const std::function<void(zt::GameObject&)>& visit) { world.forEachObject(visit); }

template <class T>
std::vector<T*> allOf(zt::World& world) {
  // Results come in the world's visiting order, which is why front() or a loop that stops early
  // means the first one in the scene. The world keeps ownership of the components.
  std::vector<T*> out;
  forEachObject(world, [&](zt::GameObject& o) {
    for (T* c : o.getAll<T>()) out.push_back(c);
  });
  return out;
}

bool near(zt::Vec2 a, zt::Vec2 b) { return zt::Vec2::distance(a, b) < 1e-3f; }

// Gathers the problems of one level together with the facts its checks share. checkRequiredObjects
// fills walls_, start_, respawn_ and moves_, and must run before anything that turns a position
// into a cell. Doors are moved in the borrowed world and not put back, so each Checker needs a
// freshly built one.
class Checker {
 public:
  Checker(const fs::path& file, int level, zt::World& world, const HazardTimeline& hazards, ReachWindow window)
      : file_(file.string()), level_(level), world_(world), hazards_(hazards), window_(window) {}

  std::vector<std::string> run() {
    checkRequiredObjects();
    // Every check below works in wall cells and would follow a null walls_, so the problems found
    // up to here are all that can be told.
    if (!walls_) return problems_;
    checkSize();
    // Has to come before the first question about open cells, or a gate that slides away by itself
    // would still block its doorway.
    openDoorsThatOpenThemselves();
    checkReachability();
    checkPointsOnOpenCells();
    checkPursuers();
    checkRespawnsSafe();
    checkGrids();
    checkTags();
    checkUnlockTrigger();
    return problems_;
  }

  /// Whether an exit of the level can be reached by a player who never dashes.
  std::optional<bool> exitReachableWithoutDash() {
    // Called for the walls, the start and the moves it finds; the problems it notes are not
    // reported on this path. No walls or no player gives nullopt, which the caller tells apart
    // from an exit that cannot be reached.
    checkRequiredObjects();
    if (!walls_ || !start_) return std::nullopt;
    openDoorsThatOpenThemselves();
    moves_.dash = false;
    CellSet reached = reachFromStart();
    bool any = false;
    for (auto* exit : allOf<nextLevel>(world_)) any |= reached.count(cellOf(exit->gameObject().position().xy())) > 0;
    for (auto* exit : allOf<Victory>(world_)) any |= reached.count(cellOf(exit->gameObject().position().xy())) > 0;
    return any;
  }

 private:
  void problem(std::string_view object, std::string_view what) {
    // Problems that belong to no single object are filed under the name "(scene)".
    problems_.push_back(file_ + ": object '" + std::string(object) + "': " + std::string(what));
  }

  template <class T>
  T* needComponent(const char* objectName, const char* kind) {
    // A missing object and a missing component are reported differently, and both return null, so
    // callers can simply put their further checks inside an if.
    zt::GameObject* o = world_.find(objectName);
    if (!o) {
      problem(objectName, "missing");
      return nullptr;
    }
    T* c = o->get<T>();
    if (!c) problem(objectName, std::string("has no ") + kind);
    return c;
  }

  // ---- the objects the story relies on ------------------------------------------------------

  void checkRequiredObjects() {
    if (auto* gm = needComponent<GameManagerStoryMode>("Game Manager", "GameManagerStoryMode")) {
      // Stays unset when the manager is missing, and the later respawn checks are then skipped.
      respawn_ = zt::Vec2(gm->respawnX, gm->respawnY);
      if (!near(*respawn_, kStart)) problem("Game Manager", "respawn point is not (-0.479, 0.461)");
    }
    if (auto* ui = needComponent<GameGUINavigationStory>("UI Manager", "GameGUINavigationStory")) {
      const std::pair<const char*, bool> screens[] = {{"ReadyCanvas", bool(ui->ReadyCanvas)},
                                                      {"PauseCanvas", bool(ui->PauseCanvas)},
                                                      {"QuitCanvas", bool(ui->QuitCanvas)},
                                                      {"GameOverCanvas", bool(ui->GameOverCanvas)}};
      for (auto [name, set] : screens)
        if (!set) problem("UI Manager", std::string(name) + " is not set");
    }
    if (auto* player = needComponent<PlayerControllerStoryMode>("veziv", "PlayerControllerStoryMode")) {
      zt::GameObject& o = player->gameObject();
      start_ = o.position().xy();
      if (!near(*start_, kStart)) problem("veziv", "does not start on (-0.479, 0.461)");
      if (player->dashDistance != 3) problem("veziv", "dashDistance is not 3");
      if (player->dashCooldown < 0.5f || player->dashCooldown > 1.5f)
        problem("veziv", "dashCooldown is not about a second");
      if (!player->joystick) problem("veziv", "has no movement stick");
      if (!player->button) problem("veziv", "has no dash stick");
      if (!player->dashEffect) problem("veziv", "has no dash effect");
      if (player->points.pointSprites.size() != 4) problem("veziv", "needs four score pop-up templates");
      if (!o.get<zt::Rigidbody2D>() || !o.get<zt::Collider2D>()) problem("veziv", "needs a body and a collider");
      // The moves are taken from the level as found, even when a value was just reported, so
      // reachability is judged with the player this level really has.
      moves_.dashSpeed = player->dashSpeed;
      // The reach is one less than the whole part of the distance: the expected 3 gives 2.
      moves_.dashReach = player->dashDistance >= 1 ? static_cast<int>(std::floor(player->dashDistance)) - 1 : 1;
      // The cooldown counts down one step a tick and must reach 0 before the next request.
      moves_.dashCooldownTicks = static_cast<int>(std::ceil(player->dashCooldown * 60.0f - 1e-3f)) + 1;
    }
    checkCamera();
    checkHud();
    for (auto* map : allOf<zt::Tilemap>(world_))
      if (map->gameObject().get<zt::TilemapCollider2D>()) {
        // The first layer with a collider wins, as in HazardTimeline::record. Both must settle on
        // the same one, because hazard queries are made with this layer's cell coordinates.
        walls_ = map;
        break;
      }
    if (!walls_) problem("(scene)", "has no wall layer (a Tilemap with a TilemapCollider2D)");
  }

  void checkCamera() {
    for (auto* follow : allOf<CameraFollow>(world_)) {
      if (!follow->gameObject().get<zt::Camera>()) problem(follow->gameObject().name(), "follows without a Camera");
      if (!follow->player || follow->player->name() != "veziv")
        problem(follow->gameObject().name(), "does not follow veziv");
      // Only the first follower is judged; the message below is reached when there is none at all.
      return;
    }
    problem("(scene)", "has no camera with CameraFollow");
  }

  void checkHud() {
    auto huds = allOf<UIScriptStoryMode>(world_);
    if (huds.empty()) {
      problem("(scene)", "has no HUD with UIScriptStoryMode");
      return;
    }
    zt::GameObject& hud = huds.front()->gameObject();
    size_t icons = 0;
    // Each set reference adds 1 and an empty slot adds 0, so a list of three slots with one unset
    // counts as two.
    for (auto& icon : huds.front()->lives) icons += bool(icon);
    if (icons != 3) problem(hud.name(), "needs three life icons");
    if (allOf<DashIndicator>(world_).empty()) problem(hud.name(), "has no dash-ready indicator");
    zt::GameObject* name = hud.findChild("LevelName");
    zt::Text* text = name ? name->get<zt::Text>() : nullptr;
    if (!text || text->text().empty()) problem(hud.name(), "has no LevelName text");
  }

  void checkSize() {
    if (walls_->width() < kMinWidth || walls_->height() < kMinHeight)
      problem(walls_->gameObject().name(), "is " + std::to_string(walls_->width()) + " x " +
                                               std::to_string(walls_->height()) + " tiles, less than 40 x 30");
  }

  // ---- open cells and reachability ----------------------------------------------------------

  Cell cellOf(zt::Vec2 p) const { return walls_->worldToCell(p); }

  bool onGrid(Cell c) const { return c.x >= 0 && c.y >= 0 && c.x < walls_->width() && c.y < walls_->height(); }

  // A cell is blocked by a wall tile or by a collider the player's line casts see.
  bool blockedByCollider(Cell cell) const {
    zt::Vec2 centre = walls_->cellCenter(cell);
    bool blocked = false;
    forEachObject(world_, [&](zt::GameObject& o) {
      // The player's own collider would otherwise close the cell it starts on. The visit cannot be
      // stopped early, so once `blocked` is set the remaining objects are passed over here.
      if (blocked || !o.activeInHierarchy() || o.name() == "veziv") return;
      for (auto* c : o.getAll<zt::Collider2D>()) {
        // Wall tiles are left to hasTile in open(), hence no TilemapCollider2D here. For the
        // others a cell counts as blocked when its centre is covered, so a collider that merely
        // overlaps the rim leaves it open.
        if (!c->enabled() || c->layer == zt::kIgnoreLineCasts || dynamic_cast<zt::TilemapCollider2D*>(c)) continue;
        if (covers(*c, centre)) blocked = true;
      }
    });
    return blocked;
  }

  // The edge counts as covered, and a collider that is neither a box nor a circle covers nothing.
  static bool covers(const zt::Collider2D& c, zt::Vec2 point) {
    zt::Vec2 centre = c.gameObject().position().xy() + c.offset;
    if (auto* box = dynamic_cast<const zt::BoxCollider2D*>(&c)) {
      zt::Vec2 d = point - centre;
      return std::fabs(d.x) <= box->size.x / 2 && std::fabs(d.y) <= box->size.y / 2;
    }
    if (auto* circle = dynamic_cast<const zt::CircleCollider2D*>(&c))
      return zt::Vec2::distance(point, centre) <= circle->radius;
    return false;
  }

  // The grid test comes first so that hasTile is asked about cells of the layer only, and the
  // collider test last because it walks the whole world.
  bool open(Cell c) const { return onGrid(c) && !walls_->hasTile(c) && !blockedByCollider(c); }

  // A gate slides to its marker by itself once the level runs: count it there.
  void openDoorsThatOpenThemselves() {
    // Local positions are copied, so the part lands where the marker stands relative to its
    // parent. A gate lacking either of them stays where it is.
    for (auto* gate : allOf<Gatemove>(world_))
      if (gate->part() && gate->farEnd()) gate->part()->setLocalPosition(gate->farEnd()->localPosition());
  }

  // The cells the player can reach from the start: walked where nothing deadly ever comes, crossed
  // frame by frame where blades, rocks, patrols and spikes keep their rhythm (TimedReach).
  CellSet reachOnce() const {
    // Built afresh on each call, because doors moved since the last one change which cells are
    // open. Needs start_ to be set, which the callers check first.
    ReachGrid grid;
    grid.width = walls_->width();
    grid.height = walls_->height();
    grid.start = cellOf(*start_);
    grid.open.resize(static_cast<size_t>(grid.width) * grid.height);
    grid.centres.resize(grid.open.size());
    for (int y = 0; y < grid.height; ++y)
      for (int x = 0; x < grid.width; ++x) {
        // Cells are numbered row by row, the same way HazardTimeline numbers its own. The loop
        // after the search turns this around: with a width of 40, number 85 is cell (5, 2).
        size_t i = static_cast<size_t>(x + y * grid.width);
        grid.open[i] = open({x, y});
        grid.centres[i] = walls_->cellCenter({x, y});
      }
    std::vector<bool> cells = reachableCells(grid, hazards_, moves_, window_);
    CellSet reached;
    for (int i = 0; i < static_cast<int>(cells.size()); ++i)
      if (cells[static_cast<size_t>(i)]) reached.insert({i % grid.width, i / grid.width});
    return reached;
  }

  // The level's own triggers open its doors: each relocating trigger that can be reached moves
  // its parts, and the way is found again until no more open.
  CellSet reachFromStart() {
    // Each trigger fires once, so the loop must end: every further round needs at least one
    // trigger that had not fired yet.
    std::set<const Opengate*> fired;
    CellSet reached = reachOnce();
    for (bool more = true; more;) {
      more = false;
      for (auto* gate : allOf<Opengate>(world_)) {
        if (fired.count(gate) || !reached.count(cellOf(gate->gameObject().position().xy()))) continue;
        auto p = gate->placements();
        // Slots 0 and 2 hold the parts and slots 1 and 3 the places they go to. Either pair may be
        // incomplete and is then passed over.
        if (p[0] && p[1]) p[0]->setPosition(p[1]->position());
        if (p[2] && p[3]) p[2]->setPosition(p[3]->position());
        fired.insert(gate);
        more = true;
      }
      // A newly opened door may lead to the next trigger, so the search is repeated. The result
      // replaces the old set instead of being merged with it, so a part that comes to rest across
      // a passage closes the cells behind it.
      if (more) reached = reachOnce();
    }
    return reached;
  }

  void checkReachability() {
    if (!start_) return;
    if (!open(cellOf(*start_))) problem("veziv", "starts on a closed cell");
    if (respawn_ && !open(cellOf(*respawn_))) problem("Game Manager", "respawn point is on a closed cell");
    // This leaves the triggered doors open in the world, so the checks for open cells that run
    // later see them that way too.
    CellSet reached = reachFromStart();
    auto mustReach = [&](zt::GameObject& o, const char* what) {
      if (!reached.count(cellOf(o.position().xy())))
        problem(o.name(), std::string(what) + " cannot be reached from the start");
    };
    for (auto* cp : allOf<CP>(world_)) {
      mustReach(cp->gameObject(), "checkpoint");
      if (!cp->marker())
        problem(cp->gameObject().name(), "checkpoint has no respawn marker");
      else if (!reached.count(cellOf(cp->marker()->position().xy())))
        problem(cp->gameObject().name(), "respawn marker is not on a reachable open cell");
    }
    forEachObject(world_, [&](zt::GameObject& o) {
      for (auto& c : o.components()) {
        std::string_view kind = c->kind();
        if (kind == "CPlamp") mustReach(o, "lamp");
        // The pattern is "Level", one character and "Unlocker", 5 + 1 + 8 = 14 characters, as in
        // "Level2Unlocker". Matching the kind by name covers the unlockers of all levels without
        // listing their classes.
        if (kind.size() == 14 && kind.substr(0, 5) == "Level" && kind.substr(6) == "Unlocker")
          mustReach(o, "unlock trigger");
      }
    });
    for (auto* exit : allOf<nextLevel>(world_)) mustReach(exit->gameObject(), "exit");
    for (auto* exit : allOf<Victory>(world_)) mustReach(exit->gameObject(), "exit");
    if (allOf<CP>(world_).empty()) problem("(scene)", "has no checkpoint");
    for (auto* cp : allOf<CP>(world_))
      if (cp->gameObject().getInChildren<CPlamp>().empty())
        problem(cp->gameObject().name(), "checkpoint has no CPlamp");
    // A file whose name gives no level number has level 0 and is treated like a level before the
    // last, so it needs a nextLevel exit.
    bool lastLevel = level_ == kLevels;
    if (lastLevel && allOf<Victory>(world_).empty()) problem("(scene)", "has no Victory exit");
    if (!lastLevel && allOf<nextLevel>(world_).empty()) problem("(scene)", "has no nextLevel exit");
  }

  void mustBeOpen(const std::string& object, zt::Vec2 p, const std::string& what) {
    // Asks for an open cell, not a reachable one: rocks, traps and pursuers may live where the
    // player cannot go.
    if (!open(cellOf(p))) problem(object, what + " is not on an open cell");
  }

  void checkPointsOnOpenCells() {
    for (auto* rock : allOf<Move>(world_))
      mustBeOpen(rock->gameObject().name(), rock->gameObject().position().xy(), "sliding object's start");
    for (auto* trap : allOf<trapmovement>(world_)) {
      zt::GameObject* part = trap->part();
      zt::GameObject* end = trap->farEnd();
      if (!part || !end) {
        problem(trap->gameObject().name(), "trap needs a child and a far-end marker");
        continue;
      }
      // A jaw may rest in the wall it slams out of, but a trap must swing out into the level.
      zt::Vec3 base = part->parent() ? part->parent()->position() : zt::Vec3();
      // The marker's local position is added to the place of the part's parent, or to the origin
      // when it has none, to get the point in world units that cellOf expects.
      mustBeOpen(trap->gameObject().name(), (base + end->localPosition()).xy(), "trap's far end");
    }
  }

  void checkPursuers() {
    for (auto* patrol : allOf<PatrolMover>(world_))
      for (size_t k = 0; k < patrol->moveSpots.size(); ++k) {
        if (zt::GameObject* spot = patrol->moveSpots[k].get())
          mustBeOpen(patrol->gameObject().name(), spot->position().xy(), "patrol point " + std::to_string(k));
        else
          problem(patrol->gameObject().name(), "patrol point " + std::to_string(k) + " is not set");
      }
    // The stored start point is tested here, not the position the object has in the scene.
    for (auto* ghost : allOf<BigGormMove>(world_))
      mustBeOpen(ghost->gameObject().name(), ghost->_startPos.xy(), "start point");
    for (auto* hunter : allOf<AIMovement>(world_)) {
      const std::string& name = hunter->gameObject().name();
      mustBeOpen(name, hunter->spawn.xy(), "spawn point");
      AStarPathfinding* search = AIMovement::pathfindingFor(hunter->gameObject());
      // Null when either the search or its grid is missing; both cases give the same message, and
      // the coverage check, which takes a reference, is skipped.
      AStarGrid* grid = search ? search->grid.get() : nullptr;
      if (!grid) {
        problem(name, "has no AStarPathfinding with a grid on itself or an ancestor");
        continue;
      }
      checkGridCovers(*grid, *hunter);
    }
  }

  // The grid must reach over the whole territory, or the hunter loses the player inside it.
  void checkGridCovers(const AStarGrid& grid, const AIMovement& hunter) {
    zt::Vec2 centre = grid.gameObject().position().xy();
    zt::Vec2 half = grid.gridWorldSize * 0.5f;
    zt::Vec2 spawn = hunter.spawn.xy();
    float r = hunter.aggroRange;
    // A circle lies within an upright rectangle exactly when the square around it does, so four
    // comparisons are enough. On a 20 x 20 grid centred on the origin, a spawn at (4, 0) with
    // range 6 reaches x = 10 and fits, while range 7 reaches 11 and does not. The 0.001 absorbs
    // rounding.
    bool inside = spawn.x - r >= centre.x - half.x - 1e-3f && spawn.x + r <= centre.x + half.x + 1e-3f &&
                  spawn.y - r >= centre.y - half.y - 1e-3f && spawn.y + r <= centre.y + half.y + 1e-3f;
    if (!inside)
      problem(hunter.gameObject().name(), "territory reaches past its A* grid '" + grid.gameObject().name() + "'");
  }

  // Coming back to life must be safe: nothing deadly reaches a respawn point, and no hunter's
  // territory holds one (a hunter would be waiting there).
  void checkRespawnsSafe() {
    auto mustBeSafe = [&](const std::string& object, zt::Vec2 p, const char* what) {
      // Two sources are needed because the recording leaves hunters out: it answers for things
      // with their own rhythm, over the whole cell and all recorded frames, and the territories
      // below answer for the hunters. A point exactly on a territory's border counts as inside.
      if (hazards_.everDangerous(cellOf(p))) problem(object, std::string(what) + " lies where something deadly passes");
      for (auto* hunter : allOf<AIMovement>(world_))
        if (zt::Vec2::distance(p, hunter->spawn.xy()) <= hunter->aggroRange)
          problem(object, std::string(what) + " lies in the territory of '" + hunter->gameObject().name() + "'");
    };
    if (respawn_) mustBeSafe("Game Manager", *respawn_, "respawn point");
    for (auto* cp : allOf<CP>(world_))
      if (cp->marker()) mustBeSafe(cp->gameObject().name(), cp->marker()->position().xy(), "respawn marker");
  }

  // A grid agrees with the walls when it samples the wall layer itself, one node per wall cell.
  void checkGrids() {
    for (auto* grid : allOf<AStarGrid>(world_)) {
      const std::string& name = grid->gameObject().name();
      // Compares identity, so a different Tilemap with the same tiles is reported as well.
      if (grid->collidableMap.get() != walls_) {
        problem(name, "A* grid does not read the wall layer");
        continue;
      }
      float size = walls_->cellSize;
      zt::Vec2 corner = grid->gameObject().position().xy() - grid->gridWorldSize * 0.5f;
      // The grid's lower corner counted in wall cells from the wall layer's own corner. With cells
      // of 1, a grid corner at -10 and a layer corner at -20 give 10, which lines up; -9.5 gives
      // 10.5, which falls in the middle of a cell. Whole widths and heights then put the far edges
      // on cell lines too.
      zt::Vec2 cells = (corner - walls_->gameObject().position().xy() - walls_->origin) / size;
      auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
      if (grid->resolution != size || !whole(cells.x) || !whole(cells.y) || !whole(grid->gridWorldSize.x / size) ||
          !whole(grid->gridWorldSize.y / size))
        problem(name, "A* grid cells do not lie on the wall layer's cells");
    }
  }

  void checkTags() {
    for (auto* trap : allOf<trapmovement>(world_))
      if (trap->gameObject().tag() != "Trap")
        problem(trap->gameObject().name(), "moves a trap but is not tagged \"Trap\"");
    // The death sequence stops the swing of what is tagged "Trap"; the tag says nothing elsewhere.
    forEachObject(world_, [&](zt::GameObject& o) {
      if (o.tag() == "Trap" && !o.get<trapmovement>())
        problem(o.name(), "is tagged \"Trap\" but has no trapmovement");
    });
    forEachObject(world_, [&](zt::GameObject& o) {
      for (auto& c : o.components()) {
        std::string_view kind = c->kind();
        bool pursuer = kind == "Patrol" || kind == "patrolBigGorm" || kind == "BabyGormMove" || kind == "AIMovement" ||
                       kind == "BigGormMove";
        if (pursuer && o.tag() != "Enemy") {
          problem(o.name(), "is a pursuer but is not tagged \"Enemy\"");
          // Leaves this object only, so one that carries several pursuer components is reported
          // once, and the visit goes on with the next.
          return;
        }
      }
    });
  }

  void checkUnlockTrigger() {
    // The last level has nothing to unlock, and a file without a level number has no known
    // successor.
    if (level_ < 1 || level_ >= kLevels) return;
    // Level 2, for example, must carry a "Level3Unlocker".
    std::string wanted = "Level" + std::to_string(level_ + 1) + "Unlocker";
    bool found = false;
    forEachObject(world_, [&](zt::GameObject& o) {
      for (auto& c : o.components()) {
        std::string_view kind = c->kind();
        // A wrong unlocker is reported even when the right one is present as well. Character 5 of
        // its kind is the level number shown in the message.
        if (kind == wanted)
          found = true;
        else if (kind.size() == 14 && kind.substr(0, 5) == "Level" && kind.substr(6) == "Unlocker")
          problem(o.name(), "unlocks level " + std::string(1, kind[5]) + ", not the next one");
      }
    });
    if (!found) problem("(scene)", "has no " + wanted);
  }

  std::string file_;
  int level_;
  zt::World& world_;
  // Borrowed like the world, so both must outlive the Checker; the callers create it inside the
  // callback that receives them.
  const HazardTimeline& hazards_;
  ReachWindow window_;
  PlayerMoves moves_;
  std::vector<std::string> problems_;
  zt::Tilemap* walls_ = nullptr;
  std::optional<zt::Vec2> start_;
  std::optional<zt::Vec2> respawn_;
};

}  // namespace

int levelNumberOf(const fs::path& levelFile) {
  // One digit from 1 to 6 has to be followed by the end or by a non-digit. "level3" and
  // "level3-test" give 3, while "level12" and "level7" do not match and give 0.
  static const std::regex name(R"(^level([1-6])(\D.*)?$)");
  std::smatch m;
  std::string stem = levelFile.stem().string();
  return std::regex_match(stem, m, name) ? std::stoi(m[1]) : 0;
}

namespace {

// Builds the level as written (no hook runs, so what is checked is the scene as written) beside a
// recording of it played, and hands both to `use`. Returns the load's error lines instead when the
// level cannot be built or played.
std::vector<std::string> withLevel(const fs::path& levelFile, const fs::path& assetDir, int frames,
                                   const std::function<std::vector<std::string>(zt::World&, const HazardTimeline&)>& use) {
  std::string error;
  auto text = zt::readTextFile(levelFile, error);
  if (!text) return {error};
  // Takes the log outputs away while the engines run and keeps the previous ones for putting back
  // at the end. The block below closes first, so the second engine is already gone when logging
  // returns.
  auto sinks = zt::setLogSinks({});
  std::vector<std::string> lines;
  {
    // The recording uses an engine of its own that ends inside record(), so the two engines do not
    // exist side by side and playing the level cannot disturb the world that gets checked.
    std::optional<HazardTimeline> hazards =
        HazardTimeline::record(*text, levelFile.string(), assetDir, frames, error);
    ScratchDataDir dataDir;
    if (hazards) {
      zt::EngineOptions options;
      options.assetDir = assetDir;
      options.dataDir = dataDir.path();
      zt::Engine engine(options, registerGameComponents);
      std::vector<zt::GameObject*> roots;
      if (engine.loader().buildSceneFromText(*text, levelFile.string(), roots, error))
        lines = use(engine.world(), *hazards);
      else
        lines.push_back(error);
    } else {
      lines.push_back(error);
    }
  }
  zt::setLogSinks(std::move(sinks));
  return lines;
}

}  // namespace

std::vector<std::string> checkLevel(const fs::path& levelFile, const fs::path& assetDir, const ReachWindow& window) {
  // The recording is longer than the window by a fixed number of frames, because deadlyAt treats
  // frames past its end as harmless and would let a late crossing through.
  return withLevel(levelFile, assetDir, window.last + kRecordedPastTheWindow,
                   [&](zt::World& world, const HazardTimeline& hazards) {
                     return Checker(levelFile, levelNumberOf(levelFile), world, hazards, window).run();
                   });
}

std::vector<std::string> checkWithoutDash(const fs::path& levelFile, const fs::path& assetDir,
                                          const ReachWindow& window) {
  return withLevel(levelFile, assetDir, window.last + kRecordedPastTheWindow, [&](zt::World& world,
                                                                                  const HazardTimeline& hazards) {
    // Three outcomes become lines: no answer and an unreachable exit each give one message, and a
    // reachable exit gives an empty list, the same sign of success as in checkLevel.
    std::optional<bool> reachable =
        Checker(levelFile, levelNumberOf(levelFile), world, hazards, window).exitReachableWithoutDash();
    if (!reachable) return std::vector<std::string>{levelFile.string() + ": cannot be checked (no wall layer or no player)"};
    if (*reachable) return std::vector<std::string>{};
    return std::vector<std::string>{levelFile.string() + ": the exit cannot be reached without dashing"};
  });
}

}  // namespace level_check
