// Added to every document before the page's own scripts: records, in
// performance.now() milliseconds (from the navigation's start), when each
// requestAnimationFrame callback ran and each picture was drawn to a canvas,
// with the drawn size and whether the canvas is one in the document (a
// scratch canvas, such as one that reads decoded pixels back, shows
// nothing), in window.__recorded. Only the first entries keep their times,
// so that a long run costs the page no growing memory; the counts go on.
//
// It also notes when frame 0 is first shown: frameZero gives where the
// picture's top-left lies in the document's canvas and a few of frame 0's
// pixels (x, y, r, g, b) that tell it from every other frame and from an
// empty area. After each draw to a document canvas, until frame 0 is seen,
// those pixels are compared: from the ImageData itself for putImageData (no
// read-back), from the canvas for other draws.
//
// The file is one function; the benchmark applies it to frameZero.
(frameZero) => {
  const Kept = 600;
  // notify, when a waiting script sets it, is called once frame 0 is seen.
  const recorded = {
    frames: [], frameCount: 0, draws: [], drawCount: 0, frameZeroAt: null, notify: null,
  };
  Object.defineProperty(window, "__recorded", { value: recorded });

  const shown = (canvas) => canvas instanceof HTMLCanvasElement && canvas.isConnected;
  const Tolerance = 3;
  const near = (pixel, point) =>
    [0, 1, 2].every((c) => Math.abs(pixel[c] - point[2 + c]) <= Tolerance);
  const showsFrameZero = (pixelAt) =>
    frameZero.points.every((point) => {
      const pixel = pixelAt(frameZero.origin[0] + point[0], frameZero.origin[1] + point[1]);
      return pixel !== null && near(pixel, point);
    });
  const fromCanvas = (context) => (x, y) => context.getImageData(x, y, 1, 1).data;
  const fromImageData = (data, dx, dy) => (x, y) => {
    const u = x - dx;
    const v = y - dy;
    if (u < 0 || v < 0 || u >= data.width || v >= data.height) return null;
    const i = 4 * (v * data.width + u);
    return data.data.subarray(i, i + 4);
  };

  // Called before the draw with the time it was asked; `check` runs after
  // it and gives the way to read the canvas's pixels.
  const noteDraw = (kind, canvas, width, height) => {
    const at = performance.now();
    recorded.drawCount += 1;
    if (recorded.draws.length < Kept) {
      recorded.draws.push({ kind, at, width, height, shown: shown(canvas) });
    }
    return (pixelAt) => {
      if (recorded.frameZeroAt !== null || !shown(canvas) || !showsFrameZero(pixelAt)) return;
      recorded.frameZeroAt = at;
      if (recorded.notify) recorded.notify();
    };
  };

  const request = window.requestAnimationFrame;
  window.requestAnimationFrame = function (callback) {
    return request.call(window, (time) => {
      recorded.frameCount += 1;
      if (recorded.frames.length < Kept) recorded.frames.push(performance.now());
      return callback(time);
    });
  };

  const wrapDraws = (prototype) => {
    if (!prototype) return;
    const drawImage = prototype.drawImage;
    prototype.drawImage = function (image, ...rest) {
      // drawImage(image, dx, dy) draws the whole image; the longer forms
      // give the drawn size among their arguments.
      const width = rest.length >= 4 ? rest[rest.length - 2] : image.width;
      const height = rest.length >= 4 ? rest[rest.length - 1] : image.height;
      const check = noteDraw("drawImage", this.canvas, width, height);
      const result = drawImage.call(this, image, ...rest);
      check(fromCanvas(this));
      return result;
    };
    const putImageData = prototype.putImageData;
    prototype.putImageData = function (data, ...rest) {
      const width = rest.length >= 6 ? rest[4] : data.width;
      const height = rest.length >= 6 ? rest[5] : data.height;
      const check = noteDraw("putImageData", this.canvas, width, height);
      const result = putImageData.call(this, data, ...rest);
      check(fromImageData(data, rest[0], rest[1]));
      return result;
    };
  };
  wrapDraws(window.CanvasRenderingContext2D && CanvasRenderingContext2D.prototype);
  wrapDraws(window.OffscreenCanvasRenderingContext2D &&
            OffscreenCanvasRenderingContext2D.prototype);
  if (window.ImageBitmapRenderingContext) {
    const transfer = ImageBitmapRenderingContext.prototype.transferFromImageBitmap;
    ImageBitmapRenderingContext.prototype.transferFromImageBitmap = function (bitmap) {
      // A bitmap renderer cannot be read back: its draws are counted only.
      noteDraw("transferFromImageBitmap", this.canvas, bitmap.width, bitmap.height);
      return transfer.call(this, bitmap);
    };
  }
}
