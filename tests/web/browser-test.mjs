// The game's page in headless Chromium, checked through the game's own report
// (window.tarvelleReport(), the JSON of `tarvelle --report`):
//   at a phone's size with touch: level 1 starts from a tap on the start button, a touch drag from
//   the human player's node to a neighbour sets that node's target, the match is won, the won
//   level survives the tab being closed right away and a reload (level 2 stays unlocked);
//   with the storage quota full, a won level is told to be unsaved and is stored once there is
//   room again;
//   at 1280x720 with a mouse: the page shows the game, rests while left alone, and a mouse drag
//   gives an order;
//   no page logged a console error. Screenshots of both sizes go to the shots folder.
//
//   node browser-test.mjs [--site build/web/site] [--shots DIR]
// Chromium comes from TARVELLE_CHROMIUM or PATH. Where it cannot start at all, the test says why
// and is skipped; everything after a start is checked.
import { existsSync, mkdirSync } from "node:fs";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "../../web/serve.mjs";
import { Desktop, Phone, findChromium, firstPage, probeChromium, withBrowser } from "./browser.mjs";
import { LoadTimeout, byId, humanNodes, mouseDrag, openGame, playToTheEnd, pollWidget, report, takeableNeighbour,
  touchDrag, waitFor, widget } from "./page-play.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const options = { site: resolve(here, "../../build/web/site"), shots: resolve(here, "../../build/web/shots") };
for (let i = 2; i < process.argv.length; i++) {
  const name = process.argv[i].replace(/^--/, "");
  options[name] = resolve(process.argv[++i]);
}


const results = [];
function check(name, ok, detail = "") {
  results.push({ name, ok });
  console.log(`${ok ? "PASS" : "FAIL"} ${name}${detail ? ` (${detail})` : ""}`);
  return ok;
}

function skip(reason) {
  console.log(`SKIPPED: the browser tests need Chromium, which ${reason}`);
  process.exit(0);
}

// Console errors and uncaught exceptions of a page, whichever page of the context logs them.
function watchErrors(page, errors) {
  page.on("console", (message) => {
    if (message.type() === "error") {
      errors.push(message.text());
    }
  });
  page.on("pageerror", (error) => errors.push(error.message));
}

async function phoneRun(executablePath, url) {
  const errors = [];
  await withBrowser(executablePath, Phone, async (context) => {
    let page = await firstPage(context);
    watchErrors(page, errors);
    const { state: init, milliseconds } = await openGame(page, url);
    check("phone: the page shows the game's init panel of level 1", init.level === 1 && init.state === "Init",
      `${milliseconds} ms from opening the page`);
    await page.waitForTimeout(500);
    await page.screenshot({ path: join(options.shots, "phone-init.png") });

    const start = await widget(page, "StartButton");
    check("phone: the start button is on the page", Array.isArray(start));
    await page.touchscreen.tap(start[0], start[1]);
    const started = await waitFor(page, "the match to start", (r) => r.state === "Started", 10_000);
    check("phone: a tap on the start button starts level 1", started.level === 1);

    const home = humanNodes(started)[0];
    const neighbour = takeableNeighbour(started, home);
    const cdp = await context.newCDPSession(page);
    await touchDrag(cdp, home.screen, neighbour.screen);
    const ordered = await waitFor(page, "the dragged node's target", (r) => byId(r, home.id).target !== null, 5_000)
      .catch(() => null);
    check("phone: a touch drag from the human's node to a neighbour sets its target",
      ordered !== null && byId(ordered, home.id).target === neighbour.id,
      `node ${home.id} towards ${neighbour.id}`);
    await page.waitForTimeout(1500);
    await page.screenshot({ path: join(options.shots, "phone-match.png") });

    const ended = await playToTheEnd(page, (from, to) => touchDrag(cdp, from, to));
    check("phone: the match is won", ended.endReason === "Win" && ended.unlockedMaxLevel >= 2,
      `ended ${ended.endReason}, unlocked level ${ended.unlockedMaxLevel}`);
    // The tab goes away at once, before anything else can write the storage.
    await page.close();

    page = await context.newPage();
    watchErrors(page, errors);
    const reopened = (await openGame(page, url)).state;
    check("phone: a tab opened after closing the won one keeps level 2 unlocked", reopened.unlockedMaxLevel === 2,
      `unlocked level ${reopened.unlockedMaxLevel}, level ${reopened.level}`);
    await page.waitForTimeout(2000);
    await page.screenshot({ path: join(options.shots, "phone-level2.png") });
    await page.reload();
    const reloaded = await waitFor(page, "the init panel after a reload", (r) => r.panels.includes("Init Panel"), LoadTimeout);
    check("phone: a reload keeps level 2 unlocked", reloaded.unlockedMaxLevel === 2 && reloaded.level === 2,
      `unlocked level ${reloaded.unlockedMaxLevel}, level ${reloaded.level}`);

    // A file written into a new folder of the data folder, as generated levels and the game
    // service's account are, survives the tab being closed at once too.
    await page.evaluate(() => {
      const fs = Module.FS;
      fs.mkdir("/data/BrowserTest");
      fs.writeFile("/data/BrowserTest/kept.json.tmp", "{\"kept\": true}");
      fs.rename("/data/BrowserTest/kept.json.tmp", "/data/BrowserTest/kept.json");
    });
    await page.close();
    page = await context.newPage();
    watchErrors(page, errors);
    await openGame(page, url);
    const kept = await page.evaluate(() => {
      const found = Module.FS.analyzePath("/data/BrowserTest/kept.json");
      return found.exists ? Module.FS.readFile(found.path, { encoding: "utf8" }) : null;
    });
    check("phone: a file in a new folder survives closing the tab at once", kept === "{\"kept\": true}", `${kept}`);

    // The phone's back (the browser's history) asks whether to quit, and the page stays.
    await page.evaluate(() => history.back());
    const asked = await pollWidget(page, "QuitNoButton");
    check("phone: the browser's back asks whether to quit and keeps the page", asked !== null && page.url() === url);
    if (asked !== null) {
      await page.touchscreen.tap(asked[0], asked[1]);
    }
  });
  return errors;
}

// With the browser's storage full, a won level cannot be stored: the player is told so in one
// line, the failure is logged, and once there is room again the game's next try stores the win.
async function fullStorageRun(executablePath, url) {
  const errors = [];
  const warnings = [];
  await withBrowser(executablePath, Phone, async (context) => {
    let page = await firstPage(context);
    watchErrors(page, errors);
    page.on("console", (message) => {
      if (message.type() === "warning") {
        warnings.push(message.text());
      }
    });
    const cdp = await context.newCDPSession(page);
    const origin = new URL(url).origin;
    // No room from the start: every write the page makes goes over the quota. (A quota of just
    // what the page took once it had opened let a write through now and then on a busy machine.)
    await cdp.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1 });
    await openGame(page, url);

    const start = await widget(page, "StartButton");
    await page.touchscreen.tap(start[0], start[1]);
    await waitFor(page, "the match to start", (r) => r.state === "Started", 10_000);
    const ended = await playToTheEnd(page, (from, to) => touchDrag(cdp, from, to));
    check("full storage: the match is won", ended.endReason === "Win" && ended.unlockedMaxLevel === 2);

    const notice = await page.waitForSelector("#notice.shown", { state: "visible", timeout: 15_000 }).catch(() => null);
    const text = notice ? (await notice.textContent()).trim() : "";
    check("full storage: the player is told in one line that the progress is not saved",
      /^Storage full/.test(text) && !text.includes("\n") && text.length <= 46, text);
    await page.screenshot({ path: join(options.shots, "phone-storage-full.png") });
    check("full storage: the failure is logged", warnings.some((w) => /storage is full/.test(w)),
      warnings.slice(-2).join(" | ").slice(0, 200));

    // Room again: a later try stores the win and the notice goes.
    await cdp.send("Storage.overrideQuotaForOrigin", { origin });
    const gone = await page.waitForSelector("#notice.shown", { state: "detached", timeout: 20_000 })
      .then(() => true, () => false);
    check("full storage: once there is room the game stores it and the notice goes", gone);
    await page.close();
    page = await context.newPage();
    watchErrors(page, errors);
    const reopened = (await openGame(page, url)).state;
    check("full storage: the win stored on a later try is kept", reopened.unlockedMaxLevel === 2,
      `unlocked level ${reopened.unlockedMaxLevel}`);
  });
  return errors;
}

async function desktopRun(executablePath, url) {
  const errors = [];
  await withBrowser(executablePath, Desktop, async (context) => {
    const page = await firstPage(context);
    watchErrors(page, errors);
    const { state: init, milliseconds } = await openGame(page, url);
    check("desktop: the page shows the game's init panel at 1280x720", init.state === "Init",
      `${milliseconds} ms from opening the page`);
    await page.waitForTimeout(500);
    await page.screenshot({ path: join(options.shots, "desktop-init.png") });

    // Left alone for more than 5 s, the init panel rests: its frames go on but draw nothing.
    await page.waitForTimeout(6_500);
    const still = await report(page);
    await page.waitForTimeout(1_500);
    const later = await report(page);
    check("desktop: an idle init panel rests, its frames going on and drawing nothing",
      later.frames > still.frames && later.framesDrawn === still.framesDrawn,
      `${later.frames - still.frames} frames, ${later.framesDrawn - still.framesDrawn} drawn in 1.5 s`);

    const home = humanNodes(init)[0];
    const neighbour = takeableNeighbour(init, home);
    await mouseDrag(page, home.screen, neighbour.screen);
    const ordered = await waitFor(page, "the match to start from a drag",
      (r) => r.state === "Started" && byId(r, home.id).target !== null, 5_000).catch(() => null);
    check("desktop: a mouse drag to a neighbour starts the match and sets the target",
      ordered !== null && byId(ordered, home.id).target === neighbour.id);
    check("desktop: the drag that ends the rest is drawn", ordered !== null && ordered.framesDrawn > later.framesDrawn);
    await page.waitForTimeout(2500);
    await page.screenshot({ path: join(options.shots, "desktop-match.png") });

    // Turned to portrait, the canvas follows the page and the level is framed again inside it.
    await page.setViewportSize({ width: 720, height: 1280 });
    const turned = await waitFor(page, "the level framed in portrait",
      (r) => r.nodes.every((n) => n.screen[0] > 0 && n.screen[0] < 720 && n.screen[1] > 0 && n.screen[1] < 1280) &&
        Math.max(...r.nodes.map((n) => n.screen[1])) > 400, 5_000).catch(() => null);
    check("desktop: a page turned to portrait shows every node inside it", turned !== null);
    await page.waitForTimeout(500);
    await page.screenshot({ path: join(options.shots, "desktop-portrait.png") });

    // Escape asks whether to quit; quitting ends the game and shows the page's start screen.
    await page.keyboard.press("Escape");
    const yes = await pollWidget(page, "QuitYesButton");
    check("desktop: Escape asks whether to quit", yes !== null);
    if (yes !== null) {
      await page.mouse.click(yes[0], yes[1]);
      const start = await page.waitForSelector("#shell.start #play", { state: "visible", timeout: 10_000 }).catch(() => null);
      check("desktop: quitting shows the page's start screen with its play button", start !== null);
      await page.waitForTimeout(600); // the screen fades in
      await page.screenshot({ path: join(options.shots, "desktop-quit.png") });
    }
  });
  return errors;
}

// A browser without WebGL gets the page's own message instead of a broken game.
async function noWebGlRun(executablePath, url) {
  await withBrowser(executablePath, { ...Phone, deviceScaleFactor: 1 }, async (context) => {
    const page = await firstPage(context);
    await page.goto(url);
    const text = await page.textContent("#status");
    check("a browser without WebGL is told so on the page", /WebGL/.test(text) && !(await page.evaluate(() => "Module" in window)),
      text.slice(0, 60));
    await page.screenshot({ path: join(options.shots, "phone-no-webgl.png") });
  }, ["--disable-webgl", "--disable-3d-apis"]);
}

async function main() {
  if (!existsSync(join(options.site, "index.html"))) {
    console.error(`No game page in ${options.site}: build it first with scripts/web.sh --no-serve.`);
    process.exit(1);
  }
  mkdirSync(options.shots, { recursive: true });
  const executablePath = findChromium();
  if (executablePath === null) {
    skip("is not installed (no chromium on PATH and no TARVELLE_CHROMIUM).");
  }
  try {
    await probeChromium(executablePath);
  } catch (error) {
    skip(`could not start here: ${error.message.split("\n")[0]}`);
  }

  const { server, url } = await serve(options.site);
  try {
    for (const [name, run] of [["phone", phoneRun], ["full storage", fullStorageRun], ["desktop", desktopRun]]) {
      try {
        const errors = await run(executablePath, url);
        check(`${name}: the page logged no console errors`, errors.length === 0, errors.slice(0, 5).join(" | "));
      } catch (error) {
        check(`${name}: the run went through`, false, error.message);
      }
    }
    await noWebGlRun(executablePath, url).catch((error) => check("the page without WebGL went through", false, error.message));
  } finally {
    server.close();
  }
  const failed = results.filter((r) => !r.ok).length;
  console.log(`Screenshots: ${options.shots}`);
  console.log(`browser: ${results.length - failed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
