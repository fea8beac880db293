// Starts the page's program in its window host, and hands it the BMP files the user chooses or drops.
(function () {
  'use strict';
  var body = document.body;
  var program = body.dataset.program;
  var pictureMode = body.dataset.pictureMode;  // "show" or "new-game": what a chosen file does
  var host = document.getElementById('window-host');
  var failure = document.getElementById('failure');
  var status = document.getElementById('picture-status');
  var current = null;  // the running program's module
  var DROPPED = '/dropped';  // the folder of the files handed to the program, its working folder
  var l10n = window.tkL10n || {tr: function (text) { return text; }, language: null};
  var tr = l10n.tr;
  // "{1} is not running." with its arguments in place.
  function format(pattern) {
    var args = arguments;
    return pattern.replace(/\{(\d)\}/g, function (all, n) { return n < args.length ? args[n] : all; });
  }

  // What the page's tests and benchmarks read: when the running program's first picture reached the
  // canvas (ms after navigation began), the running module, how many times a program started, and the
  // service worker's registration (a promise, once asked for).
  var page = window.tkPage = {firstPicture: null, module: null, starts: 0, worker: null};

  function fail(text) {
    failure.textContent = text;
    failure.hidden = false;
  }

  // Once the program shows its first picture, the site's service worker (sw.js) keeps this page's files,
  // so that the page starts again without the network. Registered after the first picture, so that it
  // takes nothing from the start; it fetches what the browser's cache holds with a "not modified" check.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || page.worker) return;
    page.worker = navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).catch(function (err) {
      console.warn('This page cannot be kept for offline use: ' + err);
    });
  }

  // A preloaded NAME.d3 is NAME packed for the transfer (web/delta_pack.py): each byte as its difference
  // from the byte three before. Undone once the files are in place, before the program starts.
  function unpackDrives(fs, dir) {
    if (!fs.analyzePath(dir).exists) return;
    fs.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name;
      if (fs.isDir(fs.stat(path).mode)) {
        unpackDrives(fs, path);
      } else if (/\.d3$/.test(name)) {
        var data = fs.readFile(path);
        for (var i = 3; i < data.length; i++) data[i] = (data[i] + data[i - 3]) & 0xFF;
        fs.writeFile(path.slice(0, -3), data);
        fs.unlink(path);
      }
    });
  }

  function start() {
    if (current && current.tkwebStop) current.tkwebStop();
    current = null;
    host.dataset.shown = 'no';
    page.firstPicture = null;
    page.starts++;
    startProgram({
      tkHost: host,
      thisProgram: program,
      preRun: [function (m) {
        current = page.module = m;
        m.ENV.TK_BACKEND = 'web';
        m.ENV.DRIVE_ROOT = '/drives';
        // The toolkit's texts (error boxes) in the page's language, from the catalogue preloaded
        // under /locale.
        if (l10n.language) {
          m.ENV.LANG = l10n.languages.split(':')[0] + '.UTF-8';
          m.ENV.LANGUAGE = l10n.languages;
        }
      }],
      onRuntimeInitialized: function () {
        unpackDrives(current.FS, '/drives');
        // The program's working folder holds the files handed to it, each under the name it was chosen by.
        current.FS.mkdirTree(DROPPED);
        current.FS.chdir(DROPPED);
      },
      onPicture: function () {
        if (page.firstPicture === null) {
          page.firstPicture = performance.now();
          keepForOffline();
        }
      },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      onAbort: function (what) { fail(format(tr('{1} stopped: {2}'), program, what)); },
    }).catch(function (err) { fail(format(tr('{1} could not start: {2}'), program, err)); });
  }

  // What the status line says once the program has dealt with a file: it used it, refused it with an
  // error box, or took no notice of it under a box still open.
  function outcome(what, name) {
    if (what === 'ignored') return format(tr('{1} was not used: close the message first.'), name);
    if (pictureMode === 'new-game') {
      return format(what === 'used' ? tr('{1} is the picture of a new game.')
                                    : tr('{1} could not be read, as the message says; the game goes on.'), name);
    }
    return format(what === 'used' ? tr('{1} is shown, and read again at each press.')
                                  : tr('{1} could not be shown, as the message says; it is read again at each press.'),
                  name);
  }

  // A file chosen or dropped reaches the program as a file dropped on its window, as on the desktop:
  // bmpshow draws it at once and reads it at each later press, picjigsaw starts a new game with it. The
  // program finds it in its working folder under the name it was chosen by, so its messages name it as
  // the user knows it (a name that reads like a drive path is given as "./c:x.bmp", as on a command line).
  function usePicture(file) {
    if (!file) return;
    file.arrayBuffer().then(function (buffer) {
      if (!current || !current.tkwebDrop) {
        status.textContent = format(tr('{1} is not running.'), program);
        return;
      }
      var name = file.name.replace(/\//g, '_');
      current.FS.writeFile(DROPPED + '/' + name, new Uint8Array(buffer));
      status.textContent = '';
      current.tkwebDrop(/^[A-Za-z]:/.test(name) ? './' + name : name, function (what) {
        status.textContent = outcome(what, file.name);
      });
    }, function (err) { status.textContent = format(tr('Cannot read {1}: {2}'), file.name, err); });
  }

  if (pictureMode) {
    var chooser = document.getElementById('picture');
    var input = document.getElementById('picture-file');
    document.getElementById('picture-help').textContent = pictureMode === 'new-game'
        ? tr('a new game starts with it as the picture.')
        : tr('it is shown at once, and read again at each press of the button.');
    chooser.hidden = false;
    input.addEventListener('change', function () {
      usePicture(input.files[0]);
      input.value = '';
      input.blur();
    });
    document.addEventListener('dragover', function (ev) { ev.preventDefault(); });
    document.addEventListener('drop', function (ev) {
      ev.preventDefault();
      if (ev.dataTransfer && ev.dataTransfer.files.length) usePicture(ev.dataTransfer.files[0]);
    });
  }

  start();
})();
