// tools/noonlit-emu/serve/serve_page.cpp: the live screen's page: the screen at 1x to 4x with
// crisp pixels, the device's hardware buttons, the device clock and the log strip.
#include "tools/noonlit-emu/serve/screen_server.h"

// Returns the whole browser side of the live screen as one HTML string: markup, style and script.
// The script listens to /events. A frame event carries the newest frame number and the clock, and
// loadFrame then fetches the picture; a log event adds a line to the strip, which keeps the last
// 200. Pointer, button and keyboard input goes the other way, as JSON posts to /stylus and /key.
// Event stream and pictures carry the token in the query, because EventSource and Image cannot set
// headers, while posts send it as a header.
const std::string& ServePage()
{
    // The PAGE delimiter is needed because the script itself contains a parenthesis followed by a
    // quote, which would end a plain raw string. Backslashes reach the browser untouched, so the
    // script's \b is read there as a backspace. The sizes 240 and 320 and the clamps 239 and 319
    // repeat kServeScreenWidth and kServeScreenHeight and must change with them. At scale 2 a
    // pointer 479 pixels from the left edge gives x = 239; a captured drag beyond the edge is
    // clamped, so OnStylus does not refuse it.
    static const std::string page = R"PAGE(<!DOCTYPE html>
<html lang="ko"><head><meta charset="utf-8"><title>Noonlit device</title>
<style>
body { font: 14px sans-serif; margin: 16px; background: #eef0f4; color: #222; }
#device { display: inline-block; background: #3a3f4b; padding: 16px; border-radius: 18px; }
#screen { display: block; image-rendering: pixelated; image-rendering: crisp-edges;
          background: #fff; cursor: crosshair; touch-action: none; user-select: none; }
#keys { display: grid; grid-template-columns: repeat(5, 1fr); gap: 6px; margin-top: 12px; }
#keys button, #zoom button { padding: 6px 4px; }
#zoom { margin: 8px 0; }
#zoom button.on { font-weight: bold; }
#clock { margin: 8px 0; font-family: monospace; }
#log { list-style: none; padding: 0; margin: 0; max-height: 12em; overflow-y: auto;
       font-family: monospace; font-size: 12px; background: #fff; border: 1px solid #ccc; }
#log li { padding: 1px 4px; border-bottom: 1px solid #eee; white-space: pre-wrap; }
#log .channel { color: #2156a5; margin-right: 6px; }
</style></head><body>
<div id="zoom">Scale: <button data-scale="1">1×</button><button data-scale="2" class="on">2×</button><button data-scale="3">3×</button><button data-scale="4">4×</button></div>
<div id="device">
<img id="screen" alt="device screen" width="480" height="640" draggable="false">
<div id="keys">
<button data-key="soft1">◀ soft 1</button><button data-key="up">▲</button><button data-key="action">●</button><button data-key="down">▼</button><button data-key="soft2">soft 2 ▶</button>
<span></span><button data-key="left">◀</button><span></span><button data-key="right">▶</button><span></span>
</div></div>
<div id="clock">device clock: …</div>
<div>Device log</div>
<ul id="log"></ul>
<script>
"use strict";
const token = new URLSearchParams(location.search).get("token") || "";
const withToken = (path) => token ? path + (path.includes("?") ? "&" : "?") + "token=" + encodeURIComponent(token) : path;
const screen = document.getElementById("screen");
let scale = 2, shownFrame = 0, wantedFrame = 0, loading = false, stylusDown = false;

// Input goes out one request at a time, in order: a stylus up must not overtake its down.
let sending = Promise.resolve();
function post(path, body) {
  const headers = {"Content-Type": "application/json"};
  if (token) headers["X-Noonlit-Token"] = token;
  sending = sending.then(() => fetch(path, {method: "POST", headers, body: JSON.stringify(body)}))
    .then((r) => r.json()).catch(() => ({}));
  return sending;
}
// The device clock as the last event or answer gave it; a running clock (host or offset) goes on
// ticking here in the page, a fixed one stands.
let clockBase = null;
function paintClock() {
  if (!clockBase) return;
  const now = clockBase.mode === "fixed" ? clockBase.device : clockBase.device + (Date.now() - clockBase.at);
  document.getElementById("clock").textContent =
    "device clock: " + new Date(now).toISOString().slice(0, 19).replace("T", " ") + " (" + clockBase.mode + ")";
}
function showClock(c) {
  if (!c || !c.clock) return;
  clockBase = {device: Date.parse(c.clock + "Z"), at: Date.now(), mode: c.mode};
  paintClock();
}
setInterval(paintClock, 1000);
function loadFrame() {
  if (loading || wantedFrame === shownFrame) return;
  loading = true;
  const frame = wantedFrame;
  const next = new Image();
  next.onload = () => { screen.src = next.src; shownFrame = frame; document.body.dataset.frame = frame; loading = false; loadFrame(); };
  next.onerror = () => { loading = false; };
  next.src = withToken("/screen.png?frame=" + frame);
}
function setScale(s) {
  scale = s;
  screen.width = 240 * s; screen.height = 320 * s;
  for (const b of document.querySelectorAll("#zoom button")) b.classList.toggle("on", Number(b.dataset.scale) === s);
}
function devicePoint(e) {
  const r = screen.getBoundingClientRect();
  const x = Math.floor((e.clientX - r.left) / scale), y = Math.floor((e.clientY - r.top) / scale);
  return {x: Math.min(239, Math.max(0, x)), y: Math.min(319, Math.max(0, y))};
}
screen.addEventListener("pointerdown", (e) => { e.preventDefault(); screen.setPointerCapture(e.pointerId); stylusDown = true; post("/stylus", {action: "down", ...devicePoint(e)}); });
screen.addEventListener("pointermove", (e) => { if (stylusDown) post("/stylus", {action: "move", ...devicePoint(e)}); });
screen.addEventListener("pointerup", (e) => { if (!stylusDown) return; stylusDown = false; post("/stylus", {action: "up", ...devicePoint(e)}); });
for (const b of document.querySelectorAll("#zoom button")) b.addEventListener("click", () => setScale(Number(b.dataset.scale)));
for (const b of document.querySelectorAll("#keys button")) b.addEventListener("click", () => post("/key", {key: b.dataset.key}));
const keyNames = {ArrowUp: "up", ArrowDown: "down", ArrowLeft: "left", ArrowRight: "right", Enter: "action", F1: "soft1", F2: "soft2"};
document.addEventListener("keydown", (e) => {
  if (e.ctrlKey || e.altKey || e.metaKey) return;
  if (keyNames[e.key]) { e.preventDefault(); post("/key", {key: keyNames[e.key]}); }
  else if (e.key === "Backspace") { e.preventDefault(); post("/key", {text: "\b"}); }
  else if (e.key.length === 1) { e.preventDefault(); post("/key", {text: e.key}); }
});
const events = new EventSource(withToken("/events"));
events.addEventListener("frame", (e) => { const d = JSON.parse(e.data); wantedFrame = d.frame; showClock(d); loadFrame(); });
events.addEventListener("log", (e) => {
  const d = JSON.parse(e.data), li = document.createElement("li"), ch = document.createElement("span");
  ch.className = "channel"; ch.textContent = d.channel; li.append(ch, d.line);
  const log = document.getElementById("log"); log.append(li);
  while (log.children.length > 200) log.firstChild.remove();
  log.scrollTop = log.scrollHeight;
});
setScale(2);
</script></body></html>
)PAGE";
    // The string is built on the first call and lives until the program ends, so callers may keep
    // the reference. Two chains in the script need care. A failed post resolves to an empty
    // object, or one lost request would block all later input. loadFrame fetches one picture at a
    // time and then jumps to the newest: if frames 6, 7 and 8 arrive while 5 loads, 8 is next.
    // After a failed load the next frame event tries again. Clock text is parsed and printed as
    // UTC, so the browser's time zone does not shift it.
    return page;
}
