// Added to every document before the page's own scripts: records, in
// performance.now() milliseconds (from the navigation's start), when each
// requestAnimationFrame callback ran and each picture was drawn to a canvas,
// with the drawn size and whether the canvas is one in the document (a
// scratch canvas, such as one that reads decoded pixels back, shows
// nothing), in window.__recorded. Only the first entries keep
// their times, so that a long run costs the page no growing memory; the
// counts go on.
(() => {
  const Kept = 600;
  // notify, when a waiting script sets it, is called after each draw noted.
  const recorded = { frames: [], frameCount: 0, draws: [], drawCount: 0, notify: null };
  Object.defineProperty(window, "__recorded", { value: recorded });

  const shown = (canvas) => canvas instanceof HTMLCanvasElement && canvas.isConnected;
  const noteDraw = (kind, canvas, width, height) => {
    recorded.drawCount += 1;
    if (recorded.draws.length < Kept) {
      recorded.draws.push({ kind, at: performance.now(), width, height, shown: shown(canvas) });
    }
    if (recorded.notify) recorded.notify();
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
      noteDraw("drawImage", this.canvas, width, height);
      return drawImage.call(this, image, ...rest);
    };
    const putImageData = prototype.putImageData;
    prototype.putImageData = function (data, ...rest) {
      const width = rest.length >= 6 ? rest[4] : data.width;
      const height = rest.length >= 6 ? rest[5] : data.height;
      noteDraw("putImageData", this.canvas, width, height);
      return putImageData.call(this, data, ...rest);
    };
  };
  wrapDraws(window.CanvasRenderingContext2D && CanvasRenderingContext2D.prototype);
  wrapDraws(window.OffscreenCanvasRenderingContext2D &&
            OffscreenCanvasRenderingContext2D.prototype);
  if (window.ImageBitmapRenderingContext) {
    const transfer = ImageBitmapRenderingContext.prototype.transferFromImageBitmap;
    ImageBitmapRenderingContext.prototype.transferFromImageBitmap = function (bitmap) {
      noteDraw("transferFromImageBitmap", this.canvas, bitmap.width, bitmap.height);
      return transfer.call(this, bitmap);
    };
  }
})();
