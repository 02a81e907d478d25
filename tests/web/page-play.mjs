// Playing the game's page from a test: its report and widgets, waiting on them, touch and mouse
// drags as the browser delivers them, and a simple player that wins level 1.
export const LoadTimeout = 60_000;
export const WinTimeout = 240_000;

export async function report(page) {
  const text = await page.evaluate(() => (window.tarvelleReport ? window.tarvelleReport() : ""));
  return text ? JSON.parse(text) : null;
}

export async function waitFor(page, what, condition, timeout) {
  const start = Date.now();
  let last = null;
  while (Date.now() - start < timeout) {
    last = await report(page).catch(() => null);
    if (last && condition(last)) {
      return last;
    }
    await page.waitForTimeout(200);
  }
  throw new Error(`Timed out after ${timeout} ms waiting for ${what}; last report: ${JSON.stringify(last)?.slice(0, 400)}`);
}

export async function openGame(page, url) {
  const start = Date.now();
  await page.goto(url);
  const state = await waitFor(page, "the init panel", (r) => r.panels.includes("Init Panel"), LoadTimeout);
  return { state, milliseconds: Date.now() - start };
}

export async function widget(page, name) {
  return page.evaluate((n) => window.tarvelleWidget(n), name);
}

// The widget's centre once it is shown (within a few seconds), else null.
export async function pollWidget(page, name, timeout = 5_000) {
  const start = Date.now();
  while (Date.now() - start < timeout) {
    const at = await widget(page, name);
    if (at !== null) {
      return at;
    }
    await page.waitForTimeout(100);
  }
  return null;
}

// A finger pressed at one point, moved in steps to another and lifted, as the browser delivers it.
export async function touchDrag(cdp, from, to, steps = 8) {
  const point = (p) => [{ x: p[0], y: p[1], id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(from) });
  for (let i = 1; i <= steps; i++) {
    const t = i / steps;
    const at = [from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: point(at) });
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

export async function mouseDrag(page, from, to) {
  await page.mouse.move(from[0], from[1]);
  await page.mouse.down();
  await page.mouse.move(to[0], to[1], { steps: 8 });
  await page.mouse.up();
}

export const humanNodes = (r) => r.nodes.filter((n) => n.owner === 0);
export const byId = (r, id) => r.nodes.find((n) => n.id === id);

// The weakest neighbour of a human node that the human player does not own, if any.
export function takeableNeighbour(r, node) {
  const candidates = node.neighbours.map((id) => byId(r, id)).filter((n) => n && n.owner !== 0);
  candidates.sort((a, b) => a.units + a.shields - (b.units + b.shields));
  return candidates[0] ?? null;
}

// Orders every human node without a foreign target towards its weakest foreign neighbour, reading
// the report again between orders, until the match ends.
export async function playToTheEnd(page, drag) {
  const start = Date.now();
  for (;;) {
    let r = await report(page);
    if (r.state === "Ended") {
      return r;
    }
    if (Date.now() - start > WinTimeout) {
      throw new Error(`The match did not end within ${WinTimeout} ms: ${JSON.stringify(r).slice(0, 400)}`);
    }
    for (const node of humanNodes(r)) {
      const target = node.target === null ? null : byId(r, node.target);
      if (target && target.owner !== 0) {
        continue;
      }
      const neighbour = takeableNeighbour(r, node);
      if (neighbour) {
        await drag(node.screen, neighbour.screen);
        await page.waitForTimeout(100);
        r = await report(page);
        if (r.state === "Ended") {
          return r;
        }
      }
    }
    await page.waitForTimeout(500);
  }
}
