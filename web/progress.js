// The game's progress folder, kept in the browser's own storage (IndexedDB). It is read in
// before the game starts, so the game finds its saved progress as a phone would, and written
// back after each save (main.cpp calls persistProgressFolder).
//
// Two tabs of one browser share that storage, each with its own copy of the folder: a save
// raises the stored BestLevel against what the storage holds at that moment, never lowers it,
// as the native store does against another game on the same folder.

var kProgressFolder = '/progress';  // main.cpp saves there
var kProgressFile = kProgressFolder + '/store.txt';
// The file as engine/key_value_store.cpp writes it, and the most of it a start reads.
var kProgressHeader = 'roomcode-store 1\n';
var kMaxProgressBytes = 64 * 1024;
var kRaisedKey = 'BestLevel';
var progressCopying = false;
var progressChangedMeanwhile = false;

Module['preRun'] = [].concat(Module['preRun'] || [], function readProgressFolder() {
  FS.mkdir(kProgressFolder);
  FS.mount(IDBFS, {}, kProgressFolder);
  raiseStoredProgressOnSave();
  addRunDependency('progress');
  FS.syncfs(true, function (error) {
    if (error) err('roomcode: could not read the saved progress: ' + error);
    keepUnreadableProgressAside();
    removeRunDependency('progress');
  });
});

// The values in the text of a progress file, or null where it is not one a save writes.
function progressValues(bytes) {
  var text = new TextDecoder().decode(bytes);
  if (!text.startsWith(kProgressHeader)) return null;
  var values = new Map();
  var lines = text.slice(kProgressHeader.length).split('\n');
  if (lines.pop() !== '') return null;
  for (var i = 0; i < lines.length; ++i) {
    var match = /^([A-Za-z0-9_.-]+) (-?[0-9]+)$/.exec(lines[i]);
    if (!match) return null;
    values.set(match[1], Number(match[2]));
  }
  return values;
}

// The text of a progress file, keys in the order the store writes them (byte order: keys are
// ASCII).
function progressText(values) {
  var text = kProgressHeader;
  Array.from(values.keys()).sort().forEach(function (key) {
    text += key + ' ' + values.get(key) + '\n';
  });
  return text;
}

// Emscripten's IDBFS copies the changed files to IndexedDB in one read-write transaction, which
// the browser never runs alongside another tab's on the same storage, putting each through
// storeRemoteEntry; the progress file's record is read and raised there, inside it, so no other
// tab's save can come between the read and the write.
function raiseStoredProgressOnSave() {
  var storeRemoteEntry = IDBFS.storeRemoteEntry;
  IDBFS.storeRemoteEntry = function (store, path, entry, callback) {
    if (path !== kProgressFile || !FS.isFile(entry.mode)) {
      return storeRemoteEntry(store, path, entry, callback);
    }
    var read = store.get(path);
    read.onerror = function (event) {
      event.preventDefault();
      callback(read.error);
    };
    read.onsuccess = function () {
      storeRemoteEntry(store, path, raisedEntry(entry, read.result), callback);
    };
  };
}

// This tab's record of the progress file with the stored BestLevel where that is higher; the
// raised value goes into this tab's folder too, where the game's next save finds it. A record
// that is not one a save writes is left to the store's own rules.
function raisedEntry(entry, stored) {
  var mine = progressValues(entry.contents);
  var theirs = stored && stored.contents ? progressValues(stored.contents) : null;
  if (!mine || !theirs || !theirs.has(kRaisedKey)) return entry;
  var best = theirs.get(kRaisedKey);
  if (mine.has(kRaisedKey) && mine.get(kRaisedKey) >= best) return entry;
  mine.set(kRaisedKey, best);
  var contents = new TextEncoder().encode(progressText(mine));
  FS.writeFile(kProgressFile, contents);
  return { timestamp: FS.stat(kProgressFile).mtime, mode: entry.mode, contents: contents };
}

// A stored progress file that the game can neither read nor move aside by itself (a folder, or
// one too long for a start to read: the browser's file system cannot link it to a new name) is
// moved aside here, so that the game starts afresh and its next save can be kept.
function keepUnreadableProgressAside() {
  var found = FS.analyzePath(kProgressFile);
  if (!found.exists) return;
  var problem = FS.isDir(found.object.mode) ? 'is a folder, not a regular file'
      : FS.stat(kProgressFile).size > kMaxProgressBytes
          ? 'is larger than ' + kMaxProgressBytes + ' bytes' : null;
  if (!problem) return;
  var asidePath = freeAsidePath();
  try {
    FS.rename(kProgressFile, asidePath);
  } catch (error) {
    err('roomcode: progress file ' + kProgressFile + ' ' + problem + '; could not keep it ' +
        'aside as ' + asidePath + ' (' + error + ')');
    return;
  }
  err('roomcode: progress file ' + kProgressFile + ' ' + problem + '; kept it as ' + asidePath +
      '; starting with no progress');
}

// The name the native store gives a damaged file: the local time, then a count where taken.
function freeAsidePath() {
  var now = new Date();
  var two = function (number) { return String(number).padStart(2, '0'); };
  var base = kProgressFile + '.damaged-' + now.getFullYear() + two(now.getMonth() + 1) +
      two(now.getDate()) + '-' + two(now.getHours()) + two(now.getMinutes()) +
      two(now.getSeconds());
  var path = base;
  for (var count = 2; FS.analyzePath(path).exists; ++count) path = base + '-' + count;
  return path;
}

// One copy at a time: two running together could each leave the other's files behind.
function persistProgressFolder() {
  if (progressCopying) {
    progressChangedMeanwhile = true;
    return;
  }
  progressCopying = true;
  FS.syncfs(false, function (error) {
    if (error) err('roomcode: could not keep the progress in this browser: ' + error);
    progressCopying = false;
    if (progressChangedMeanwhile) {
      progressChangedMeanwhile = false;
      persistProgressFolder();
    }
  });
}
