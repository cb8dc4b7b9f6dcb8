// pocketsim --serve in a real browser: the distribution's Chromium, headless,
// driven through its DevTools protocol by playwright-core, with touch events.
// A swipe on Contacts' list scrolls it, a stroke along the task bar brings
// Notes back, the page shows exactly the device's picture, requests without
// the token are refused, malformed ones are answered and change nothing, the
// server listens on 127.0.0.1 alone, the idle page gets no message, and
// SIGTERM ends the session with a recording that plays back.
//
// usage: node serve_session.mjs POCKETSIM OUT_DIR SCENARIO NODE_MODULES CHROMIUM
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import { createRequire } from "node:module";
import zlib from "node:zlib";

const [pocketsim, out, scenario, nodeModules, chromiumPath] = process.argv.slice(2);
const { chromium } = createRequire(path.join(nodeModules, "x.js"))("playwright-core");

const checks = [];
function ok(what) { console.log("ok: " + what); checks.push(what); }
function fail(what) { throw new Error(what); }
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls until the test answers something true; a bounded wait, never a guess.
async function until(what, test, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    const got = await test();
    if (got) return got;
    if (Date.now() > end) fail("timed out waiting for " + what);
    await pause(100);
  }
}

// The server's PNG (8-bit RGB, no row filters) as RGBA bytes.
function decodePng(bytes) {
  let at = 8, width = 0, height = 0;
  const idat = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString("latin1", at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") { width = data.readUInt32BE(0); height = data.readUInt32BE(4); }
    if (type === "IDAT") idat.push(data);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++) {
    if (raw[y * (width * 3 + 1)] !== 0) fail("a PNG row with a filter");
    for (let x = 0; x < width; x++) {
      const from = y * (width * 3 + 1) + 1 + x * 3, to = (y * width + x) * 4;
      rgba[to] = raw[from]; rgba[to + 1] = raw[from + 1]; rgba[to + 2] = raw[from + 2]; rgba[to + 3] = 255;
    }
  }
  return { width, height, rgba };
}

// A raw request, for what no well-behaved client sends: the status line's code.
function rawRequest(port, text) {
  return new Promise((resolve) => {
    const socket = net.connect(port, "127.0.0.1");
    let answer = "";
    socket.on("connect", () => socket.write(text));
    socket.on("data", (d) => { answer += d.toString("latin1"); });
    socket.on("error", () => socket.destroy());
    socket.on("close", () => resolve(Number((/^HTTP\/1\.1 (\d+)/.exec(answer) || [0, 0])[1])));
    socket.setTimeout(10000, () => socket.destroy());
  });
}

// The sockets listening on a port, from the kernel's tables: "addr:port" hex.
function listeners(port) {
  const found = [];
  for (const table of ["/proc/net/tcp", "/proc/net/tcp6"]) {
    if (!fs.existsSync(table)) continue;
    for (const line of fs.readFileSync(table, "utf8").split("\n").slice(1)) {
      const f = line.trim().split(/\s+/);
      if (f.length < 4 || f[3] !== "0A") continue;
      const [addr, p] = f[1].split(":");
      if (parseInt(p, 16) === port) found.push(addr);
    }
  }
  return found;
}

const server = spawn(pocketsim, ["--serve", "0", "--out", path.join(out, "live"),
  "--record", path.join(out, "session.scn"), scenario], { stdio: ["ignore", "pipe", "pipe"] });
const log = fs.createWriteStream(path.join(out, "serve.log"));
let printed = "";
server.stdout.on("data", (d) => { printed += d; log.write(d); });
server.stderr.on("data", (d) => { log.write(d); });
let exited = null;
const exit = new Promise((resolve) => server.on("exit", (code, signal) => { exited = { code, signal }; resolve(exited); }));

let browser = null;
try {
  const url = await until("the address", () => (/http:\/\/127\.0\.0\.1:(\d+)\/\?token=([0-9a-f]{32})/.exec(printed) || exited && fail("pocketsim ended: " + JSON.stringify(exited))));
  const port = Number(url[1]), token = url[2];
  const base = `http://127.0.0.1:${port}`;
  ok(`pocketsim printed ${base}/?token=(32 hex digits)`);

  const addrs = listeners(port);
  if (addrs.length !== 1 || addrs[0] !== "0100007F") fail("listening on " + JSON.stringify(addrs) + ", not 127.0.0.1 alone");
  ok("it listens on 127.0.0.1 alone");

  for (const target of ["/", "/state", "/screen.png", "/ws", "/?token=", `/?token=${token.slice(0, 31)}`,
                        `/state?token=${token}0`, `/state?token=${token.toUpperCase()}`]) {
    const r = await fetch(base + target);
    if (r.status !== 403) fail(`${target} without the token answered ${r.status}`);
  }
  ok("requests without the right token are refused with 403");

  const state = async () => (await fetch(`${base}/state?token=${token}`)).json();
  await until("Contacts in front with the engine running",
    async () => { const s = await state(); return s.engine_running && s.foreground === "Contacts"; }, 60000);
  const s0 = await state();
  if (s0.width !== 240 || s0.height !== 320 || !s0.product_installed) fail("state " + JSON.stringify(s0));
  ok("/state: " + JSON.stringify(s0));

  // Malformed and oversized requests get an error; the device goes on.
  const malformed = [
    ["garbage", "GARBAGE\r\n\r\n", 400],
    ["a target that is no path", `GET state?token=${token} HTTP/1.1\r\nHost: x\r\n\r\n`, 400],
    ["a header too large", `GET /state?token=${token} HTTP/1.1\r\nHost: x\r\nX-Big: ${"a".repeat(20000)}\r\n\r\n`, 431],
    ["a body too large", `POST /state?token=${token} HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n`, 413],
    ["a method other than GET", `DELETE /state?token=${token} HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n`, 405],
    ["no such page", `GET /nothing?token=${token} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n`, 404],
  ];
  for (const [what, text, want] of malformed) {
    const got = await rawRequest(port, text);
    if (got !== want) fail(`${what}: answered ${got}, not ${want}`);
  }
  if (JSON.stringify(await state()) !== JSON.stringify(s0)) fail("a malformed request changed the state");
  ok("malformed and oversized requests are answered 400/431/413/405/404 and change nothing");

  browser = await chromium.launch({ executablePath: chromiumPath, args: ["--no-sandbox"] });
  const context = await browser.newContext({ hasTouch: true, isMobile: true, viewport: { width: 400, height: 700 },
                                             deviceScaleFactor: 2, acceptDownloads: true });
  const page = await context.newPage();
  const external = [];
  page.on("request", (r) => { if (!r.url().startsWith(base)) external.push(r.url()); });
  let frames = 0;
  page.on("websocket", (ws) => ws.on("framereceived", () => { frames++; }));
  await page.goto(`${base}/?token=${token}`);
  await until("the page's title", async () => (await page.title()).includes("engine running"));
  ok("the page's title: " + (await page.title()));

  const screen = async () => decodePng(Buffer.from(await (await fetch(`${base}/screen.png?token=${token}`)).arrayBuffer()));
  const canvas = async () => page.evaluate(() => {
    const c = document.getElementById("screen");
    return { width: c.width, height: c.height,
             rgba: Array.from(c.getContext("2d").getImageData(0, 0, c.width, c.height).data) };
  });
  // The server sends a picture at most every few milliseconds: both agree once it settles.
  const settled = async (what) => until(what, async () => {
    const a = await screen();
    await pause(300);
    const b = await screen();
    if (!a.rgba.equals(b.rgba)) return null;
    const c = await canvas();
    return c.width === b.width && c.height === b.height && Buffer.from(c.rgba).equals(b.rgba) ? b : null;
  });
  const before = await settled("the page to show the device's screen");
  ok(`the page's canvas is /screen.png pixel for pixel (${before.width}x${before.height})`);

  const box = await page.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / 240, touchAction: getComputedStyle(document.getElementById("screen")).touchAction };
  });
  if (box.touchAction !== "none") fail("the screen's touch-action is " + box.touchAction);
  const cdp = await context.newCDPSession(page);
  const at = (x, y) => ({ x: box.left + (x + 0.5) * box.scale, y: box.top + (y + 0.5) * box.scale, id: 1 });
  const swipe = async (x1, y1, x2, y2, steps) => {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [at(x1, y1)] });
    for (let i = 1; i <= steps; i++) {
      await pause(25);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove",
        touchPoints: [at(Math.round(x1 + (x2 - x1) * i / steps), Math.round(y1 + (y2 - y1) * i / steps))] });
    }
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  };

  await swipe(120, 250, 120, 110, 10);
  const scrolled = await settled("the list to come to rest");
  if (scrolled.rgba.equals(before.rgba)) fail("the swipe on Contacts' list changed nothing on the screen");
  if ((await state()).foreground !== "Contacts") fail("Contacts is no longer in front after the swipe");
  ok("a swipe on Contacts' list scrolls it, Contacts still in front");

  await swipe(100, 13, 160, 13, 8);
  await until("Notes in front", async () => (await state()).foreground === "Notes");
  ok("a stroke along the task bar switches to Notes");

  // Keys and typed text reach the session as the window's do: the recording
  // (checked at the end) holds what the session played.
  await page.keyboard.type("Hi");
  await page.keyboard.press("ArrowDown");

  // A message the server cannot read is answered on the page and changes nothing.
  const stateBefore = JSON.stringify(await state());
  await page.evaluate(() => { socket.send("tap 1 2"); socket.send("down 1"); socket.send("text \u0007"); });
  await until("the page to show the last error", async () => (await page.textContent("#status")).includes("control character"));
  await pause(300);
  if (JSON.stringify(await state()) !== stateBefore) fail("malformed messages changed the state");
  ok("malformed messages are answered on the page: \"" + (await page.textContent("#status")) + "\"");

  // The help button shows the help over the screen; a tap closes it.
  const plain = await settled("Notes to come to rest");
  await page.click("text=Help");
  const helped = await settled("the help");
  if (helped.rgba.equals(plain.rgba)) fail("the help button showed nothing");
  await swipe(120, 160, 120, 160, 0);
  const closed = await settled("the help to close");
  if (!closed.rgba.equals(plain.rgba)) fail("a tap did not close the help");
  ok("the Help button shows the help over the screen and a tap closes it");

  const [download] = await Promise.all([page.waitForEvent("download"), page.click("text=Screenshot")]);
  const shot = decodePng(fs.readFileSync(await download.path()));
  if (!shot.rgba.equals(closed.rgba)) fail("the downloaded screenshot is not the screen");
  ok("the Screenshot button downloads the screen as " + download.suggestedFilename());

  // Idle: nothing is sent while nothing changes.
  await pause(500);
  const framesBefore = frames;
  const ticks = () => { const f = fs.readFileSync(`/proc/${server.pid}/stat`, "utf8").split(") ")[1].split(" "); return Number(f[11]) + Number(f[12]); };
  const ticksBefore = ticks();
  await pause(4000);
  const idleTicks = ticks() - ticksBefore;
  if (frames !== framesBefore) fail(`${frames - framesBefore} messages reached the idle page`);
  if (idleTicks > 8) fail(`the idle server used ${idleTicks} ticks of CPU in 4 s`);
  ok(`idle for 4 s: no message to the page, ${idleTicks} ticks of CPU`);

  if (external.length) fail("the page asked for " + external.join(", "));
  ok("the page loaded nothing from elsewhere");
  await browser.close();
  browser = null;

  server.kill("SIGTERM");
  const end = await Promise.race([exit, pause(20000).then(() => null)]);
  if (!end || end.code !== 0) fail("after SIGTERM pocketsim ended with " + JSON.stringify(end));
  ok("SIGTERM ends it with status 0");


  const recording = fs.readFileSync(path.join(out, "session.scn"), "utf8");
  for (const want of [/^down /m, /^move /m, /^up /m, /^text "H"$/m, /^text "i"$/m, /^key down$/m, /^wait \d+$/m])
    if (!want.test(recording)) fail("the recording has no line like " + want);
  ok("the recording holds the touches, the typed text and the key");
  fs.writeFileSync(path.join(out, "checked.scn"), recording + 'expect foreground "Notes"\n');
  const replay = spawnSync(pocketsim, ["--out", path.join(out, "replay"), path.join(out, "checked.scn")], { encoding: "utf8" });
  if (replay.status !== 0) fail("the recording did not play back to Notes in front:\n" + replay.stdout.split("\n").filter((l) => /FAIL|expected|found/.test(l)).join("\n"));
  ok("the recording plays back to Notes in front");
  console.log(`${checks.length} passed, 0 failed`);
} catch (e) {
  console.log("FAILED: " + e.message);
  console.log(`${checks.length} passed, 1 failed`);
  process.exitCode = 1;
} finally {
  if (browser) await browser.close().catch(() => {});
  if (!exited) server.kill("SIGKILL");
  log.end();
}
