// The page of velmora-sim --serve: the screen as frames pushed by the server,
// the pointer as a finger on it, the panels beside it. Everything the page
// does goes to the server as JSON; what the device then shows comes back on
// the event stream.
"use strict";

const $ = (id) => document.getElementById(id);

// What a test or a person measuring can read: the last frame shown, when.
const velmora = (window.velmora = { frame: null, shownAt: 0, framesShown: 0, settingsShown: 0 });

async function post(path, body) {
  const response = await fetch(path, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  let answer = {};
  try {
    answer = await response.json();
  } catch (_) {}
  if (!response.ok && !answer.error) answer.error = response.status + " " + response.statusText;
  return answer;
}

function report(element, answer) {
  element.textContent = answer && answer.error ? answer.error : "";
}

// A picture fetched by its frame number, shown once decoded; a newer frame
// that arrives meanwhile replaces the one waiting, so a slow page skips.
class FrameView {
  constructor(image, url, onShown) {
    this.image = image;
    this.url = url;
    this.onShown = onShown;
    this.wanted = null;
    this.loading = false;
    this.objectURL = null;
  }
  want(frame) {
    this.wanted = frame;
    if (!this.loading) this.load();
  }
  async load() {
    this.loading = true;
    while (this.wanted) {
      const frame = this.wanted;
      this.wanted = null;
      try {
        const response = await fetch(this.url + "?n=" + frame.n);
        if (!response.ok) continue;
        const url = URL.createObjectURL(await response.blob());
        this.image.src = url;
        // Shown once decoded: until then the last picture stays.
        await this.image.decode();
        const width = frame.width || this.image.naturalWidth / frame.scale;
        const height = frame.height || this.image.naturalHeight / frame.scale;
        this.image.style.width = width + "px";
        this.image.style.height = height + "px";
        if (this.objectURL) URL.revokeObjectURL(this.objectURL);
        this.objectURL = url;
        this.onShown(frame);
      } catch (_) {}
    }
    this.loading = false;
  }
}

// Screen points from a pointer event over the picture shown at points size.
function pointOf(event, image) {
  const box = image.getBoundingClientRect();
  const width = parseFloat(image.style.width) || box.width;
  const height = parseFloat(image.style.height) || box.height;
  // A pointer held down and dragged off the picture stays at its edge.
  const within = (value, size) => Math.min(Math.max(value, 0), size - 0.5);
  return {
    x: within(((event.clientX - box.left) * width) / box.width, width),
    y: within(((event.clientY - box.top) * height) / box.height, height),
  };
}

// A finger on a picture: down, moves, up, sent in order; moves that pile up
// while one is on its way are merged into the latest.
class Finger {
  constructor(image, path, errors, lifted) {
    this.image = image;
    this.path = path;
    this.errors = errors;
    this.queue = [];
    this.sending = false;
    this.down = false;
    image.addEventListener("pointerdown", (event) => {
      if (event.button !== 0) return;
      try {
        image.setPointerCapture(event.pointerId);
      } catch (_) {} // a pointer the browser does not know (made by a script)
      this.down = true;
      if (lifted) velmora.fingerDown = true;
      this.send("down", event);
      event.preventDefault();
    });
    image.addEventListener("pointermove", (event) => {
      if (this.down) this.send("move", event);
    });
    const up = (event) => {
      if (!this.down) return;
      this.down = false;
      this.send(event.type === "pointercancel" ? "cancel" : "up", event);
      if (lifted) {
        velmora.fingerDown = false;
        lifted();
      }
    };
    image.addEventListener("pointerup", up);
    image.addEventListener("pointercancel", up);
  }
  send(phase, event) {
    const touch = { phase, ...pointOf(event, this.image) };
    const last = this.queue[this.queue.length - 1];
    if (phase === "move" && last && last.phase === "move") this.queue[this.queue.length - 1] = touch;
    else this.queue.push(touch);
    if (!this.sending) this.flush();
  }
  async flush() {
    this.sending = true;
    while (this.queue.length) {
      const touch = this.queue.shift();
      velmora.lastInputAt = performance.now();
      velmora.touchesSent = (velmora.touchesSent || 0) + 1;
      report(this.errors, await post(this.path, touch));
    }
    this.sending = false;
  }
}

// The view debugger: the tree as lines, the view under the pointer outlined,
// a clicked line's view outlined with its class, frame and tag.
class TreeView {
  constructor() {
    this.tree = [];
    this.picked = -1;
    this.list = $("tree");
    this.panel = $("tree-panel");
    this.fetching = false;
    this.stale = true;
    this.lastFetch = -Infinity;
    this.list.addEventListener("click", (event) => {
      const line = event.target.closest("li");
      if (line) this.pick(Number(line.dataset.index));
    });
    $("screen").addEventListener("mousemove", (event) => this.hover(pointOf(event, $("screen"))));
    $("screen").addEventListener("mouseleave", () => ($("hover-outline").hidden = true));
    this.panel.addEventListener("toggle", () => this.refresh());
  }
  // At most a few times a second: the tree is read on the device's main
  // thread, which also draws the frames. Not while a finger is on the screen: a drag wants every frame it can get,
  // and the tree is read again when the finger lifts.
  async refresh() {
    this.stale = true;
    if (this.fetching || !this.panel.open || velmora.fingerDown) return;
    this.fetching = true;
    while (this.stale) {
      this.stale = false;
      const wait = this.lastFetch + TreeView.interval - performance.now();
      if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
      this.lastFetch = performance.now();
      try {
        const response = await fetch("/api/tree");
        if (response.ok) this.show(await response.json());
      } catch (_) {}
    }
    this.fetching = false;
  }
  show(tree) {
    const picked = this.tree[this.picked];
    this.tree = tree;
    this.list.replaceChildren(
      ...tree.map((view, index) => {
        const line = document.createElement("li");
        line.dataset.index = index;
        line.textContent = "   | ".repeat(view.depth) + view.line;
        if (!view.shown) line.classList.add("hidden-view");
        return line;
      })
    );
    // The same view, as far as its place and class tell, stays picked.
    const again = picked ? tree.findIndex((view) => view.line === picked.line) : -1;
    if (again >= 0) this.pick(again);
    else this.unpick();
  }
  // The frontmost shown view at the point: the last in drawing order.
  viewAt(point) {
    let found = -1;
    this.tree.forEach((view, index) => {
      const [x, y, w, h] = view.screen;
      if (view.shown && point.x >= x && point.y >= y && point.x < x + w && point.y < y + h) found = index;
    });
    return found;
  }
  hover(point) {
    const index = this.viewAt(point);
    outline($("hover-outline"), index >= 0 ? this.tree[index] : null);
  }
  pick(index) {
    const view = this.tree[index];
    if (!view) return this.unpick();
    this.picked = index;
    for (const line of this.list.querySelectorAll("li.picked")) line.classList.remove("picked");
    const line = this.list.children[index];
    line.classList.add("picked");
    outline($("picked-outline"), view);
    $("picked").textContent = view.class + "  frame " + view.frame.join(" ") + "  tag " + view.tag;
  }
  unpick() {
    this.picked = -1;
    $("picked-outline").hidden = true;
    $("picked").textContent = "Point at the screen, or click a line.";
  }
}

TreeView.interval = 250;

function outline(element, view) {
  if (!view) {
    element.hidden = true;
    return;
  }
  const [x, y, w, h] = view.screen;
  Object.assign(element.style, { left: x + "px", top: y + "px", width: w + "px", height: h + "px" });
  element.hidden = false;
}

function appendLog(lines) {
  const log = $("log");
  const following = log.scrollTop + log.clientHeight >= log.scrollHeight - 4;
  log.append(lines.join("\n") + "\n");
  // Only the newest lines stay on the page.
  while (log.childNodes.length > 200) log.firstChild.remove();
  if (following) log.scrollTop = log.scrollHeight;
}

function connect(tree) {
  const screen = new FrameView($("screen"), "/api/frame/screen.png", (frame) => {
    velmora.frame = frame;
    velmora.shownAt = performance.now();
    velmora.framesShown += 1;
    tree.refresh();
  });
  const settings = new FrameView($("settings"), "/api/frame/settings.png", () => (velmora.settingsShown += 1));
  const events = new EventSource("/api/events");
  events.addEventListener("open", () => {
    $("connection").textContent = "live";
    $("connection").classList.remove("lost");
  });
  events.addEventListener("error", () => {
    $("connection").textContent = "not connected";
    $("connection").classList.add("lost");
  });
  events.addEventListener("frame", (event) => screen.want(JSON.parse(event.data)));
  events.addEventListener("state", (event) => {
    velmora.state = JSON.parse(event.data);
    $("state").textContent = JSON.stringify(velmora.state, null, 1);
  });
  events.addEventListener("log", (event) => appendLog(JSON.parse(event.data)));
  events.addEventListener("settings", (event) => {
    const message = JSON.parse(event.data);
    velmora.settings = message;
    report($("settings-error"), message);
    if (message.n) settings.want({ n: message.n, scale: message.scale });
  });
}

function main() {
  const tree = new TreeView();
  new Finger($("screen"), "/api/pointer", $("action-error"), () => tree.refresh());
  new Finger($("settings"), "/api/settings/pointer", $("settings-error"));
  // Buttons pressed and digits typed reach the device one after another, in
  // the order they were made, not in the order their requests happen to arrive.
  let actions = Promise.resolve();
  const act = (path, body) =>
    (actions = actions.then(async () => report($("action-error"), await post(path, body))));
  for (const button of document.querySelectorAll("[data-button]"))
    button.addEventListener("click", () => act("/api/button", { name: button.dataset.button }));
  document.addEventListener("keydown", (event) => {
    if (event.target.closest("input, select, textarea") || event.ctrlKey || event.metaKey || event.altKey) return;
    if (/^[0-9]$/.test(event.key)) act("/api/keypad", { digits: event.key });
  });
  $("call-form").addEventListener("submit", async (event) => {
    event.preventDefault();
    const form = new FormData(event.target);
    const call = { number: form.get("number"), direction: form.get("direction"), kind: form.get("kind") };
    if (form.get("duration") !== "") call.duration = Number(form.get("duration"));
    const answer = await post("/api/call", call);
    $("call-result").textContent = answer.error ? answer.error : "recorded";
  });
  connect(tree);
}

main();
