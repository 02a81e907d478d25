// The browser build writes the same level files as the desktop build: for a handful of generated
// levels and seeds, the game scene of each build (tarvelle-sim run, the browser build's under
// node on the real file system) generates and stores the level, and the two files must be the
// same bytes. The plain generator's output is compared too.
//
//   node level-files-test.mjs --desktop-sim build/debug/bin/tarvelle-sim --web-sim build/web/bin/tarvelle-sim.js
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const options = {};
for (let i = 2; i < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, "")] = resolve(process.argv[i + 1]);
}
if (!options["desktop-sim"] || !options["web-sim"]) {
  console.error("Usage: node level-files-test.mjs --desktop-sim PATH --web-sim PATH.js");
  process.exit(2);
}

// Every layout, size and player count the generator draws is met somewhere in these levels.
const cases = [
  { level: 51, seed: 1 }, { level: 57, seed: 4 }, { level: 64, seed: 9 }, { level: 88, seed: 2 },
  { level: 120, seed: 31 }, { level: 333, seed: 5 }, { level: 1000, seed: 77 },
];

function desktop(args) {
  return execFileSync(options["desktop-sim"], args, { stdio: ["ignore", "pipe", "pipe"] });
}

function web(args) {
  return execFileSync(process.execPath, ["--no-experimental-fetch", options["web-sim"], ...args],
    { stdio: ["ignore", "pipe", "pipe"] });
}

let passed = 0;
let failed = 0;
const work = mkdtempSync(join(tmpdir(), "tarvelle-level-files-"));
try {
  for (const { level, seed } of cases) {
    const scenario = join(work, `level-${level}.json`);
    writeFileSync(scenario, JSON.stringify({ level, seed, unlocked: level, until: { gameSeconds: 0.25 } }));
    const files = {};
    for (const [name, run] of [["desktop", desktop], ["web", web]]) {
      const data = join(work, `${name}-${level}`);
      run(["run", scenario, "--data-dir", data]);
      files[name] = readFileSync(join(data, "Levels", `level_${level}.json`));
    }
    const stored = files.desktop.equals(files.web);
    const generated = desktop(["generate", "--level", `${level}`, "--seed", `${seed}`])
      .equals(web(["generate", "--level", `${level}`, "--seed", `${seed}`]));
    const ok = stored && generated && files.desktop.length > 0;
    console.log(`${ok ? "PASS" : "FAIL"} level ${level}, seed ${seed}: stored file ${stored ? "the same" : "DIFFERS"}` +
      ` (${files.desktop.length} bytes), generator output ${generated ? "the same" : "DIFFERS"}`);
    ok ? passed++ : failed++;
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
console.log(`level files: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
