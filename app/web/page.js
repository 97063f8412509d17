// The page's side of the web desktop: what only the browser can do for the
// viewer. It listens to the page and queues the events for the viewer's
// next pump, hands the program the stored layout the page carries after
// it, decodes the frames with the browser's own decoder, waits for
// animation frames, puts the pixels the presentation drew on the canvas, and
// ends the page when the program ends.
//
// Nothing here decides what is drawn: the presentation (C++) draws the
// area's edge and face into memory of its own, which this copies onto the
// canvas, and names each picture, its part and where it goes, which this
// draws from the browser's decoded image.
//
// Runs inside the program's module (emcc --pre-js); the program reaches it
// through the functions of app/web/page_bridge.cpp.
var viewerPage = (function () {
  'use strict';
  const AreaWidth = 643;   // CSS pixels, the surface's client area
  const AreaHeight = 484;
  const EndedLine = 'The viewer has ended. Reload the page to start it again.';
  const Kind = {Key: 1, Escape: 2, Move: 3, Press: 4, DoubleClick: 5, Release: 6, Density: 7};

  const queue = [];       // event records, oldest first
  const listeners = [];   // everything listened to, to be let go at the end
  let ended = false;
  let canvas = null;
  let context = null;
  let face = 'rgb(240, 240, 240)';
  let pressed = false;    // the left button went down on the area
  let fatalLine = null;
  let decoding = null;    // the 36 pictures being decoded, and the size each must have
  let pictures = [];      // the holders' decoded images, Image1 first
  let shown = null;       // ImageData over the presentation's pixels
  let layoutBytes = null; // the stored layout, read from the page, until copied
  let density = null;     // the media query that reports a change of ratio
  const yielder = new MessageChannel();
  let yielded = null;

  // The bytes of base64 `text`: decoded by the browser where it can, a
  // character at a time where it cannot.
  function decodeBase64(text) {
    if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  function listen(target, type, handler, options) {
    target.addEventListener(type, handler, options);
    listeners.push([target, type, handler, options]);
  }
  function push(...record) {
    if (!ended) queue.push(record);
  }

  // A position in the area's own CSS pixels, whatever transform fits the
  // viewer into a narrow viewport.
  function areaPoint(event) {
    const box = canvas.getBoundingClientRect();
    return [(event.clientX - box.left) * AreaWidth / box.width,
            (event.clientY - box.top) * AreaHeight / box.height];
  }
  function overArea(x, y) {
    return x >= 0 && y >= 0 && x < AreaWidth && y < AreaHeight;
  }
  function modifiers(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
  }

  function onKeyDown(event) {
    if (event.key === 'Escape') {
      push(Kind.Escape);
      event.preventDefault();
      return;
    }
    if (event.ctrlKey || event.metaKey || event.isComposing || event.keyCode === 229) return;
    // One code point: a character the key types, not a key's name.
    const points = Array.from(event.key);
    if (points.length !== 1) return;
    push(Kind.Key, points[0].codePointAt(0));
    // The viewer takes the key; the browser's own use of it (Firefox's "/"
    // opens quick find, space scrolls) would take the page from the user.
    event.preventDefault();
  }

  function onMouseMove(event) {
    const [x, y] = areaPoint(event);
    if (!pressed && !overArea(x, y)) return;
    // The browser's button bits are the viewer's: left 1, right 2, middle 4.
    push(Kind.Move, event.buttons & 7, modifiers(event), x, y);
  }
  function onMouseDown(event) {
    if (event.button !== 0) return;
    const [x, y] = areaPoint(event);
    pressed = true;
    // The browser counts the presses of a multiple click by the system's own
    // time and distance: every second one ends a double click.
    const second = event.detail > 0 && event.detail % 2 === 0;
    // Its default action stays: inside another page's frame it gives the
    // page the focus, and with it the keys.
    push(second ? Kind.DoubleClick : Kind.Press, event.timeStamp, 0, x, y);
  }
  function onMouseUp(event) {
    if (event.button !== 0 || !pressed) return;
    pressed = false;
    const [x, y] = areaPoint(event);
    push(Kind.Release, overArea(x, y) ? 1 : 0);
  }

  // A touch screen or a pen: the core judges a double tap by its own time
  // and reach, since the browser counts no taps.
  function onPointerDown(event) {
    if (event.pointerType === 'mouse' || !event.isPrimary) return;
    event.preventDefault();  // no mouse events made up after it
    canvas.setPointerCapture(event.pointerId);
    const [x, y] = areaPoint(event);
    pressed = true;
    push(Kind.Move, 1, 0, x, y);
    push(Kind.Press, event.timeStamp, 0, x, y);
  }
  function onPointerMove(event) {
    if (event.pointerType === 'mouse' || !event.isPrimary || !pressed) return;
    const [x, y] = areaPoint(event);
    push(Kind.Move, 1, 0, x, y);
  }
  function onPointerUp(event) {
    if (event.pointerType === 'mouse' || !event.isPrimary || !pressed) return;
    pressed = false;
    const [x, y] = areaPoint(event);
    push(Kind.Release, event.type === 'pointerup' && overArea(x, y) ? 1 : 0);
  }

  // The key row: the caption's characters for a screen without a keyboard.
  function onKeyButton(event) {
    const button = event.target.closest('button[data-key]');
    if (button === null) return;
    const key = button.dataset.key;
    if (key === 'Escape') push(Kind.Escape);
    else push(Kind.Key, key.codePointAt(0));
  }
  function keepFocus(event) {
    event.preventDefault();
  }

  // The ratio changes with the zoom and with the screen the window is on.
  function watchDensity() {
    if (density !== null) density.removeEventListener('change', onDensity);
    density = window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
    density.addEventListener('change', onDensity);
  }
  function onDensity() {
    if (ended) return;
    push(Kind.Density, window.devicePixelRatio);
    watchDensity();
  }

  // Where the viewport is narrower than the viewer (a phone), the caption
  // bar, the area and the key row shrink together by one factor.
  function fit() {
    const viewer = document.getElementById('viewer');
    viewer.style.transform = '';
    const width = viewer.offsetWidth;
    const factor = Math.min(1, document.documentElement.clientWidth / width);
    viewer.style.transform = factor < 1 ? 'scale(' + factor + ')' : '';
  }

  // Inside another page's frame the page has no focus until it is clicked.
  function showFocus() {
    const note = document.getElementById('focus-note');
    note.hidden = ended || window.top === window || document.hasFocus();
  }

  function nextMessage() {
    const resolve = yielded;
    yielded = null;
    if (resolve !== null) resolve();
  }
  yielder.port1.onmessage = nextMessage;

  // Any canvas whose pixels may be read back: an OffscreenCanvas where the
  // browser has one.
  function scratchCanvas(width, height) {
    if (typeof OffscreenCanvas === 'function') return new OffscreenCanvas(width, height);
    const made = document.createElement('canvas');
    made.width = width;
    made.height = height;
    return made;
  }

  return {
    // The area and everything the page reports, listened to from now on.
    open(faceColour, caption) {
      document.getElementById('caption').textContent = caption;
      document.title = caption;
      canvas = document.getElementById('area');
      context = canvas.getContext('2d', {alpha: false});
      face = faceColour;
      listen(window, 'keydown', onKeyDown);
      listen(window, 'mousemove', onMouseMove);
      listen(canvas, 'mousedown', onMouseDown);
      listen(window, 'mouseup', onMouseUp);
      listen(canvas, 'pointerdown', onPointerDown);
      listen(canvas, 'pointermove', onPointerMove);
      listen(canvas, 'pointerup', onPointerUp);
      listen(canvas, 'pointercancel', onPointerUp);
      listen(canvas, 'dblclick', keepFocus);
      const row = document.getElementById('key-row');
      listen(row, 'click', onKeyButton);
      listen(row, 'mousedown', keepFocus);
      listen(row, 'pointerdown', keepFocus);
      listen(window, 'resize', () => { fit(); onDensity(); });
      listen(window, 'focus', showFocus);
      listen(window, 'blur', showFocus);
      watchDensity();
      showFocus();
    },
    // Shows the viewer: the page's keys go to it at once, with no click.
    show() {
      document.getElementById('needs-script').hidden = true;
      document.getElementById('viewer').hidden = false;
      fit();
      window.focus();
      showFocus();
    },
    ratio() {
      return window.devicePixelRatio || 1;
    },
    // The canvas at `scale` device pixels to a CSS pixel, its edge and face
    // those of the RGBA image at `pixels` in the program's memory.
    useScale(scale, pixels) {
      canvas.width = AreaWidth * scale;
      canvas.height = AreaHeight * scale;
      // A new size resets the context: every picture pixel a crisp block.
      context.imageSmoothingEnabled = false;
      shown = {pixels: pixels, width: canvas.width, height: canvas.height, image: null};
    },
    // Fills device rectangle (x, y, w, h) with the face colour.
    fill(x, y, w, h) {
      context.fillStyle = face;
      context.fillRect(x, y, w, h);
    },
    // Draws picture pixels (sx, sy, sw, sh) of holder Image`k` over device
    // rectangle (dx, dy, dw, dh).
    draw(k, sx, sy, sw, sh, dx, dy, dw, dh) {
      context.drawImage(pictures[k - 1], sx, sy, sw, sh, dx, dy, dw, dh);
    },
    // Copies device rectangle (x, y, w, h) of the presentation onto the canvas.
    put(x, y, w, h) {
      // The memory may have grown since: an ImageData over the old buffer is
      // empty then.
      if (shown.image === null || shown.image.data.buffer !== HEAPU8.buffer) {
        const bytes = new Uint8ClampedArray(HEAPU8.buffer, shown.pixels, shown.width * shown.height * 4);
        shown.image = new ImageData(bytes, shown.width, shown.height);
      }
      context.putImageData(shown.image, 0, 0, x, y, w, h);
    },
    frame() {
      return new Promise((resolve) => requestAnimationFrame(resolve));
    },
    // Lets the browser run what waits (input, painting) and comes back at
    // once, with no timer's delay.
    yieldToPage() {
      return new Promise((resolve) => {
        yielded = resolve;
        yielder.port2.postMessage(0);
      });
    },
    // Writes the oldest event's record (six numbers) at `record`; kind 0
    // where none waits.
    next(record) {
      const slot = record >> 3;
      const event = queue.shift();
      for (let i = 0; i < 6; ++i) HEAPF64[slot + i] = event !== undefined && i < event.length ? event[i] : 0;
    },
    // Waits until the page has read the stored layout that follows the
    // program, and takes it: its size in bytes, 0 where the page carries
    // none or it is not base64. copyLayout then puts it at `to`.
    async takeLayout() {
      await Module['layout'];
      const element = document.getElementById('layout');
      if (element === null) return 0;
      try {
        layoutBytes = decodeBase64(element.textContent.trim());
      } catch (error) {
        return 0;
      }
      // The text is read once; the program keeps the bytes from now on.
      element.remove();
      return layoutBytes.length;
    },
    copyLayout(to) {
      HEAPU8.set(layoutBytes, to);
      layoutBytes = null;
    },
    // Begins decoding the JPEG files at (address, size) pairs, each a
    // `width` x `height` picture: the decoded images are the holders, kept
    // by the browser and drawn by it (draw), never read back.
    startDecoding(files, width, height) {
      decoding = {
        width: width,
        height: height,
        settled: Promise.allSettled(files.map(([address, size]) => createImageBitmap(
            new Blob([HEAPU8.subarray(address, address + size)], {type: 'image/jpeg'})))),
      };
    },
    // Waits for every picture; the error's text where one fails, else ''.
    // Where one fails none is kept: those decoded are let go at once.
    async awaitDecoding() {
      const width = decoding.width;
      const height = decoding.height;
      const results = await decoding.settled;
      decoding = null;
      let error = '';
      for (let k = 0; k < results.length && error === ''; ++k) {
        const result = results[k];
        const holder = 'holder Image' + (k + 1);
        if (result.status === 'rejected') {
          const reason = result.reason;
          error = holder + ': ' + (reason && reason.message ? reason.message : String(reason));
        } else if (result.value.width !== width || result.value.height !== height) {
          error = holder + ' is ' + result.value.width + ' x ' + result.value.height + ' pixels';
        }
      }
      const decoded = results.filter((r) => r.status === 'fulfilled').map((r) => r.value);
      if (error !== '') {
        for (const bitmap of decoded) bitmap.close();
        return 'a frame does not decode: ' + error;
      }
      pictures = decoded;
      return '';
    },
    // The line a fatal error shows once the page has ended.
    fatal(line) {
      fatalLine = line;
    },
    // The program has ended: nothing of it runs again. Its loop is not
    // resumed, every listener goes, the pictures go with the program's
    // memory once nothing refers to it, and the area shows the face colour
    // and one line.
    end() {
      if (ended) return;
      ended = true;
      queue.length = 0;
      for (const listened of listeners) {
        listened[0].removeEventListener(listened[1], listened[2], listened[3]);
      }
      listeners.length = 0;
      if (density !== null) density.removeEventListener('change', onDensity);
      yielder.port1.onmessage = null;
      yielded = null;
      shown = null;
      for (const picture of pictures) picture.close();
      pictures = [];
      if (context !== null) {
        context.fillStyle = face;
        context.fillRect(0, 0, canvas.width, canvas.height);
      }
      document.getElementById('key-row').hidden = true;
      document.getElementById('focus-note').hidden = true;
      // A fatal error may come before the viewer was shown: its line shows
      // in the area all the same, and the page no longer says it needs a
      // script.
      document.getElementById('needs-script').hidden = true;
      document.getElementById('viewer').hidden = false;
      const line = document.getElementById('ended');
      line.textContent = fatalLine !== null ? fatalLine : EndedLine;
      line.hidden = false;
    },
  };
})();

// The program's WebAssembly is carried in the page as base64 text. Where the
// browser decodes base64 itself, it does so at once; the runtime's own
// decoding, a character at a time, would delay the program's start.
if (typeof Uint8Array.fromBase64 === 'function') {
  Module['instantiateWasm'] = function (imports, receive) {
    const bytes = Uint8Array.fromBase64(wasmBinaryFile.slice(dataURIPrefix.length));
    WebAssembly.instantiate(bytes, imports)
        .then((result) => receive(result.instance, result.module))
        .catch(readyPromiseReject);
    return {};
  };
}

// The program ends by its own exit: the page ends with it. The runtime also
// calls this when main first suspends (it returns to the runtime then, to be
// resumed later), which is no end: the suspended program's state is kept.
Module['quit'] = function (status, toThrow) {
  if (Asyncify.currData === null) viewerPage.end();
  throw toThrow;
};
Module['printErr'] = function (text) {
  console.error(text);
};
