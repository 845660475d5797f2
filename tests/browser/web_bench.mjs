#!/usr/bin/env node
// make web-bench: the web page's figures in one run: the site's size, the first frame after
// navigation, the pace, the wasm frame beside the native frame, and the CPU while the view stands
// still. Measurements, not tests: nothing here passes or fails.
//
// usage: web_bench.mjs --site DIR --source DIR --native-bench PROGRAM --web-frame PROGRAM.js
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { setTimeout as sleep } from "node:timers/promises";
import { gzipSync } from "node:zlib";
import puppeteer from "puppeteer-core";

const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const kNavigations = 15;
const kTurningSeconds = 4;
const kIdleSeconds = 5;

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = bytes => `${(bytes / 1024).toFixed(1)} KB`;

function siteSizes() {
  const rows = readdirSync(options.site).sort().map(name => {
    const bytes = readFileSync(path.join(options.site, name));
    return { name, raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  });
  const total = rows.reduce((sum, row) => ({ raw: sum.raw + row.raw, gzip: sum.gzip + row.gzip }), { raw: 0, gzip: 0 });
  return { rows, total };
}

// The native frame_749 benchmark: the same clear, star field and panel on the bundled catalogue.
function nativeFrameMs() {
  const folder = mkdtempSync(path.join(os.tmpdir(), "quendarilumen-web-bench-"));
  const out = path.join(folder, "frame.json");
  const run = spawnSync(options["native-bench"], ["--benchmark_filter=^frame_749$", `--benchmark_out=${out}`,
                                                   "--benchmark_out_format=json"], { encoding: "utf8" });
  if (run.status !== 0) throw new Error(`the native benchmark failed: ${run.stderr}`);
  const results = JSON.parse(readFileSync(out, "utf8")).benchmarks;
  rmSync(folder, { recursive: true, force: true });
  const medianRow = results.find(row => row.aggregate_name === "median") || results[0];
  const toMs = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[medianRow.time_unit];
  return medianRow.real_time * toMs;
}

// The same frame built to WebAssembly, under node (the JavaScript engine of Chromium).
function wasmFrameMs() {
  const run = spawnSync(process.execPath, ["--no-experimental-fetch", options["web-frame"]], { encoding: "utf8" });
  if (run.status !== 0) throw new Error(`the wasm frame benchmark failed: ${run.stderr}`);
  return Number(run.stdout.trim()) / 1000;
}

async function main() {
  const { serveSite } = await import(pathToFileURL(path.join(options.source, "scripts", "serve-site.mjs")));
  const served = await serveSite(options.site, 0);
  const profile = mkdtempSync(path.join(os.tmpdir(), "quendarilumen-web-bench-profile-"));
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, userDataDir: profile, args });
  try {
    const firstFrames = [];
    for (let i = 0; i < kNavigations; ++i) {
      const page = await browser.newPage();
      await page.setCacheEnabled(false);
      await page.goto(`${served.address}index.html`);
      await page.waitForFunction(() => window.quendarilumen.firstFrameAt !== null, { polling: 10 });
      firstFrames.push(await page.evaluate(() => window.quendarilumen.firstFrameAt));
      await page.close();
    }

    const page = await browser.newPage();
    await page.goto(`${served.address}index.html`);
    await page.waitForFunction(() => window.quendarilumen.frames >= 30, { polling: 100 });
    const sample = () => page.evaluate(() => ({ at: performance.now(), ...window.quendarilumen }));
    const start = await sample();
    await sleep(kTurningSeconds * 1000);
    const end = await sample();
    const frames = end.frames - start.frames;
    const perSecond = frames / ((end.at - start.at) / 1000);
    const pageFrameMs = (end.frameMs - start.frameMs) / frames;
    const convertMs = (end.convertMs - start.convertMs) / frames;

    await page.keyboard.press(" ");
    await page.waitForFunction(() => document.body.dataset.state === "idle", { polling: "mutation" });
    const system = await browser.target().createCDPSession();
    const cpu = async () => (await system.send("SystemInfo.getProcessInfo")).processInfo.reduce((sum, p) => sum + p.cpuTime, 0);
    const cpuOver = async seconds => {
      const before = await cpu();
      await sleep(seconds * 1000);
      return (await cpu() - before) / seconds;
    };
    const idleCpu = await cpuOver(kIdleSeconds);
    await page.goto("about:blank");
    const blankCpu = await cpuOver(kIdleSeconds);

    const nativeMs = nativeFrameMs();
    const wasmMs = wasmFrameMs();
    const sizes = siteSizes();
    console.log("Site (build-web/site):");
    for (const row of sizes.rows) console.log(`  ${row.name.padEnd(20)} ${kb(row.raw).padStart(10)}  gzip ${kb(row.gzip).padStart(9)}`);
    console.log(`  ${"total".padEnd(20)} ${kb(sizes.total.raw).padStart(10)}  gzip ${kb(sizes.total.gzip).padStart(9)}`);
    console.log(`First frame after navigation (${kNavigations} loads, no cache): median ${median(firstFrames).toFixed(0)} ms, ` +
                `fastest ${Math.min(...firstFrames).toFixed(0)} ms, slowest ${Math.max(...firstFrames).toFixed(0)} ms`);
    console.log(`Pace while turning: ${perSecond.toFixed(1)} frames a second over ${kTurningSeconds} s`);
    console.log(`Frame (clear, star field, panel; 749 entries): native ${(nativeMs * 1000).toFixed(1)} us, ` +
                `wasm ${(wasmMs * 1000).toFixed(1)} us, ratio ${(wasmMs / nativeMs).toFixed(2)}`);
    console.log(`In the page, wall time a frame: the program's frame ${(pageFrameMs * 1000).toFixed(1)} us, ` +
                `the page to RGBA for the canvas ${(convertMs * 1000).toFixed(1)} us`);
    console.log(`Idle (speeds 0), all of Chromium's processes over ${kIdleSeconds} s: ${(idleCpu * 100).toFixed(2)} % of a core; ` +
                `the same browser on a blank page: ${(blankCpu * 100).toFixed(2)} %`);
  } finally {
    await browser.close();
    served.server.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

main().catch(error => {
  console.error(`web-bench: ${error.stack || error}`);
  process.exit(1);
});
