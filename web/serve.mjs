// Serves the built game page (build/web/site by default) on this machine only, as a phone's
// browser on the same machine or a browser test would load it. Prints the address it listens on.
//
//   node web/serve.mjs [FOLDER] [--port N]     (port 0 or none: the first free one from 8080)
import { createServer } from "node:http";
import { createReadStream, statSync } from "node:fs";
import { extname, join, normalize, resolve, sep } from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".png": "image/png",
};

// Starts serving `folder`; resolves to the server and its address once it listens.
export function serve(folder, port = 0, host = "127.0.0.1") {
  const root = resolve(folder);
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    if (path === "/health") {
      // The page asks whether a game-service server serves it; this one is none, so the game
      // keeps its local account. No content rather than 404: the browser logs no error for it.
      response.writeHead(204);
      response.end();
      return;
    }
    const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
    let size = -1;
    try {
      if (file === root || file.startsWith(root + sep)) {
        const stat = statSync(file);
        size = stat.isFile() ? stat.size : -1;
      }
    } catch {
      size = -1;
    }
    if (size < 0) {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("Not found\n");
      return;
    }
    response.writeHead(200, {
      "Content-Type": types[extname(file)] ?? "application/octet-stream",
      "Content-Length": size,
      "Cache-Control": "no-cache",
    });
    createReadStream(file).pipe(response);
  });
  return new Promise((resolvePromise, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const { port: bound } = server.address();
      resolvePromise({ server, url: `http://${host === "127.0.0.1" ? "localhost" : host}:${bound}/` });
    });
  });
}

async function main(args) {
  let folder = "build/web/site";
  let port = null;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === "--port") {
      port = Number(args[++i]);
    } else {
      folder = args[i];
    }
  }
  let served = null;
  for (let candidate = port ?? 8080; served === null; candidate++) {
    try {
      served = await serve(folder, candidate);
    } catch (error) {
      if (error.code !== "EADDRINUSE" || port !== null) {
        throw error;
      }
    }
  }
  console.log(`The game is served at ${served.url} (Ctrl+C stops it).`);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  main(process.argv.slice(2)).catch((error) => {
    console.error(error.message);
    process.exit(1);
  });
}
