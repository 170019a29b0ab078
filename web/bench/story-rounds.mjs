// The story played round by round from the six levels' recorded solutions, as input-script lines:
// the menu's STORY and LEVEL 1, then each solution in turn, each level's exit loading the next and
// the last one's the menu. Shared by the benchmarks that play the story in the browser.
import fs from "node:fs";
import path from "node:path";

import { env } from "../tests/support/native.mjs";

/// The six solutions' lines, level 1 first.
export function levelSolutions() {
  return [1, 2, 3, 4, 5, 6].map((n) =>
    fs.readFileSync(path.join(env.source, "assets/solutions", `level${n}.txt`), "utf8").split("\n"));
}

/// One round of the story from frame `at`: { text, at } with the frame after the round.
export function storyRound(solutions, at) {
  let text = `${at} click Menu Canvas/Buttons/Story\n${at + 60} click Selector Canvas/Level Buttons/Level 1\n`;
  at += 61;
  for (const lines of solutions) {
    let quit = 0;
    for (const line of lines) {
      if (!line || line.startsWith("#")) continue;
      const space = line.indexOf(" ");
      const frame = Number(line.slice(0, space));
      const event = line.slice(space + 1);
      if (event === "quit") quit = frame;
      else text += `${at + frame} ${event}\n`;
    }
    at += quit;
  }
  return { text, at: at + 120 };
}
