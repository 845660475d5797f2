#!/usr/bin/env node
// Serves a folder of static files on 127.0.0.1, as any static web server would serve the web page.
// usage: serve-site.mjs FOLDER [PORT]   (PORT 0 takes any free port); prints the address.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".dat": "application/octet-stream",
};

// Resolves with the running server and its address.
export function serveSite(folder, port = 0) {
  const root = path.resolve(folder);
  const server = createServer(async (request, response) => {
    let urlPath = "";
    try {
      urlPath = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch {
      urlPath = "";  // a malformed escape names no file
    }
    const file = path.join(root, urlPath.endsWith("/") ? urlPath + "index.html" : urlPath);
    if (!urlPath || !file.startsWith(root + path.sep) || (request.method !== "GET" && request.method !== "HEAD")) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(file);
      // Cross-origin isolation: the page needs nothing from elsewhere, and its clock gets finer.
      response.writeHead(200, { "Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
                                "Cache-Control": "no-cache", "Cross-Origin-Opener-Policy": "same-origin",
                                "Cross-Origin-Embedder-Policy": "require-corp" });
      response.end(request.method === "HEAD" ? undefined : body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve({ server, address: `http://127.0.0.1:${server.address().port}/` }));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port = "8640"] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: serve-site.mjs FOLDER [PORT]");
    process.exit(2);
  }
  const { address } = await serveSite(folder, Number(port));
  console.log(`Serving ${folder} at ${address} (Ctrl+C stops)`);
}
