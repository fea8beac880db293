// Starts the page's program in its window host, and hands it the BMP files the user chooses or drops.
(function () {
  'use strict';
  var body = document.body;
  var program = body.dataset.program;
  var pictureFile = body.dataset.picture;      // the Windows path a chosen file stands in for
  var pictureMode = body.dataset.pictureMode;  // "next-press" or "restart"
  var host = document.getElementById('window-host');
  var failure = document.getElementById('failure');
  var status = document.getElementById('picture-status');
  var current = null;  // the running program's module
  var chosen = null;   // bytes of the picture the user chose, for a program started afresh

  // What the page's tests and benchmarks read: when the running program's first picture reached the
  // canvas (ms after navigation began), the running module, and how many times a program started.
  var page = window.tkPage = {firstPicture: null, module: null, starts: 0};

  // "c:\bitmap3.bmp" -> "/drives/c/bitmap3.bmp", the drive root the programs are given.
  function drivePath(windowsPath) {
    var m = /^([a-zA-Z]):\\(.*)$/.exec(windowsPath);
    return '/drives/' + m[1].toLowerCase() + '/' + m[2].split('\\').join('/');
  }

  function fail(text) {
    failure.textContent = text;
    failure.hidden = false;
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
      }],
      // The chosen picture replaces the preloaded one only once the preloaded files are in place:
      // written earlier, the preload would find the file there and stop the program.
      onRuntimeInitialized: function () {
        if (chosen && pictureMode === 'restart') current.FS.writeFile(drivePath(pictureFile), chosen);
      },
      onPicture: function () {
        if (page.firstPicture === null) page.firstPicture = performance.now();
      },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      onAbort: function (what) { fail(program + ' stopped: ' + what); },
    }).catch(function (err) { fail(program + ' could not start: ' + err); });
  }

  function usePicture(file) {
    if (!file) return;
    file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      if (pictureMode === 'restart') {
        chosen = bytes;
        status.textContent = file.name + ' is the picture now; the game starts again.';
        start();
      } else if (current) {
        current.FS.writeFile(drivePath(pictureFile), bytes);
        status.textContent = file.name + ' is ' + pictureFile + ' now: press the button to show it.';
      }
    }, function (err) { status.textContent = 'Cannot read ' + file.name + ': ' + err; });
  }

  if (pictureMode) {
    var chooser = document.getElementById('picture');
    var input = document.getElementById('picture-file');
    document.getElementById('picture-help').textContent = pictureMode === 'restart'
        ? 'it becomes the picture and the game starts again.'
        : 'it becomes ' + pictureFile + ' for the next press.';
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
