#!/usr/bin/env python3
"""Plays a story level through zantor's lock-step mode (docs/bots.md): every checkpoint and the
key, then the exit.

The walls, the goals, the hazards and the patrols' rounds come from the level's scene file; where
the patrols are comes from each frame's trace record. On every tile's centre the bot takes the
next step of the shortest way to the nearest goal left, unless a hazard would touch the player on
that tile or the next; then it steps aside or back and tries again from there.

    python3 tools/bots/story_bot.py --game build/zantor -- --seed 1 --record level1.txt
"""
import argparse
import math
import sys

from lockstep import REPO, Game, Level, actors

MARGIN = 0.15  # units of clearance kept between the player's collider and a hazard's
HORIZON = 24  # ticks looked ahead: the step about to be chosen and the one after it
REACHED = 0.2  # a patrol turns to its next point this near to the one it walks to


def radius(obj):
    """How far the object's collider reaches from its centre."""
    types = obj["types"]
    if "CircleCollider2D" in types:
        return types["CircleCollider2D"].get("radius", 0.5)
    w, h = types.get("BoxCollider2D", {}).get("size", [1, 1])
    return math.hypot(w, h) / 2


def hazard(level, obj, reach):
    """A deadly object: how near it may come, and the round it walks (points, speed per tick)."""
    h = {"name": obj["name"], "x": obj["x"], "y": obj["y"], "reach": reach, "round": [], "speed": 0}
    for mover, back in (("Patrol", False), ("patrolBigGorm", True)):
        if mover in obj["types"]:
            points = [(o["x"], o["y"]) for o in (level.find(r[1:]) for r in obj["types"][mover]["moveSpots"])]
            h["round"] = points + (points[-2:0:-1] if back else [])
            h["speed"] = obj["types"][mover]["speed"] / 60
    return h


def future(h, now, before):
    """Where the hazard will be in each tick of the horizon, walking on along its round."""
    (x, y), (vx, vy), rnd = now, (now[0] - before[0], now[1] - before[1]), h["round"]
    if not rnd or not h["speed"] or (vx, vy) == (0, 0):
        return [now] * HORIZON

    def along(i):  # how well "from point i - 1 to point i" matches the way it is going
        (ax, ay), (bx, by) = rnd[i - 1], rnd[i]
        return (vx * (bx - x) + vy * (by - y)) / (math.hypot(bx - x, by - y) + 1e-9) + (
            vx * (x - ax) + vy * (y - ay)) / (math.hypot(x - ax, y - ay) + 1e-9)

    k, points = max(range(len(rnd)), key=along), []
    for _ in range(HORIZON):
        points.append((x, y))
        if math.dist((x, y), rnd[k]) < REACHED:
            k = (k + 1) % len(rnd)
        d = math.dist((x, y), rnd[k])
        f = min(1, h["speed"] / d) if d else 0
        x, y = x + (rnd[k][0] - x) * f, y + (rnd[k][1] - y) * f
    return points


def clearance(level, path, speed, futures):
    """The least room left between the player walking `path` (cells) and any hazard."""
    points = [level.centre(c) for c in path]
    least = 1e9
    for t in range(HORIZON):
        # The first tick chooses the step; then a tile takes 1 / speed ticks and one to choose.
        walked, i = max(0.0, (t - 1) * speed), 0
        while i + 2 < len(points) and walked >= 1 + speed:
            walked, i = walked - 1 - speed, i + 1
        f = min(1.0, walked)
        px = points[i][0] + (points[i + 1][0] - points[i][0]) * f
        py = points[i][1] + (points[i + 1][1] - points[i][1]) * f
        for reach, where in futures:
            least = min(least, math.hypot(px - where[t][0], py - where[t][1]) - reach)
    return least


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=REPO / "build" / "zantor", help="the zantor program")
    parser.add_argument("--assets", default=REPO / "assets", help="the game's asset directory")
    parser.add_argument("--scene", default="level1", help="the story level to play")
    parser.add_argument("--max-frames", type=int, default=20000, help="give up after this many frames")
    parser.add_argument("args", nargs="*", help="more zantor options, after --")
    options = parser.parse_args()

    level = Level(options.scene, options.assets)
    player = level.having("PlayerControllerStoryMode")[0]
    speed = player["types"]["PlayerControllerStoryMode"]["speed"]
    hazards = [hazard(level, h, radius(h) + radius(player) + MARGIN) for h in level.having("BabyGormMove", "kill")]
    traps = {level.cell(h["x"], h["y"]) for h in hazards if not h["round"]}
    goals = [level.cell(o["x"], o["y"]) for o in level.objects if "CP" in o["types"]
             or any(t.startswith("Level") and t.endswith("Unlocker") for t in o["types"])]
    exits = [level.cell(o["x"], o["y"]) for o in level.having("nextLevel", "Victory")]

    game = Game(options.game, options.scene, options.args)
    record, before = game.step(), {}
    while record["frame"] < options.max_frames:
        run, cast = record.get("run", {}), actors(record)
        if record["scene"] != options.scene:
            game.quit()
            print(f"reached {record['scene']} in {record['frame'] + 1} frames, lives {run.get('lives')}")
            return 0
        if run.get("lives", 1) <= 0:
            break
        me = cast["veziv"]
        here = level.cell(me["x"], me["y"])
        goals = [g for g in goals if g != here]
        # The player chooses its next step on a tile's centre: that is when a request counts.
        if math.dist(level.centre(here), (me["x"], me["y"])) < 1e-3:
            now = {h["name"]: (cast[h["name"]]["x"], cast[h["name"]]["y"]) if h["name"] in cast
                   else (h["x"], h["y"]) for h in hazards}
            futures = [(h["reach"], future(h, now[h["name"]], before.get(h["name"], now[h["name"]])))
                       for h in hazards]
            mine = level.distances(here, traps)
            target = min(goals, key=lambda g: mine.get(g, 1e9)) if goals else exits[0]
            home = level.distances(target, traps)
            ways = []
            for name, n in level.neighbours(here):
                if n in traps:
                    continue
                after = min((m for _, m in level.neighbours(n) if m != here), key=lambda m: home.get(m, 1e9),
                            default=here)
                room = clearance(level, [here, n, after], speed, futures)
                ways.append((room > 0, -home.get(n, 1e9) if room > 0 else room, name))
            if ways:
                game.steer(max(ways)[2])
        before = {name: (a["x"], a["y"]) for name, a in cast.items()}
        record = game.step()
    game.quit()
    print(f"did not finish {options.scene}: frame {record['frame']}, goals left {len(goals)}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
