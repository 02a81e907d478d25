// Replays across the two builds, with a real browser:
//   browser to desktop: level 1 is won in the page through touch drags, and the replay the page
//   stored verifies with the desktop build's `tarvelle-sim replay --verify`; Watch plays it in the
//   page with the replay bar (the match's own pause button hidden, the level's start screen gone
//   once the match runs) to its end, and the bar's exit leads back to the win panel;
//   desktop to browser: a match the desktop's tarvelle-sim records (random drags through the drag
//   input) verifies in the page (window.tarvelleVerifyReplay) and in the browser build's
//   tarvelle-sim under node, and a damaged copy is refused there.
// Screenshots of the replay playing go to the shots folder.
//
//   node replay-test.mjs --desktop-sim build/debug/bin/tarvelle-sim --web-sim build/web/bin/tarvelle-sim.js
//        [--site build/web/site] [--shots DIR]
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "../../web/serve.mjs";
import { Phone, findChromium, firstPage, probeChromium, withBrowser } from "./browser.mjs";
import { openGame, playToTheEnd, pollWidget, report, touchDrag, waitFor, widget } from "./page-play.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const options = { site: resolve(here, "../../build/web/site"), shots: resolve(here, "../../build/web/shots") };
for (let i = 2; i < process.argv.length; i++) {
  options[process.argv[i].replace(/^--/, "")] = resolve(process.argv[++i]);
}
if (!options["desktop-sim"] || !options["web-sim"]) {
  console.error("Usage: node replay-test.mjs --desktop-sim PATH --web-sim PATH.js [--site DIR] [--shots DIR]");
  process.exit(2);
}

const results = [];
function check(name, ok, detail = "") {
  results.push({ name, ok });
  console.log(`${ok ? "PASS" : "FAIL"} ${name}${detail ? ` (${detail})` : ""}`);
  return ok;
}

// A sim's replay command: its exit status and the JSON it printed (null when none).
function simReplay(run, file) {
  const done = run(["replay", file, "--verify"]);
  let state = null;
  try {
    state = JSON.parse(done.stdout.toString());
  } catch {
    // no JSON: the status and stderr tell why
  }
  return { status: done.status, state, stderr: done.stderr.toString().trim() };
}
const desktopSim = (args) => spawnSync(options["desktop-sim"], args, { stdio: ["ignore", "pipe", "pipe"] });
const webSim = (args) => spawnSync(process.execPath, ["--no-experimental-fetch", options["web-sim"], ...args],
  { stdio: ["ignore", "pipe", "pipe"] });

// Taps a control once it stands still: the end cards slide in, and a tap aimed where a moving
// button was lands on its neighbour (Replay beside Watch restarts the level).
async function tapWidget(page, name) {
  const start = Date.now();
  let at = await pollWidget(page, name, 10_000);
  while (at !== null && Date.now() - start < 10_000) {
    await page.waitForTimeout(250);
    const again = await pollWidget(page, name, 1_000);
    if (again !== null && again[0] === at[0] && again[1] === at[1]) {
      break;
    }
    at = again;
  }
  if (at === null) {
    throw new Error(`${name} is not shown`);
  }
  await page.touchscreen.tap(at[0], at[1]);
}

async function browserToDesktop(executablePath, url, work) {
  const errors = [];
  await withBrowser(executablePath, Phone, async (context) => {
    const page = await firstPage(context);
    page.on("console", (m) => m.type() === "error" && errors.push(m.text()));
    page.on("pageerror", (e) => errors.push(e.message));
    await openGame(page, url);
    await tapWidget(page, "StartButton");
    await waitFor(page, "the match to start", (r) => r.state === "Started", 10_000);
    const cdp = await context.newCDPSession(page);
    const ended = await playToTheEnd(page, (from, to) => touchDrag(cdp, from, to));
    check("browser: level 1 is won through the page's touch drags", ended.endReason === "Win");

    // The page keeps the replay in its storage, written as the match ended.
    await page.waitForFunction(() => window.tarvelleReplays().length > 0, null, { timeout: 10_000 }).catch(() => null);
    const stored = await page.evaluate(() => window.tarvelleReplays().map((r) => ({ name: r.name, bytes: Array.from(r.bytes) })));
    check("browser: the page stored the match's replay", stored.length === 1, stored.map((r) => r.name).join(", "));
    if (stored.length === 0) {
      return;
    }
    const file = join(work, "from-browser.trpl");
    writeFileSync(file, Buffer.from(stored[0].bytes));
    const desktop = simReplay(desktopSim, file);
    check("browser to desktop: the browser's replay verifies with the desktop tarvelle-sim",
      desktop.status === 0 && desktop.state?.verified === true && desktop.state?.endReason === "Win",
      desktop.stderr || `hash ${desktop.state?.hash}, ${desktop.state?.frames} frames`);

    // Watch it in the page: the bar shows, the match's pause button does not, and it plays to its end.
    await tapWidget(page, "WinWatchButton");
    const watching = await waitFor(page, "the replay to play", (r) => r.watching !== null && r.state === "Started", 20_000);
    const names = watching.widgets.map((w) => w.name);
    check("browser: Watch plays the replay with its bar and without the match's pause button",
      names.includes("ReplayPauseButton") && names.includes("ReplayExitButton") && !names.includes("PauseButton"),
      names.join(", "));
    // The page's match began with the Play button, which the replay gives in its first frame.
    check("browser: the replayed match shows the match's screen, not the level's start screen",
      watching.panels.includes("Ingame Gui") && !watching.panels.includes("Init Panel"), watching.panels.join(", "));
    await page.waitForTimeout(1500);
    await page.screenshot({ path: join(options.shots, "phone-replay.png") });
    await tapWidget(page, "ReplaySpeed4Button");
    const finished = await waitFor(page, "the replay's end", (r) => r.watching?.finished === true, 120_000);
    check("browser: the watched replay plays to the recorded end", finished.endReason === "Win",
      `${finished.watching.framesPlayed} of ${finished.watching.frameTotal} frames`);
    await tapWidget(page, "ReplayExitButton");
    const back = await waitFor(page, "the win panel again", (r) => r.watching === null, 10_000);
    check("browser: leaving the replay shows the win panel again", back.panels.includes("Win Panel"), back.panels.join(", "));
  });
  check("browser: the page logged no console errors", errors.length === 0, errors.slice(0, 3).join(" | "));
}

async function desktopToBrowser(executablePath, url, work) {
  const file = join(work, "from-desktop.trpl");
  execFileSync(options["desktop-sim"], ["replay", "--record-random", file, "--level", "12", "--seed", "3",
    "--seconds", "25"], { stdio: ["ignore", "pipe", "pipe"] });
  const bytes = readFileSync(file);
  const desktop = simReplay(desktopSim, file);
  check("desktop: its own recording verifies", desktop.status === 0 && desktop.state?.verified === true, desktop.stderr);

  const web = simReplay(webSim, file);
  check("desktop to browser: the browser build's tarvelle-sim verifies it",
    web.status === 0 && web.state?.verified === true && web.state?.hash === desktop.state?.hash,
    web.stderr || `hash ${web.state?.hash}`);

  await withBrowser(executablePath, Phone, async (context) => {
    const page = await firstPage(context);
    await openGame(page, url);
    const inPage = await page.evaluate((data) => window.tarvelleVerifyReplay(new Uint8Array(data)), Array.from(bytes));
    check("desktop to browser: the page verifies the desktop's replay",
      inPage?.verified === true && inPage?.hash === desktop.state?.hash,
      inPage?.error ?? inPage?.firstDifference ?? `hash ${inPage?.hash}`);
    const damaged = Array.from(bytes);
    damaged[damaged.length >> 1] ^= 0x5a;
    const refused = await page.evaluate((data) => window.tarvelleVerifyReplay(new Uint8Array(data)), damaged);
    check("browser: a damaged replay is refused with a message", typeof refused?.error === "string", refused?.error);
    const still = await report(page);
    check("browser: the game goes on after a verification", still.panels.includes("Init Panel"), still.panels.join(", "));
  });
}

async function main() {
  if (!existsSync(join(options.site, "index.html"))) {
    console.error(`No game page in ${options.site}: build it first with scripts/web.sh --no-serve.`);
    process.exit(1);
  }
  mkdirSync(options.shots, { recursive: true });
  const executablePath = findChromium();
  if (executablePath === null) {
    console.log("SKIPPED: the replay tests need Chromium, which is not installed.");
    process.exit(0);
  }
  try {
    await probeChromium(executablePath);
  } catch (error) {
    console.log(`SKIPPED: the replay tests need Chromium, which could not start here: ${error.message.split("\n")[0]}`);
    process.exit(0);
  }
  const work = mkdtempSync(join(tmpdir(), "tarvelle-replays-"));
  const { server, url } = await serve(options.site);
  try {
    for (const [name, run] of [["browser to desktop", browserToDesktop], ["desktop to browser", desktopToBrowser]]) {
      await run(executablePath, url, work).catch((error) => check(`${name}: the run went through`, false, error.message));
    }
  } finally {
    server.close();
    rmSync(work, { recursive: true, force: true });
  }
  const failed = results.filter((r) => !r.ok).length;
  console.log(`replays: ${results.length - failed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
