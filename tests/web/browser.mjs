// Headless Chromium for the page's tests and benchmark: found through TARVELLE_CHROMIUM or PATH,
// started with software WebGL and nothing that reaches for the network, each time in a fresh
// profile of its own that is removed with it.
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const Phone = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
export const Desktop = { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

const QuietArgs = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--no-first-run"];
export const SoftwareWebGl = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"];

// The Chromium program, or null when there is none.
export function findChromium() {
  if (process.env.TARVELLE_CHROMIUM) {
    return process.env.TARVELLE_CHROMIUM;
  }
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  return null;
}

// Throws with Chromium's own reason where it cannot start here.
export async function probeChromium(executablePath) {
  const browser = await chromium.launch({ executablePath, headless: true, args: QuietArgs, timeout: 60_000 });
  await browser.close();
}

// Runs work(context) in a browser of the given size; extra arguments replace the software WebGL.
export async function withBrowser(executablePath, size, work, extraArgs = SoftwareWebGl) {
  const profile = mkdtempSync(join(tmpdir(), "tarvelle-browser-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: [...QuietArgs, ...extraArgs],
    viewport: { width: size.width, height: size.height },
    deviceScaleFactor: size.deviceScaleFactor,
    isMobile: size.isMobile,
    hasTouch: size.hasTouch,
    timeout: 60_000,
  });
  try {
    return await work(context);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

export function firstPage(context) {
  return context.pages()[0] ?? context.newPage();
}
