// The browser build's benchmark in headless Chromium at 412x915: the time from opening the page
// to the game's init panel (served from this machine, a fresh browser profile each time), then the
// busy fight of the scene benchmarks (index.html?bench) for 30 s: frames per second, the CPU time
// of each frame's step and render, and the longest frame. Compare with the desktop build's
// BM_GameSceneFramePhone (build/release/bin/game_scene_bench under a display).
//
//   node bench.mjs [--site build/web/site] [--loads 5]
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "../../web/serve.mjs";
import { Phone, findChromium, firstPage, withBrowser } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const options = { site: resolve(here, "../../build/web/site"), loads: 5 };
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, "");
  options[name] = name === "loads" ? Number(process.argv[i + 1]) : resolve(process.argv[i + 1]);
}
const executablePath = findChromium();
// The busy fight is measured at 412 x 915 pixels, the size of the desktop's BM_GameSceneFramePhone.
const Size = { ...Phone, deviceScaleFactor: 1 };

function withPage(url, work) {
  return withBrowser(executablePath, Size, async (context) => work(await firstPage(context), url));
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
