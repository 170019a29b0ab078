"""A small client for zantor's lock-step mode (docs/bots.md), shared by the example bots.

`Game` runs `zantor --headless --lockstep` as a child process: send input lines, step, read the
frame records back. `Level` reads a scene file the way the game lays it out: its objects with their
world positions, and its wall layer as cells.
"""
import json
import subprocess
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
DIRECTIONS = {"right": (1, 0), "left": (-1, 0), "up": (0, 1), "down": (0, -1)}


class Game:
    """One game under a bot's control. Every record is a dict; log lines are kept in `logs`."""

    def __init__(self, binary, scene, args=()):
        command = [str(binary), "--headless", "--lockstep", "--scene", scene, *args]
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.logs = []
        self.axes = {"Horizontal": 0, "Vertical": 0}
        self.pending = []

    def steer(self, direction):
        """Holds the keyboard axes for `direction` (a key of DIRECTIONS, or None to let go)."""
        x, y = DIRECTIONS[direction] if direction else (0, 0)
        for axis, value in (("Horizontal", x), ("Vertical", y)):
            if self.axes[axis] != value:
                self.axes[axis] = value
                self.pending.append(f"axis {axis} {value}")

    def step(self, frames=1):
        """Runs `frames` frames with the input given so far; returns the last one's record."""
        self.proc.stdin.write("".join(line + "\n" for line in self.pending + [f"step {frames}"]))
        self.proc.stdin.flush()
        self.pending = []
        record = None
        while frames > 0:
            line = self.proc.stdout.readline()
            if not line:
                raise EOFError("the game ended")
            record = json.loads(line)
            if "error" in record:
                raise ValueError("the game refused a line: " + record["error"])
            if "log" in record:
                self.logs.append(record["log"])
            else:
                frames -= 1
        return record

    def quit(self):
        """Ends the run; returns the game's exit code."""
        self.proc.stdin.write("quit\n")
        self.proc.stdin.close()
        self.proc.stdout.read()
        return self.proc.wait()


def actors(record):
    """The frame's actors by name: {"chomper": {"x": 15, "y": 11}, "blinky": {..., "state": "Chase"}}."""
    return {a["name"]: a for a in record.get("actors", [])}


class Level:
    """A scene file: its objects (templates expanded) and its wall layer."""

    def __init__(self, scene, assets=REPO / "assets"):
        self.assets = Path(assets)
        self.objects = []
        self._add(json.loads((self.assets / "scenes" / f"{scene}.json").read_text())["objects"], (0, 0), "")
        walls = next(o for o in self.objects if {"Tilemap", "TilemapCollider2D"} <= o["types"].keys())
        layer = walls["types"]["Tilemap"]
        self.origin = (walls["x"] + layer.get("origin", [0, 0])[0], walls["y"] + layer.get("origin", [0, 0])[1])
        self.size = layer.get("cellSize", 1)
        rows = layer["rows"]
        self.open = {(col, len(rows) - 1 - r) for r, row in enumerate(rows)
                     for col, c in enumerate(row) if c not in layer.get("tiles", "0")}

    def _add(self, entries, parent, parent_path):
        for entry in entries:
            if "template" in entry:
                template = json.loads((self.assets / "templates" / f"{entry['template']}.json").read_text())
                entry = {**template, **{k: v for k, v in entry.items() if k != "template"}}
            x, y = (parent[0] + entry.get("position", [0, 0])[0], parent[1] + entry.get("position", [0, 0])[1])
            types = {c["type"]: c for c in entry.get("components", [])}
            path = parent_path + entry.get("name", "")
            self.objects.append({"name": entry.get("name", ""), "path": path, "x": x, "y": y, "types": types,
                                 "entry": entry})
            self._add(entry.get("children", []), (x, y), path + "/")

    def find(self, path):
        """The object at a path such as "Checkpoint 1/Marker" (a scene reference without its "@")."""
        return next(o for o in self.objects if o["path"] == path)

    def having(self, *types):
        """The objects that carry any of the component types."""
        return [o for o in self.objects if any(t in o["types"] for t in types)]

    def cell(self, x, y):
        """The cell (column, row from the bottom) that holds the world point."""
        return (int((x - self.origin[0]) // self.size), int((y - self.origin[1]) // self.size))

    def centre(self, cell):
        """The world point at the centre of a cell."""
        return (self.origin[0] + (cell[0] + 0.5) * self.size, self.origin[1] + (cell[1] + 0.5) * self.size)

    def neighbours(self, cell):
        """The open cells next to `cell`, with the direction that leads to each."""
        for name, (dx, dy) in DIRECTIONS.items():
            if (cell[0] + dx, cell[1] + dy) in self.open:
                yield name, (cell[0] + dx, cell[1] + dy)

    def distances(self, start, blocked=()):
        """Steps from `start` to every open cell reachable without entering `blocked` cells."""
        seen, frontier = {start: 0}, [start]
        while frontier:
            later = []
            for c in frontier:
                for _, n in self.neighbours(c):
                    if n not in seen and n not in blocked:
                        seen[n] = seen[c] + 1
                        later.append(n)
            frontier = later
        return seen
