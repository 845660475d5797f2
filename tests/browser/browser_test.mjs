#!/usr/bin/env node
// The web page in Debian's Chromium, driven by puppeteer-core: the canvas read back and compared,
// pixel for pixel, with the recorder's pages for the same catalogue, command line and keys.
//
// usage: browser_test.mjs SCENARIO --site DIR --recorder PROGRAM --source DIR --work DIR
//   SCENARIO: pages | query | catalogue | end | touch | idle
//
// Most scenarios hold the page's animation frames and let them go one at a time, so the program
// draws exactly the frames the recorder drew, with the keys joining at the same page swap, however
// fast or slow the machine is. The idle scenario lets the browser run freely and shows that the
// page asks for nothing while the view stands still.
import { spawnSync } from "node:child_process";
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { setTimeout as sleep } from "node:timers/promises";
import puppeteer from "puppeteer-core";
import { readPng } from "./png.mjs";

const kChromium = "/usr/bin/chromium";
const kPatience = 30000;

function parseArguments(argv) {
  const [scenario, ...rest] = argv;
  const options = { scenario };
  for (let i = 0; i < rest.length; i += 2) options[rest[i].replace(/^--/, "")] = rest[i + 1];
  for (const name of ["site", "recorder", "source", "work"])
    if (!options[name]) throw new Error(`missing --${name}`);
  return options;
}

const options = parseArguments(process.argv.slice(2));
const work = path.resolve(options.work, options.scenario);
const bundledCatalogue = path.join(options.source, "data", "vintelso.dat");

// Every star lies within the depth bands, so a page depends only on the view, never on the colour
// carried over from the frames before.
const kSmallCatalogue =
  "0,0,0,Sol,g2v,0\r\n30,10,-20,Aldra,k1iii,1\r\n-25,15,30,Bexil,m3v,2\r\n12,-35,8,Corvane,a0v,3\r\n" +
  "-38,-12,-25,Dunmar,f5iv,4\r\n5,28,-36,Essik,b9v,5\r\n";
const kOtherCatalogue = "10,-5,3,Tarsel,m4v,1\r\n-20,12,-8,Orrin,k2v,2\r\n4,4,4,Wend,g0v,3\r\n";

// ---- The recorder's side ----

let runCount = 0;

// The recorder on a catalogue (a file's text, or null for a folder in its place), with a key script
// and the viewer's words; its pages, output and status.
function recorderRun({ catalogue, keys = "", words = [] }) {
  const folder = path.join(work, `recorder-${++runCount}`);
  mkdirSync(path.join(folder, "pages"), { recursive: true });
  if (catalogue === null) mkdirSync(path.join(folder, "vintelso.dat"));
  else writeFileSync(path.join(folder, "vintelso.dat"), catalogue);
  writeFileSync(path.join(folder, "keys.txt"), keys);
  const result = spawnSync(options.recorder, ["--keys", "keys.txt", "--png", "pages", "--", ...words],
                           { cwd: folder, encoding: "latin1" });
  const pages = readdirSync(path.join(folder, "pages")).filter(name => name.endsWith(".png")).sort();
  return {
    status: result.status,
    stdout: result.stdout,
    stderr: result.stderr,
    pageCount: pages.length,
    page: n => readPng(path.join(folder, "pages", `frame-${String(n).padStart(6, "0")}.png`)),
  };
}

// ---- The browser's side ----

async function launch() {
  const profile = path.join(work, "profile");
  rmSync(profile, { recursive: true, force: true });
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // Chromium refuses root otherwise
  return puppeteer.launch({ executablePath: kChromium, headless: true, userDataDir: profile, args,
                            protocolTimeout: kPatience * 2 });
}

// Holds every animation frame the page asks for until the test lets it go.
function frameGate() {
  const held = [];
  let waiters = [];
  const wake = () => {
    const waiting = waiters;
    waiters = [];
    for (const check of waiting) check();
  };
  window.requestAnimationFrame = callback => {
    held.push(callback);
    wake();
    return held.length;
  };
  window.cancelAnimationFrame = () => {};
  new MutationObserver(wake).observe(document, { subtree: true, attributes: true, attributeFilter: ["data-state"] });
  window.frameGate = {
    held: () => held.length,
    release() {
      const callback = held.shift();
      if (callback) callback(performance.now());
    },
    // Resolves once the page asks for a frame, waits for a key, or has ended.
    settled() {
      return new Promise(resolve => {
        const check = () => {
          const state = document.body ? document.body.dataset.state : "loading";
          if (held.length || state === "idle" || state === "ended") resolve();
          else waiters.push(check);
        };
        check();
      });
    },
  };
}

async function openPage(browser, { gated = false, query = "" } = {}) {
  const page = await browser.newPage();
  page.setDefaultTimeout(kPatience);
  await page.setViewport({ width: 960, height: 800 });
  const problems = [];
  page.on("pageerror", error => problems.push(String(error)));
  page.on("console", message => { if (message.type() === "error") problems.push(message.text()); });
  page.problems = problems;
  if (gated) await page.evaluateOnNewDocument(frameGate);
  await page.goto(`${site}index.html${query}`);
  // Records, after the page's own listener, whether each keydown was taken from the browser.
  await page.evaluate(() => {
    window.keyLog = [];
    window.addEventListener("keydown", event => window.keyLog.push({ key: event.key, taken: event.defaultPrevented }));
  });
  return page;
}

const state = page => page.evaluate(() => ({ state: document.body.dataset.state, status: document.body.dataset.status,
                                            frames: window.quendarilumen.frames }));

function waitForState(page, wanted) {
  return page.waitForFunction(want => document.body.dataset.state === want, { polling: "mutation" }, wanted);
}

// Lets frames go until the page has shown frame n of the current run; false when it stops short.
async function releaseUntilFrame(page, n) {
  for (;;) {
    await page.evaluate(() => window.frameGate.settled());
    const now = await page.evaluate(() => ({ frames: window.quendarilumen.frames, held: window.frameGate.held(),
                                            state: document.body.dataset.state }));
    if (now.frames >= n) return true;
    if (!now.held) return false;
    await page.evaluate(() => window.frameGate.release());
  }
}

async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById("page");
    const bytes = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    return btoa(text);
  });
  return Buffer.from(base64, "base64");
}

function expectSamePixels(actual, expected, what) {
  if (actual.length !== expected.rgba.length) throw new Error(`${what}: ${actual.length / 4} pixels, expected ${expected.rgba.length / 4}`);
  let differing = 0, first = -1;
  for (let i = 0; i < actual.length; i += 4) {
    if (actual[i] !== expected.rgba[i] || actual[i + 1] !== expected.rgba[i + 1] || actual[i + 2] !== expected.rgba[i + 2] ||
        actual[i + 3] !== 255) {
      if (first < 0) first = i / 4;
      ++differing;
    }
  }
  if (differing) {
    const at = first * 4;
    throw new Error(`${what}: ${differing} pixels differ from the recorder's page, the first at ` +
                    `(${first % 640}, ${Math.floor(first / 640)}): rgb(${actual.subarray(at, at + 3).join(",")}) ` +
                    `where the recorder has rgb(${expected.rgba.subarray(at, at + 3).join(",")})`);
  }
}

async function expectFrame(page, reference, n, what) {
  if (!(await releaseUntilFrame(page, n))) throw new Error(`${what}: the page stopped before frame ${n}`);
  expectSamePixels(await canvasPixels(page), reference.page(n), `${what}, frame ${n}`);
}

function expect(condition, what) {
  if (!condition) throw new Error(what);
}

function expectNoProblems(page) {
  expect(page.problems.length === 0, `the page reported: ${page.problems.join("; ")}`);
}

// ---- Scenarios ----

// Keys as the browser sends them and as the recorder's script names them: characters, the paging
// and cursor keys, keypad 5 with Num Lock off, AltGr (as Ctrl+Alt), a character beyond ASCII, and
// keys that stay the browser's (Ctrl+X, F2), which the recorder's script therefore leaves out.
const kKeys = [
  { press: "x", token: "x" }, { press: "Y", token: "Y" }, { press: "ArrowRight", token: "right" },
  { press: "PageDown", token: "pgdn" }, { press: "x", with: ["Control"], token: "" }, { press: "F2", token: "" },
  { press: "z", with: ["Control", "Alt"], token: "z" }, { press: "Tab", token: "9" }, { press: "Enter", token: "enter" },
  { press: "Backspace", token: "8" }, { press: "Tab", with: ["Shift"], token: "0 15" }, { character: "\u00e9", token: "130" },
  { press: "ArrowDown", token: "down" }, { press: "Home", token: "home" }, { press: "Insert", token: "0 82" },
  { press: " ", token: "space" }, { press: "ArrowLeft", token: "left" }, { press: "PageUp", token: "pgup" },
  { press: "End", token: "end" }, { press: "ArrowUp", token: "up" }, { press: "Clear", token: "centre" },
  { press: "ArrowDown", token: "down" },
];

async function pressKey(page, key) {
  if (key.character) {  // a key of a keyboard other than the US layout puppeteer knows
    const session = await page.createCDPSession();
    await session.send("Input.dispatchKeyEvent", { type: "keyDown", key: key.character, text: key.character });
    await session.send("Input.dispatchKeyEvent", { type: "keyUp", key: key.character });
    await session.detach();
    return;
  }
  for (const modifier of key.with || []) await page.keyboard.down(modifier);
  await page.keyboard.press(key.press);
  for (const modifier of (key.with || []).reverse()) await page.keyboard.up(modifier);
}

// The first pages and the pages after each of the keys, with the keys arriving while frame 2 is on
// its way, as the recorder's "@2" lets them join after the second page swap.
async function pagesScenario(browser) {
  const reference = recorderRun({ catalogue: readFileSync(bundledCatalogue), keys: "@2 " + kKeys.map(k => k.token).join(" ") });
  expect(reference.status === 3, `the recorder ended with ${reference.status}: ${reference.stderr}`);
  const page = await openPage(browser, { gated: true });
  await expectFrame(page, reference, 1, "the first page");
  for (const key of kKeys) await pressKey(page, key);
  const log = await page.evaluate(() => window.keyLog);
  const stayed = log.filter(entry => !entry.taken).map(entry => entry.key);
  expect(JSON.stringify(stayed) === JSON.stringify(["Control", "x", "F2", "Control", "Alt", "Shift"]),
         `keys left to the browser: ${stayed.join(" ")}`);
  for (let n = 2; n <= reference.pageCount; ++n) await expectFrame(page, reference, n, "after the keys");
  await page.evaluate(() => window.frameGate.settled());
  const end = await state(page);
  expect(end.state === "idle" && end.frames === reference.pageCount,
         `after the keys the page is ${end.state} at frame ${end.frames}, the recorder ended at ${reference.pageCount}`);
  expect(await page.evaluate(() => window.frameGate.held()) === 0, "the idle page asks for a frame");
  await page.screenshot({ path: path.join(work, "page.png") });
  expectNoProblems(page);
}

// The query string is the command line.
async function queryScenario(browser) {
  for (const [query, words] of [["?5+100", ["5", "100"]], ["?%242ED%20abc+300", ["$2ED", "abc", "300"]], ["?750", ["750"]]]) {
    const reference = recorderRun({ catalogue: readFileSync(bundledCatalogue), words, keys: "esc" });
    const page = await openPage(browser, { gated: true, query });
    await expectFrame(page, reference, 1, `the page for ${query}`);
    expectNoProblems(page);
    await page.close();
  }
}

// The user's own catalogue, from the file chooser and dropped on the page; the messages for what
// cannot be read are the native program's.
async function catalogueScenario(browser) {
  const page = await openPage(browser, { gated: true });
  await releaseUntilFrame(page, 1);

  const chosen = path.join(work, "my-stars.txt");
  writeFileSync(chosen, kSmallCatalogue);
  await (await page.$("#file")).uploadFile(chosen);
  await expectFrame(page, recorderRun({ catalogue: kSmallCatalogue, keys: "esc" }), 1, "the chosen catalogue");

  await page.evaluate(text => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], "stars.dat"));
    document.body.dispatchEvent(new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: transfer }));
  }, kOtherCatalogue);
  await expectFrame(page, recorderRun({ catalogue: kOtherCatalogue, keys: "esc" }), 1, "the dropped catalogue");

  // A folder, and a file the browser will not read: DataTransfer cannot hold either, so the drop
  // event carries stand-ins with the same shape.
  const dropStandIn = kind => page.evaluate(kind => {
    const event = new Event("drop", { bubbles: true, cancelable: true });
    const folder = { webkitGetAsEntry: () => ({ isDirectory: true }) };
    const refused = { arrayBuffer: () => Promise.reject(new DOMException("refused", "NotReadableError")) };
    event.dataTransfer = kind === "folder" ? { items: [folder], files: [] }
                                           : { items: [{ webkitGetAsEntry: () => ({ isDirectory: false }) }], files: [refused] };
    document.body.dispatchEvent(event);
  }, kind);
  const folderRun = recorderRun({ catalogue: null });
  for (const [kind, line] of [["folder", folderRun.stderr.trim()],
                              ["refused", "quendarilumen: cannot read vintelso.dat: Permission denied"]]) {
    await dropStandIn(kind);
    await page.waitForFunction(() => document.body.dataset.state === "ended", { polling: "mutation" });
    const now = await state(page);
    const message = await page.$eval("#message", element => element.textContent);
    expect(now.status === "1" && message === line, `a ${kind} gives status ${now.status} and "${message}", expected 1 and "${line}"`);
  }
  expect(folderRun.status === 1, `the recorder gave ${folderRun.status} for a folder`);
  expectNoProblems(page);
}

// Esc ends the run with the screen cleared and the page offers to start again; a break ends it as
// a break, with the native program's output.
async function endScenario(browser) {
  const page = await openPage(browser);
  await page.waitForFunction(() => window.quendarilumen.frames >= 1);
  await page.keyboard.press("Escape");
  await waitForState(page, "ended");
  expect((await state(page)).status === "0", "Esc ends with a status other than 0");
  const pixels = await canvasPixels(page);
  expect(pixels.every((byte, i) => (i % 4 === 3 ? byte === 255 : byte === 0)), "the screen is not cleared after Esc");
  expect(await page.$eval("#restart", button => !button.hidden), "no offer to start again");

  await page.click("#restart");
  await page.waitForFunction(() => window.quendarilumen.frames >= 1 && document.body.dataset.state === "running");
  await page.keyboard.down("Control");
  await page.keyboard.press("Pause");
  await page.keyboard.up("Control");
  await waitForState(page, "ended");
  const reference = recorderRun({ catalogue: readFileSync(bundledCatalogue), keys: "break" });
  const message = await page.$eval("#message", element => element.textContent);
  const now = await state(page);
  expect(now.status === String(reference.status) && message === reference.stdout.trim(),
         `a break gives status ${now.status} and "${message}", the recorder ${reference.status} and "${reference.stdout.trim()}"`);
  expectNoProblems(page);
}

// On a touch screen the on-screen keys send the same codes; a key pressed on a keyboard hides them.
async function touchScenario(browser) {
  const reference = recorderRun({ catalogue: readFileSync(bundledCatalogue), keys: "@2 space down pgdn centre" });
  const page = await browser.newPage();
  page.setDefaultTimeout(kPatience);
  await page.setViewport({ width: 800, height: 700, isMobile: true, hasTouch: true });
  await page.evaluateOnNewDocument(frameGate);
  await page.goto(`${site}index.html`);
  await expectFrame(page, reference, 1, "the first page on a touch screen");
  for (const code of [32, -80, -81, -76]) await page.tap(`#touch-keys button[data-key="${code}"]`);
  for (let n = 2; n <= reference.pageCount; ++n) await expectFrame(page, reference, n, "after the on-screen keys");
  await page.evaluate(() => window.frameGate.settled());
  expect((await state(page)).state === "idle", "the page is not waiting for a key after the on-screen keys");
  const shown = () => page.$eval("#touch-keys", keys => getComputedStyle(keys).display !== "none");
  expect(await shown(), "no on-screen keys on a touch screen");
  await page.keyboard.press("Shift");
  expect(!(await shown()), "the on-screen keys stay after a key on a keyboard");
}

// Counts whatever the page asks the browser to run later.
function scheduleCounter() {
  window.scheduled = 0;
  for (const name of ["requestAnimationFrame", "setTimeout", "setInterval", "requestIdleCallback"]) {
    const original = window[name];
    if (original) window[name] = function (...args) { window.scheduled += 1; return original.apply(this, args); };
  }
}

// With the view standing still the page draws nothing, schedules nothing and runs no script; a key
// wakes it. A hidden tab pauses.
async function idleScenario(browser) {
  const page = await browser.newPage();
  page.setDefaultTimeout(kPatience);
  await page.evaluateOnNewDocument(scheduleCounter);
  await page.goto(`${site}index.html`);
  await page.waitForFunction(() => window.quendarilumen.frames >= 1, { polling: 100 });
  await page.keyboard.press(" ");
  await waitForState(page, "idle");
  const session = await page.createCDPSession();
  await session.send("Performance.enable");
  const sample = async () => {
    const { metrics } = await session.send("Performance.getMetrics");
    const script = metrics.find(metric => metric.name === "ScriptDuration").value;
    return { script, ...(await page.evaluate(() => ({ frames: window.quendarilumen.frames, scheduled: window.scheduled }))) };
  };
  const before = await sample();
  await sleep(1000);
  const after = await sample();
  expect(after.frames === before.frames, `${after.frames - before.frames} frames drawn while idle`);
  expect(after.scheduled === before.scheduled, `${after.scheduled - before.scheduled} timers or frames asked for while idle`);
  // Reading the counters is itself a little script; a page that ran anything of its own would show more.
  expect(after.script - before.script < 0.02, `${((after.script - before.script) * 1000).toFixed(1)} ms of script while idle`);
  await page.keyboard.press("ArrowDown");
  await page.waitForFunction(count => window.quendarilumen.frames > count, { polling: 100 }, after.frames);
  await waitForState(page, "idle");
  expect((await state(page)).frames === after.frames + 1, "one key while idle draws one frame");

  // A hidden tab gets no animation frames, so a turning view pauses there and goes on when shown.
  await page.keyboard.press("y");
  await page.waitForFunction(count => window.quendarilumen.frames > count + 1, { polling: 100 }, after.frames + 1);
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === "hidden", { polling: 100 });
  const hidden = (await state(page)).frames;
  await sleep(500);
  expect((await state(page)).frames === hidden, "a hidden tab goes on drawing");
  await page.bringToFront();
  await page.waitForFunction(count => window.quendarilumen.frames > count, { polling: 100 }, hidden);
}

const scenarios = { pages: pagesScenario, query: queryScenario, catalogue: catalogueScenario, end: endScenario,
                    touch: touchScenario, idle: idleScenario };

let site = "";

async function main() {
  const scenario = scenarios[options.scenario];
  if (!scenario) throw new Error(`no scenario "${options.scenario}"`);
  rmSync(work, { recursive: true, force: true });
  mkdirSync(work, { recursive: true });
  copyFileSync(path.join(options.site, "index.html"), path.join(work, "site-checked"));  // a clear error when there is no site
  const { serveSite } = await import(pathToFileURL(path.join(options.source, "scripts", "serve-site.mjs")));
  const served = await serveSite(options.site, 0);
  site = served.address;
  const browser = await launch();
  try {
    await scenario(browser);
  } finally {
    await browser.close();
    served.server.close();
  }
  console.log(`browser ${options.scenario}: passed`);
}

main().catch(error => {
  console.error(`browser ${options.scenario}: ${error.stack || error}`);
  process.exit(1);
});
