#!/usr/bin/env python3
"""Clears the classic maze through zantor's lock-step mode (docs/bots.md).

The maze, the pellets and the speeds come from the game's own scene file. On every tile's centre
the bot weighs its ways on: a tile is safe when the player gets there well before any dangerous
ghost can, and the bot takes the way whose safe stretch is roomy and nearest to a pellet. Ghosts
waiting in their house are no danger, nor frightened ones ("Run") until their fright nears its end.

    python3 tools/bots/classic_bot.py --game build/zantor -- --seed 1 --record bot.txt
"""
import argparse
import math
import sys

from lockstep import DIRECTIONS, REPO, Game, Level, actors

GHOSTS = ("blinky", "pinky", "inky", "clyde")
MARGIN = 12  # ticks a ghost must arrive after the player for a tile to count as safe
ROOM = 10  # safe tiles a way needs ahead of it not to be a trap


def tile_ticks(speed):
    """Ticks one tile takes at `speed` per tick: the moving ticks and the tick that chooses."""
    return math.ceil(1 / speed) + 1


def pellet_cells(level, kind):
    """The cells whose grid character places template `kind` ("chompdot", "energizer")."""
    cells = set()
    for o in level.objects:
        grid = o["entry"].get("grid", {})
        for j, row in enumerate(grid.get("rows", [])):
            for i, c in enumerate(row):
                if grid["cells"].get(c) == kind:
                    cells.add(level.cell(o["x"] + grid["origin"][0] + i * grid["step"][0],
                                         o["y"] + grid["origin"][1] + j * grid["step"][1]))
    return cells


def dangerous(ghost, frame, calm_at):
    """Whether a ghost can cost a life: not while it waits in its house, nor while it is frightened
    ("Run"), keeping clear from a second before its fright ends."""
    return ghost.get("state") not in ("Wait", "Run") or ghost["state"] == "Run" and frame > calm_at - 60


def ghost_ticks(level, cast, before, frame, calm_at, ticks):
    """The earliest tick at which a dangerous ghost can be on each cell."""
    earliest = {}
    for name in GHOSTS:
        g = cast.get(name)
        if not g or not dangerous(g, frame, calm_at):
            continue
        x, y = g["x"], g["y"]
        start = min(level.open, key=lambda c: (level.centre(c)[0] - x) ** 2 + (level.centre(c)[1] - y) ** 2)
        # A moving ghost never turns back: the cell behind it is not on its way.
        b = before.get(name, g)
        back = (start[0] + (b["x"] > x) - (b["x"] < x), start[1] + (b["y"] > y) - (b["y"] < y))
        for cell, steps in level.distances(start, blocked={back} - {start}).items():
            earliest[cell] = min(earliest.get(cell, 1e9), steps * ticks)
    return earliest


def choose(level, here, heading, pellets, energizers, danger, ticks):
    """The way on from `here`: roomy and safe first, then nearest to a pellet, then straight on.
    Energizers are kept for emergencies: when no way is roomy, the nearest one counts first."""
    ways = [way(level, here, first, pellets, energizers, danger, ticks) + (name,)
            for name, first in level.neighbours(here)]
    if not ways:
        return None
    if max(w[0] for w in ways) >= ROOM:
        return max(ways, key=lambda w: (w[0] >= ROOM, -w[1], w[0], w[3] == heading))[3]
    return max(ways, key=lambda w: (-w[2], w[0], w[3] == heading))[3]


def way(level, here, first, pellets, energizers, danger, ticks):
    """How many safe cells lie ahead of the step to `first`, and how far the nearest pellet and the
    nearest energizer among them are."""
    seen, frontier, room, nearest, energizer = {first: 1}, [first], 0, 999, 999
    if danger.get(first, 1e9) <= ticks + MARGIN:
        frontier = []
    while frontier:
        later = []
        for c in frontier:
            room += 1
            if c in pellets:
                nearest = min(nearest, seen[c])
            if c in energizers:
                energizer = min(energizer, seen[c])
            for _, n in level.neighbours(c):
                if n not in seen and n != here and danger.get(n, 1e9) > (seen[c] + 1) * ticks + MARGIN:
                    seen[n] = seen[c] + 1
                    later.append(n)
        frontier = later
    return room, nearest, energizer


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=REPO / "build" / "zantor", help="the zantor program")
    parser.add_argument("--assets", default=REPO / "assets", help="the game's asset directory")
    parser.add_argument("--max-frames", type=int, default=20000, help="give up after this many frames")
    parser.add_argument("args", nargs="*", help="more zantor options, after --")
    options = parser.parse_args()

    level = Level("game", options.assets)
    pellets, energizers = pellet_cells(level, "chompdot"), pellet_cells(level, "energizer")
    player_ticks = tile_ticks(level.having("PlayerController")[0]["types"]["PlayerController"]["speed"])
    ghost_tick = tile_ticks(level.having("GhostMove")[0]["types"]["GhostMove"]["speed"])
    fright = level.having("GameManager")[0]["types"]["GameManager"]["scareLength"] * 60
    calm_at, heading, before = -1, None, {}
    game = Game(options.game, "game", options.args)
    record = game.step()
    while record["frame"] < options.max_frames:
        frame, run, cast = record["frame"], record["run"], actors(record)
        if "Level 1 Loaded!" in game.logs:
            game.quit()
            print(f"cleared the maze in {frame + 1} frames, score {run['score']}, lives {run['lives']}")
            return 0
        if run["lives"] <= 0 or run["gameState"] == "Scores":
            break
        player = cast["chomper"]
        here = level.cell(player["x"], player["y"])
        if here in energizers:
            energizers.discard(here)
            calm_at = frame + fright
        pellets.discard(here)
        # The player chooses its next step on a tile's centre: that is when a request counts.
        if level.centre(here) == (player["x"], player["y"]):
            danger = ghost_ticks(level, cast, before, frame, calm_at, ghost_tick)
            heading = choose(level, here, heading, pellets, energizers, danger, player_ticks)
            game.steer(heading)
        before = cast
        record = game.step()
    game.quit()
    print(f"did not clear the maze: frame {record['frame']}, {len(pellets)} pellets left, lives {run['lives']}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
