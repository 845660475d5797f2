// The page around the program: starts a run (a fresh instance of the program, as a fresh process),
// turns the page's keys into the program's key events, and offers the user's own catalogue.
"use strict";

(() => {
  const canvas = document.getElementById("page");
  const message = document.getElementById("message");
  const restart = document.getElementById("restart");
  const fileInput = document.getElementById("file");

  // What tests and scripts read: data-state on the body (loading, running, idle, ended) with
  // data-status once ended, and these counters: page swaps, the time of the first (from the start
  // of navigation), and the program's time for its frames and for turning pages into RGBA.
  const report = { frames: 0, firstFrameAt: null, frameMs: 0, convertMs: 0 };
  window.quendarilumen = report;

  const kBreakEvent = -256;
  const kPlainKeys = { Escape: 27, Enter: 13, Backspace: 8, Tab: 9 };
  // Extended keys by their scan codes; the keypad gives these names with Num Lock off ("Clear" is 5).
  const kExtendedKeys = {
    Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, Clear: 76, ArrowRight: 77,
    End: 79, ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
  };
  const kShiftTabScanCode = 15;

  // A single character, as typed (AltGr included), or null.
  function characterOf(event) {
    const characters = [...event.key];
    return characters.length === 1 ? characters[0].codePointAt(0) : null;
  }

  // The program's key event for a keydown, or null for a key that stays the browser's: the function
  // keys, and Ctrl, Alt and Meta combinations other than AltGr characters and Ctrl+Pause, the break.
  function keyEventOf(event) {
    if (event.isComposing) return null;
    if (event.ctrlKey && (event.code === "Pause" || event.key === "Pause" || event.key === "Cancel")) return kBreakEvent;
    if (event.ctrlKey || event.altKey || event.metaKey) {
      const altGraph = !event.metaKey && (event.getModifierState("AltGraph") || (event.ctrlKey && event.altKey));
      return altGraph ? characterOf(event) : null;
    }
    if (event.key === "Tab" && event.shiftKey) return -kShiftTabScanCode;
    if (event.key in kPlainKeys) return kPlainKeys[event.key];
    if (event.key in kExtendedKeys) return -kExtendedKeys[event.key];
    if (event.code === "Numpad5" && event.key === "Unidentified") return -kExtendedKeys.Clear;
    return characterOf(event);
  }

  // The query string is the command line: percent escapes decoded, '+' a blank.
  function commandLine() {
    return location.search.slice(1).replace(/\+/g, " ")
      .replace(/%([0-9A-Fa-f]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)))
      .replace(/\0/g, " ");  // a separator like every code up to 32, and no end to the argument
  }

  function setState(state, status) {
    document.body.dataset.state = state;
    if (status === undefined) delete document.body.dataset.status;
    else document.body.dataset.status = String(status);
    restart.hidden = state !== "ended";
  }

  function say(line) {
    message.textContent = message.textContent ? message.textContent + "\n" + line : line;
  }

  // Compiled once; each run gets a fresh instance of it.
  const compiled = fetch("quendarilumen.wasm").then(response =>
    WebAssembly.compileStreaming ? WebAssembly.compileStreaming(response.clone()).catch(() => response.arrayBuffer().then(WebAssembly.compile))
                                 : response.arrayBuffer().then(WebAssembly.compile));

  // Which catalogue the next run finds as vintelso.dat: the bundled one, the user's bytes, or what
  // the browser could not read (a folder, or a file it refused), so that the program says so.
  let catalogue = { kind: "bundled" };
  let current = null;

  function placeCatalogue(FS) {
    FS.mkdir("/catalogue");
    FS.chdir("/catalogue");
    if (catalogue.kind === "bundled") FS.writeFile("vintelso.dat", FS.readFile("/bundled/vintelso.dat"));
    else if (catalogue.kind === "file") FS.writeFile("vintelso.dat", catalogue.bytes);
    else if (catalogue.kind === "folder") FS.mkdir("vintelso.dat");
    else {
      FS.writeFile("vintelso.dat", new Uint8Array(0));
      FS.chmod("vintelso.dat", 0);
    }
  }

  function start() {
    if (current) current.halted = true;
    message.textContent = "";
    report.frames = 0;
    report.firstFrameAt = null;
    report.frameMs = 0;
    report.convertMs = 0;
    setState("running");
    const run = {
      canvas,
      keyEvents: [],
      arguments: [commandLine()],
      print: say,
      printErr: say,
      preRun: [() => placeCatalogue(run.FS)],
      onPage(frameMs, convertMs) {
        if (run.shows++ === 0) return;  // start-up's blank page, before the first page swap
        report.frames += 1;
        report.frameMs += frameMs;
        report.convertMs += convertMs;
        if (report.frames === 1) report.firstFrameAt = performance.now();
      },
      onWaitForKey(waiting) {
        if (run === current) setState(waiting ? "idle" : "running");
      },
      onExit(status) {
        if (run === current) setState("ended", status);
      },
      onAbort(what) {
        if (run === current) {
          say("The viewer stopped: " + what);
          setState("ended", "abort");
        }
      },
      instantiateWasm(imports, done) {
        compiled.then(module => WebAssembly.instantiate(module, imports).then(instance => done(instance, module)));
        return {};
      },
      shows: 0,
    };
    current = run;
    createQuendarilumen(run);
  }

  function deliver(keyEvent) {
    if (!current || document.body.dataset.state === "ended") return false;
    current.keyEvents.push(keyEvent);
    if (current.wakeOnKey) current.wakeOnKey();
    return true;
  }

  window.addEventListener("keydown", event => {
    document.body.classList.add("keyboard-seen");
    const keyEvent = keyEventOf(event);
    if (keyEvent !== null && deliver(keyEvent)) event.preventDefault();  // no scrolling, no focus moves
  });

  for (const button of document.querySelectorAll("#touch-keys button")) {
    button.tabIndex = -1;
    button.addEventListener("pointerdown", event => event.preventDefault());  // keeps the focus where it is
    button.addEventListener("click", () => deliver(Number(button.dataset.key)));
  }

  async function openCatalogue(file, isFolder) {
    if (isFolder) {
      catalogue = { kind: "folder" };
    } else {
      try {
        catalogue = { kind: "file", bytes: new Uint8Array(await file.arrayBuffer()) };
      } catch {
        catalogue = { kind: "unreadable" };
      }
    }
    start();
  }

  fileInput.addEventListener("change", () => {
    if (fileInput.files.length) openCatalogue(fileInput.files[0], false);
    fileInput.value = "";
    fileInput.blur();
  });

  document.addEventListener("dragover", event => {
    event.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  document.addEventListener("drop", event => {
    event.preventDefault();
    document.body.classList.remove("dragging");
    const item = event.dataTransfer.items && event.dataTransfer.items[0];
    const entry = item && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    if (entry && entry.isDirectory) openCatalogue(null, true);
    else if (event.dataTransfer.files.length) openCatalogue(event.dataTransfer.files[0], false);
  });

  // The end of a run reaches the page as an exception once the program has reported its status.
  window.addEventListener("unhandledrejection", event => {
    if (event.reason && event.reason.name === "ExitStatus") event.preventDefault();
  });

  restart.addEventListener("click", () => {
    restart.blur();
    start();
  });

  start();
})();
