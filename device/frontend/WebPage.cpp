/*
 * Produces the page through which a browser shows and drives the device, and the JSON that goes
 * with it. The page is one template whose three placeholders page_html() fills with JSON built
 * from the tables here and from live_keys() and info_of(). In the browser, the script opens a
 * WebSocket with the token from its own address, paints binary messages as changed regions and
 * reads text messages as a title or an error. It sends back short texts beginning with down, move,
 * up, key or text.
 */
#include "device/frontend/WebPage.h"

#include <cstdio>

#include "device/storage/Utf8.h"

namespace pocketsim::web {

namespace {

// The browser's names of the keys that are the device's (KeyboardEvent.key).
struct BrowserKey {
    // Becomes a property name of the script's KEYS object and is looked up with e.key as it
    // stands, so spelling and case must match the browser's exactly.
    const char* name;
    // The word sent for the key is info_of(key).command. Its function_key must be 0, because
    // key_named() in WebProtocol.cpp finds by command word only the keys that have no function
    // key.
    LiveKey key;
};
// Function keys are not listed here; they reach the script through function_keys_json(). A key in
// neither list is left to the rest of the keydown handler: a single character goes out as text,
// anything else stays with the browser. Unlike function keys, these are sent again while the key
// repeats, so holding an arrow keeps moving.
constexpr BrowserKey kBrowserKeys[] = {
    {"ArrowLeft", LiveKey::Left},   {"ArrowRight", LiveKey::Right},     {"ArrowUp", LiveKey::Up},
    {"ArrowDown", LiveKey::Down},   {"Enter", LiveKey::Return},         {"Escape", LiveKey::Escape},
    {"Backspace", LiveKey::Backspace}, {"Tab", LiveKey::Tab},           {"Delete", LiveKey::Delete},
    {"Home", LiveKey::Home},        {"End", LiveKey::End},
};

// The buttons under the screen, in order: a finger has no function keys.
struct Button {
    // Must have a function key from 1 to 12: a click sends "key F" and that number, and
    // key_named() refuses numbers outside that range.
    LiveKey key;
    // The arrows are not ASCII, so the program's narrow strings have to be UTF-8; in any other
    // encoding that fails the UTF-8 check, json_string() would turn their bytes into question
    // marks.
    const char* label;
};
// The script inserts the buttons in this order before the typing field, then puts its own
// Screenshot button after them.
constexpr Button kButtons[] = {
    {LiveKey::SoftKeyLeft, "\u25c0 Soft key"}, {LiveKey::SoftKeyRight, "Soft key \u25b6"},
    {LiveKey::InputPanel, "Input panel"},      {LiveKey::Rotate, "Rotate"},
    {LiveKey::Help, "Help"},
};

// The page; @KEYS@, @FKEYS@ and @BUTTONS@ are filled from the tables.
constexpr char kPage[] = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no">
<title>pocketsim</title>
<style>
html, body { margin: 0; height: 100%; background: #202124; color: #e8eaed; font: 14px system-ui, sans-serif;
             overscroll-behavior: none; }
body { display: flex; flex-direction: column; align-items: center; }
#title { padding: 4px 8px; font-size: 12px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis;
         max-width: 100%; box-sizing: border-box; }
#stage { flex: 1; min-height: 0; width: 100%; display: flex; align-items: center; justify-content: center;
         overflow: hidden; }
#screen { image-rendering: pixelated; image-rendering: crisp-edges; touch-action: none; user-select: none;
          -webkit-user-select: none; -webkit-touch-callout: none; background: #000; display: block; }
#bar { display: flex; flex-wrap: wrap; gap: 6px; justify-content: center; padding: 6px; }
button, input { font: inherit; padding: 8px 10px; border-radius: 6px; border: 1px solid #5f6368;
                background: #303134; color: inherit; touch-action: manipulation; }
input { width: 7em; }
#status { font-size: 12px; min-height: 1.3em; color: #f28b82; padding-bottom: 4px; }
</style>
</head>
<body>
<div id="title">pocketsim</div>
<div id="stage"><canvas id="screen" width="240" height="320"></canvas></div>
<div id="bar"><input id="type" placeholder="Type here" autocomplete="off" autocapitalize="off" spellcheck="false"></div>
<div id="status"></div>
<script>
"use strict";
// Filled by pocketsim from its key table.
const KEYS = @KEYS@;
const FKEYS = @FKEYS@;
const BUTTONS = @BUTTONS@;

const token = new URLSearchParams(location.search).get("token") || "";
const canvas = document.getElementById("screen");
const stage = document.getElementById("stage");
const ctx = canvas.getContext("2d");
const statusLine = document.getElementById("status");
const typer = document.getElementById("type");
let socket = null;
let retryMs = 500;
let statusTimer = 0;

function say(text, forMs) {
  statusLine.textContent = text;
  clearTimeout(statusTimer);
  if (forMs) statusTimer = setTimeout(() => { statusLine.textContent = ""; }, forMs);
}

function send(message) {
  if (socket && socket.readyState === WebSocket.OPEN) socket.send(message);
}

// As large as the window allows; at twice the size or more, a whole number
// of the display's pixels to each of the device's, so every pixel looks alike.
function fit() {
  const room = stage.getBoundingClientRect();
  const dpr = window.devicePixelRatio || 1;
  let scale = Math.min(room.width / canvas.width, room.height / canvas.height) * dpr;
  if (scale >= 2) scale = Math.floor(scale);
  canvas.style.width = (canvas.width * scale / dpr) + "px";
  canvas.style.height = (canvas.height * scale / dpr) + "px";
}
window.addEventListener("resize", fit);

// Only what changed comes: regions of RGBA pixels, each put where it belongs.
function paint(buffer) {
  const view = new DataView(buffer);
  const width = view.getUint16(0, true), height = view.getUint16(2, true), count = view.getUint16(4, true);
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    fit();
  }
  let at = 6;
  for (let i = 0; i < count; i++) {
    const x = view.getUint16(at, true), y = view.getUint16(at + 2, true);
    const w = view.getUint16(at + 4, true), h = view.getUint16(at + 6, true);
    at += 8;
    ctx.putImageData(new ImageData(new Uint8ClampedArray(buffer, at, w * h * 4), w, h), x, y);
    at += w * h * 4;
  }
}

function hear(text) {
  const message = JSON.parse(text);
  if (message.error) { say(message.error, 4000); return; }
  document.getElementById("title").textContent = message.title;
  document.title = message.title;
}

function connect() {
  const scheme = location.protocol === "https:" ? "wss:" : "ws:";
  socket = new WebSocket(scheme + "//" + location.host + "/ws?token=" + encodeURIComponent(token));
  socket.binaryType = "arraybuffer";
  socket.onopen = () => { retryMs = 500; say(""); };
  socket.onmessage = (e) => { if (typeof e.data === "string") hear(e.data); else paint(e.data); };
  socket.onclose = () => {
    finger = null;
    say("Not connected to the device; trying again\u2026");
    setTimeout(connect, retryMs);
    retryMs = Math.min(retryMs * 2, 8000);
  };
}

// The first finger, pen or mouse button down is the stylus until it lifts;
// other pointers meanwhile are ignored.
let finger = null;
let last = [0, 0];
function point(e) {
  const r = canvas.getBoundingClientRect();
  return [Math.floor((e.clientX - r.left) * canvas.width / r.width),
          Math.floor((e.clientY - r.top) * canvas.height / r.height)];
}
canvas.addEventListener("pointerdown", (e) => {
  e.preventDefault();
  if (finger !== null || (e.pointerType === "mouse" && e.button !== 0)) return;
  finger = e.pointerId;
  canvas.setPointerCapture(e.pointerId);
  last = point(e);
  send("down " + last.join(" "));
});
canvas.addEventListener("pointermove", (e) => {
  if (e.pointerId !== finger) return;
  const p = point(e);
  if (p[0] === last[0] && p[1] === last[1]) return;
  last = p;
  send("move " + p.join(" "));
});
function lift(e) {
  if (e.pointerId !== finger) return;
  if (e.type === "pointerup") last = point(e);
  finger = null;
  send("up " + last.join(" "));
}
canvas.addEventListener("pointerup", lift);
canvas.addEventListener("pointercancel", lift);
canvas.addEventListener("lostpointercapture", lift);
canvas.addEventListener("contextmenu", (e) => e.preventDefault());

// A key of the device or of the session: true when it was one.
function deviceKey(e) {
  if (e.ctrlKey || e.metaKey || e.altKey) return false;
  const f = /^F([0-9]{1,2})$/.exec(e.key);
  if (f && FKEYS.includes(Number(f[1]))) {
    e.preventDefault();
    if (!e.repeat) send("key F" + f[1]);
    return true;
  }
  if (KEYS[e.key]) {
    e.preventDefault();
    send("key " + KEYS[e.key]);
    return true;
  }
  return false;
}
document.addEventListener("keydown", (e) => {
  if (e.target === typer || e.target.tagName === "BUTTON" && (e.key === "Enter" || e.key === " ")) return;
  if (deviceKey(e)) return;
  if ([...e.key].length === 1 && !e.ctrlKey && !e.metaKey && !e.altKey) {
    e.preventDefault();
    send("text " + e.key);
  }
});
// The field brings up a phone's keyboard; what is typed there goes to the
// device and the field stays empty.
typer.addEventListener("keydown", (e) => { deviceKey(e); });
typer.addEventListener("beforeinput", (e) => {
  if (e.inputType === "insertCompositionText") return;
  e.preventDefault();
  if ((e.inputType === "insertText" || e.inputType === "insertReplacementText") && e.data) send("text " + e.data);
  else if (e.inputType === "deleteContentBackward") send("key backspace");
  else if (e.inputType === "insertLineBreak" || e.inputType === "insertParagraph") send("key return");
});
typer.addEventListener("compositionend", (e) => {
  if (e.data) send("text " + e.data);
  typer.value = "";
});

const bar = document.getElementById("bar");
for (const b of BUTTONS) {
  const button = document.createElement("button");
  button.textContent = b.label;
  button.title = b.help + " (F" + b.fkey + ")";
  button.addEventListener("click", () => send("key F" + b.fkey));
  bar.insertBefore(button, typer);
}
const shot = document.createElement("button");
shot.textContent = "Screenshot";
shot.title = "Download the screen as a PNG file";
shot.addEventListener("click", () => {
  const link = document.createElement("a");
  link.href = "screen.png?token=" + encodeURIComponent(token);
  link.download = "pocketsim-" + new Date().toISOString().replace(/[:.]/g, "-") + ".png";
  link.click();
});
bar.insertBefore(shot, typer);

fit();
connect();
</script>
</body>
</html>
)html";

// Changes the first occurrence only. The text must contain `what`: for a missing one find() gives
// npos, and std::string::replace throws std::out_of_range for that position. Searching for @KEYS@
// does not hit @FKEYS@, where an F stands between the at sign and the K.
void replace(std::string& text, std::string_view what, const std::string& with) {
    text.replace(text.find(what), what.size(), with);
}

// Gives the object that deviceKey() in the script indexes by e.key. Both halves go through
// json_string(), so a name or command with a quote in it would not break the script.
std::string keys_json() {
    std::string out = "{";
    // A length of 1 means only the opening brace is there, so the first entry gets no comma. The
    // two functions below use the same test.
    for (const BrowserKey& k : kBrowserKeys)
        out += (out.size() > 1 ? "," : "") + json_string(k.name) + ":" + json_string(info_of(k.key).command);
    return out + "}";
}

// Takes in each live key with a function key, whether or not it has a button. The script claims
// just these numbers from the browser, so a function key missing here keeps its usual browser
// action.
std::string function_keys_json() {
    std::string out = "[";
    for (const LiveKeyInfo& k : live_keys())
        if (k.function_key != 0) out += (out.size() > 1 ? "," : "") + std::to_string(k.function_key);
    return out + "]";
}

// Clicking one of these sends the same message as pressing its function key on a keyboard, so both
// take the same path through parse_page_input(). The help text and the key's number become the
// button's tooltip.
std::string buttons_json() {
    std::string out = "[";
    for (const Button& b : kButtons) {
        const LiveKeyInfo& info = info_of(b.key);
        out += (out.size() > 1 ? "," : "") + std::string("{\"label\":") + json_string(b.label) +
               ",\"help\":" + json_string(info.help) + ",\"fkey\":" + std::to_string(info.function_key) + "}";
    }
    return out + "]";
}

}  // namespace

// The token is not written into the page: the script takes it from the page's own query and passes
// it on to the socket and the screenshot link. After a lost connection the script retries after
// 500 ms, then 1, 2 and 4 seconds, then every 8, and starts again at 500 ms once a socket has
// opened. A stylus lift is sent once although pointerup and lostpointercapture both call lift(),
// because the first call clears finger.
std::string page_html() {
    // Whoever sends pictures must keep to the layout paint() reads: little-endian 16-bit width,
    // height and region count, then for each region 16-bit x, y, w and h followed by w * h * 4
    // bytes. One region of 10 by 4 pixels makes 6 + 8 + 160 = 174 bytes. A change of width or
    // height resizes the canvas, which clears it, so such a message has to bring the whole screen.
    std::string page = kPage;
    replace(page, "@KEYS@", keys_json());
    replace(page, "@FKEYS@", function_keys_json());
    replace(page, "@BUTTONS@", buttons_json());
    return page;
}

// Validity is settled for the whole text at once: a single malformed byte turns every byte from
// 0x80 up into a question mark, including those of well-formed letters beside it. Either way the
// result is valid UTF-8, as a WebSocket text message has to be.
std::string json_string(std::string_view text) {
    const bool utf8 = device::FromUtf8(text).has_value();
    std::string out = "\"";
    for (char c : text) {
        // Where plain char is signed, a byte such as 0xC3 would be negative and pass for a control
        // character in the test against 0x20.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += u >= 0x80 && !utf8 ? '?' : c;
        }
    }
    return out + "\"";
}

// The script uses only the title from this; it takes the canvas size from the picture messages.
// hear() treats a message with a non-empty "error" member as an error, so the state must not gain
// a member of that name. A missing foreground is the bare word null, which stays distinct from an
// empty name.
std::string state_json(const LiveState& state, const std::string& title) {
    auto flag = [](bool b) { return b ? "true" : "false"; };
    return "{\"title\":" + json_string(title) + ",\"width\":" + std::to_string(state.width) +
           ",\"height\":" + std::to_string(state.height) +
           ",\"foreground\":" + (state.pictured ? json_string(state.foreground) : "null") +
           ",\"product_installed\":" + flag(state.device.product_installed) +
           ",\"engine_running\":" + flag(state.device.engine_running) + "}";
}

// The page shows the text for 4 seconds and keeps its title. `why` should not be empty, since
// hear() would then take the message for a state and look for a title in it.
std::string error_json(std::string_view why) { return "{\"error\":" + json_string(why) + "}"; }

}  // namespace pocketsim::web
