// Runs inside the module before the game starts.
//
// In a page: the player's data folder (/save, the page passes --data-dir /save) lives in the
// browser's IndexedDB. It is read in before the game starts, and written back after every file
// the game finishes writing there (the preferences writer renames its temporary file over the
// old one) and when the page is hidden, so a reload or a closed tab keeps the progress.
//
// Under node (headless runs): the machine's files are reachable under /host.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (ENVIRONMENT_IS_NODE) {
    FS.mkdir('/host');
    FS.mount(NODEFS, { root: '/' }, '/host');
    return;
  }
  var SAVE_DIR = '/save';
  FS.mkdir(SAVE_DIR);
  FS.mount(IDBFS, {}, SAVE_DIR);

  var syncing = false, again = false, timer = null, waiters = [];
  function settled() {
    if (syncing || again || timer !== null) return;
    var w = waiters;
    waiters = [];
    w.forEach(function (f) { f(); });
  }
  function persist() {
    timer = null;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (e) {
      syncing = false;
      if (e) err('pinstring: the saved data could not be written to the browser storage: ' + e);
      if (again) { again = false; persist(); } else settled();
    });
  }
  // Several writes in one frame make one write-back.
  function schedule() { if (timer === null) timer = setTimeout(persist, 0); }
  function inSave(path) { return typeof path === 'string' && path.indexOf(SAVE_DIR + '/') === 0; }

  var rename = FS.rename;
  FS.rename = function (oldPath, newPath) {
    var r = rename.apply(FS, arguments);
    if (inSave(newPath)) schedule();
    return r;
  };
  var close = FS.close;
  FS.close = function (stream) {
    var written = stream && (stream.flags & 3) !== 0 && inSave(stream.path);
    var r = close.apply(FS, arguments);
    if (written) schedule();
    return r;
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') persist();
  });
  window.addEventListener('pagehide', persist);

  // Resolves once everything written so far is in the browser storage.
  Module['whenSaved'] = function () {
    return new Promise(function (resolve) { waiters.push(resolve); settled(); });
  };

  addRunDependency('pinstring-save');
  FS.syncfs(true, function (e) {
    if (e) err('pinstring: the saved data could not be read from the browser storage: ' + e);
    removeRunDependency('pinstring-save');
  });
});
