// The browser build's benchmark in headless Chromium at 412x915: the time from opening the page
// to the game's init panel (served from this machine, a fresh browser profile each time), then the
// busy fight of the scene benchmarks (index.html?bench) for 30 s: frames per second, the CPU time
// of each frame's step and render, and the longest frame. Compare with the desktop build's
// BM_GameSceneFramePhone (build/release/bin/game_scene_bench under a display).
//
//   node bench.mjs [--site build/web/site] [--loads 5]
import { chromium } from "playwright-core";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { execFileSync } from "node:child_process";
import { serve } from "../../web/serve.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const options = { site: resolve(here, "../../build/web/site"), loads: 5 };
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, "");
  options[name] = name === "loads" ? Number(process.argv[i + 1]) : resolve(process.argv[i + 1]);
}
const executablePath = process.env.TARVELLE_CHROMIUM ??
  execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"], { encoding: "utf8" }).trim();

async function withPage(url, work) {
  const profile = mkdtempSync(join(tmpdir(), "tarvelle-bench-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"],
    viewport: { width: 412, height: 915 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true,
  });
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    return await work(page, url);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

async function poll(page, read, timeout) {
  const start = Date.now();
  while (Date.now() - start < timeout) {
    const value = await page.evaluate(read);
    if (value) {
      return value;
    }
    await page.waitForTimeout(20);
  }
  throw new Error("timed out");
}

const { server, url } = await serve(options.site);
try {
  const loads = [];
  for (let i = 0; i < options.loads; i++) {
    loads.push(await withPage(url, async (page) => {
      const start = Date.now();
      await page.goto(url);
      await poll(page, () => {
        const text = window.tarvelleReport ? window.tarvelleReport() : "";
        return text && JSON.parse(text).panels.includes("Init Panel");
      }, 60_000);
      return Date.now() - start;
    }));
  }
  loads.sort((a, b) => a - b);
  console.log(`Load to the init panel: median ${loads[Math.floor(loads.length / 2)]} ms (${loads.join(", ")} ms)`);
  const result = await withPage(url + "?bench", async (page) => {
    await page.goto(url + "?bench");
    return JSON.parse(await poll(page, () => (window.tarvelleBench ? window.tarvelleBench() : ""), 180_000));
  });
  console.log(`Busy fight at ${result.screen.join("x")}: ${JSON.stringify(result, null, 1)}`);
} finally {
  server.close();
}
