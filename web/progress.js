// The game's progress folder, kept in the browser's own storage (IndexedDB). It is read in
// before the game starts, so the game finds its saved progress as a phone would, and written
// back after each save (main.cpp calls persistProgressFolder).

var kProgressFolder = '/progress';  // main.cpp saves there
var progressCopying = false;
var progressChangedMeanwhile = false;

Module['preRun'] = [].concat(Module['preRun'] || [], function readProgressFolder() {
  FS.mkdir(kProgressFolder);
  FS.mount(IDBFS, {}, kProgressFolder);
  addRunDependency('progress');
  FS.syncfs(true, function (error) {
    if (error) err('roomcode: could not read the saved progress: ' + error);
    removeRunDependency('progress');
  });
});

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
