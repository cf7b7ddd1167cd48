// The browser's own decoder for the game's JPEGs, in a worker, so that a background of the
// densest set (1440 × 2400) never holds the page's main thread: stb takes over a second for one
// on a slow phone. The worker keeps the colours as the file has them; its canvas premultiplies
// alpha, which an opaque JPEG passes through unchanged (the PNGs, with their soft edges, stay
// with the game's own decoder). Pixels come back as the bytes of ARGB8888 lie in memory
// (B, G, R, A), for the game to copy in once (page_pictures.cpp).
Module.roomcodePictures = (function () {
  var worker = null, answers = {}, lastJob = 0;
  // A promise of `value` in a task of its own, with no wait before it: a timer nested in
  // timers waits 4 ms at least, which a background's strips, one after another, paid a dozen
  // times even when the files came at once from the service worker. A worker runs it too.
  function nextTask(value) {
    return new Promise(function (resolve) {
      var channel = new MessageChannel();
      channel.port1.onmessage = function () {
        channel.port1.close();
        resolve(value);
      };
      channel.port2.postMessage(null);
    });
  }
  // Whether the browser copies a frame's pixels out in the order asked for (B, G, R, A): one
  // that does not know the option copies them in the frame's own order, which a pixel of known
  // colours tells apart. Asked once; a worker runs it too.
  function copiesAsBgra() {
    if (!copiesAsBgra.answer) {
      copiesAsBgra.answer = new Promise(function (answer) {
        var frame = new VideoFrame(new Uint8Array([1, 2, 3, 255]),
                                   {format: 'RGBA', codedWidth: 1, codedHeight: 1, timestamp: 0});
        var pixel = new Uint8Array(4);
        frame.copyTo(pixel, {format: 'BGRA'})
            .then(function () { return pixel[0] === 3 && pixel[1] === 2 && pixel[2] === 1; },
                  function () { return false; })
            .then(function (copies) {
              frame.close();
              answer(copies);
            });
      }).catch(function () { return false; });
    }
    return copiesAsBgra.answer;
  }
  // The bitmap's pixels in one copy, put in order by the browser: a background of the densest
  // set in 13-19 ms, against 50 ms read and reordered here a strip at a time.
  function copyAsBgra(bitmap) {
    var frame = new VideoFrame(bitmap, {timestamp: 0});
    var pixels = new ArrayBuffer(4 * bitmap.width * bitmap.height);
    return frame.copyTo(pixels, {format: 'BGRA', colorSpace: 'srgb'})
        .then(function () {
          return {width: bitmap.width, height: bitmap.height, pixels: pixels};
        })
        .finally(function () { frame.close(); });
  }
  // The bitmap's pixels drawn, read and reordered a strip at a time, each strip a task of its
  // own, so that the page's main thread, where the start's pictures are decoded, never stops for
  // a whole picture: drawing a whole background of the densest set at once took a slow phone's
  // main thread over a tenth of a second.
  function readInStrips(bitmap) {
    var kRowsAPiece = 200;
    var width = bitmap.width, height = bitmap.height;
    var canvas = new OffscreenCanvas(width, Math.min(kRowsAPiece, height));
    var context = canvas.getContext('2d', {willReadFrequently: true});
    // Each strip replaces the one before, its alpha too.
    context.globalCompositeOperation = 'copy';
    var pixels = new ArrayBuffer(4 * width * height);
    var words = new Uint32Array(pixels);
    var readStrip = function (top) {
      var rows = Math.min(kRowsAPiece, height - top);
      context.drawImage(bitmap, 0, top, width, rows, 0, 0, width, rows);
      var strip = new Uint32Array(context.getImageData(0, 0, width, rows).data.buffer);
      for (var i = 0, at = top * width; i < strip.length; ++i, ++at) {
        var rgba = strip[i];
        words[at] = (rgba & 0xff00ff00) | ((rgba & 0xff) << 16) | ((rgba >>> 16) & 0xff);
      }
      if (top + rows >= height) return {width: width, height: height, pixels: pixels};
      return nextTask().then(function () { return readStrip(top + rows); });
    };
    return readStrip(0);
  }
  // A promise of the file's {width, height, pixels}; a worker runs it from its source too.
  function pixelsOf(bytes) {
    var copies = typeof VideoFrame === 'undefined' ? Promise.resolve(false) : copiesAsBgra();
    return Promise.all([createImageBitmap(new Blob([bytes]),
                                          {premultiplyAlpha: 'none', colorSpaceConversion: 'none'}),
                        copies])
        .then(function (done) {
          var bitmap = done[0];
          var reading = !done[1] ? readInStrips(bitmap)
              : Promise.resolve(bitmap).then(copyAsBgra).catch(function () {
                return readInStrips(bitmap);
              });
          return reading.finally(function () { bitmap.close(); });
        });
  }
  // The functions a worker runs, from their source.
  var kWorkerFunctions = [nextTask, copiesAsBgra, copyAsBgra, readInStrips, pixelsOf];
  function decodeInWorker() {
    onmessage = function (event) {
      var job = event.data.job;
      pixelsOf(event.data.bytes)
          .then(function (answer) {
            answer.job = job;
            postMessage(answer, [answer.pixels]);
          })
          .catch(function (error) { postMessage({job: job, error: String(error)}); });
    };
  }
  function canDecode() {
    return typeof Worker !== 'undefined' && typeof OffscreenCanvas !== 'undefined';
  }
  function startWorker() {
    if (worker) return true;
    if (!canDecode()) return false;
    var functions = kWorkerFunctions.map(function (f) { return f.toString(); }).join('\n');
    var source = new Blob([functions + '\n(' + decodeInWorker.toString() + ')();'],
                          {type: 'text/javascript'});
    worker = new Worker(URL.createObjectURL(source));
    worker.onmessage = function (event) {
      var answer = answers[event.data.job];
      delete answers[event.data.job];
      // A worker left running keeps the page's service worker from handing over to a new
      // build's; it starts again for the next picture.
      if (Object.keys(answers).length === 0) {
        worker.terminate();
        worker = null;
      }
      if (event.data.error) answer.reject(new Error(event.data.error));
      else answer.resolve(event.data);
    };
    return true;
  }
  function fileBytes(path) {
    try {
      return FS.readFile(path);
    } catch (error) {
      return null;
    }
  }
  function decodeBytes(bytes) {
    if (!startWorker()) return Promise.reject(new Error('no worker to decode in'));
    var job = ++lastJob;
    worker.postMessage({job: job, bytes: bytes}, [bytes.buffer]);
    return new Promise(function (resolve, reject) {
      answers[job] = {resolve: resolve, reject: reject};
    });
  }
  // The pictures asked for before their package came (the level select names the best level's
  // room, a room the next one's), by path, each with what it answers once decoded.
  var waitingForFile = {};
  // A promise of the picture's {width, height, pixels}, decoded once its file is there; null
  // where there is no worker.
  function decode(path) {
    if (!canDecode()) return null;
    // One decoded before the start is handed in a task of its own (the copy into the game's
    // memory takes a while), after those asked for before it.
    var early = takeDecodedAhead(path);
    if (early) return nextTask(early);
    var bytes = fileBytes(path);
    if (bytes) return decodeFile(path, bytes);
    return new Promise(function (resolve, reject) {
      (waitingForFile[path] = waitingForFile[path] || []).push({resolve: resolve, reject: reject});
    });
  }
  // A package has filled the file system: the pictures that waited for it go to the worker.
  function filesArrived() {
    decodeStartPicturesArrived();
    Object.keys(waitingForFile).forEach(function (path) {
      var bytes = fileBytes(path);
      if (!bytes) return;
      var waiting = waitingForFile[path];
      delete waitingForFile[path];
      waiting.forEach(function (answer) {
        decodeFile(path, waiting.length > 1 ? bytes.slice() : bytes)
            .then(answer.resolve, answer.reject);
      });
    });
  }
  // A start picture that the worker is decoding ahead is taken from there once done, by the
  // first that asks (the others, and one asking after it was taken, have it decoded again):
  // decoded twice, the game's answer came after its screen had taken the one decoded ahead and
  // copied it in, in the task that built the screen.
  function decodeFile(path, bytes) {
    if (!decodingAhead[path] || !(path in pendingAhead)) return decodeBytes(bytes);
    return decodingAhead[path].then(function () {
      var answer = takeDecodedAhead(path);
      return answer ? answer : decodeBytes(bytes);
    });
  }
  // The backgrounds of the splash and the menu, decoded before the game starts (it waits for
  // them), since the splash's first frame needs its picture at once; the menu's are there by
  // the time the splash hands over. Those the game never takes are dropped after a while.
  // They are decoded here, the browser decoding off the main thread all the same: a worker
  // started before the page's first frame kept the service worker of a new build from taking
  // over, in Chromium.
  var kStartPictures = ['Image/lvlbg.jpg', 'Image/lvlbg.scenery.jpg', 'Image/mainbg.jpg',
                        'Image/mainbg.scenery.jpg'];
  var kKeepAheadMs = 30000;
  var ahead = {}, decodingAhead = {}, pendingAhead = {};
  function keepAhead(path, decoding) {
    pendingAhead[path] = true;
    return decodingAhead[path] = decoding.then(function (answer) {
      delete pendingAhead[path];
      ahead[path] = answer;
      setTimeout(function () { delete ahead[path]; }, kKeepAheadMs);
    }, function (error) {
      delete pendingAhead[path];
      console.info('roomcode: ' + path + ': ' + error);
    });
  }
  // The menu's, since the page starts on the splash's files alone: decoded in the worker once
  // their package has come, while the splash shows.
  var startPicturesToCome = [];
  function decodeStartPictures(folder) {
    var decoding = kStartPictures.map(function (picture) {
      var path = folder + picture;
      if (decodingAhead[path]) return decodingAhead[path];
      var bytes = fileBytes(path);
      if (typeof OffscreenCanvas === 'undefined') return null;
      if (!bytes) {
        startPicturesToCome.push(path);
        return null;
      }
      return keepAhead(path, pixelsOf(bytes));
    });
    return Promise.all(decoding);
  }
  function decodeStartPicturesArrived() {
    startPicturesToCome = startPicturesToCome.filter(function (path) {
      var bytes = fileBytes(path);
      if (bytes && canDecode()) keepAhead(path, decodeBytes(bytes));
      return !bytes;
    });
  }
  // The game starts once the start pictures are decoded, or after kLongestWaitMs at the
  // latest (it then decodes what is missing itself): the preRun below holds it back, from
  // when the starting package has filled the file system.
  var kLongestWaitMs = 10000;
  function holdStartForPictures() {
    var kDependency = 'roomcode start pictures';
    Module.addRunDependency(kDependency);
    var folder = Module.assetDensity > 1 ? '/assets@' + Module.assetDensity + 'x/' : '/assets/';
    var held = true;
    var release = function () {
      if (!held) return;
      held = false;
      Module.removeRunDependency(kDependency);
    };
    var filesThere = function () { return FS.analyzePath(folder + kStartPictures[0]).exists; };
    var decodeWhenThere = function () {
      decodeStartPictures(folder).then(release);
      setTimeout(release, kLongestWaitMs);
    };
    if (filesThere()) {
      decodeWhenThere();
      return;
    }
    // The package drops a dependency for each file it writes and then one for the whole
    // (datafile_...): only then are all of the start's pictures there.
    var dropDependency = Module.removeRunDependency, waiting = true;
    Module.removeRunDependency = function (id) {
      dropDependency(id);
      if (waiting && /^datafile_/.test(id) && filesThere()) {
        waiting = false;
        decodeWhenThere();
      }
    };
  }
  // The picture decoded before the start, once.
  function takeDecodedAhead(path) {
    var answer = ahead[path];
    delete ahead[path];
    return answer;
  }
  Module.preRun = [].concat(Module.preRun || [], holdStartForPictures);
  // The start pictures among the starting package's bytes, which the page hands over as soon as
  // they have come (shell.html), with where each lies: decoded at once, before the package is
  // unpacked into the file system.
  function decodeStartPackage() {
    var start = Module.startPackagePictures;
    if (!start || typeof OffscreenCanvas === 'undefined') return;
    delete Module.startPackagePictures;
    Object.keys(start.at).forEach(function (path) {
      var isStartPicture = kStartPictures.some(function (picture) {
        return path.endsWith('/' + picture);
      });
      if (!isStartPicture || decodingAhead[path]) return;
      var range = start.at[path];
      keepAhead(path, pixelsOf(start.bytes.slice(range[0], range[1])));
    });
  }
  decodeStartPackage();
  return {
    decodeStartPackage: decodeStartPackage,
    decode: decode,
    filesArrived: filesArrived,
    takeDecodedAhead: takeDecodedAhead,
    // The files of the pictures decoded before the start and not taken yet.
    decodedAhead: function () { return Object.keys(ahead); },
    // Those and the ones being decoded ahead.
    decodingAhead: function () { return Object.keys(ahead).concat(Object.keys(pendingAhead)); },
  };
})();
