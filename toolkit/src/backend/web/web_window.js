// The browser back end's page half: each window a canvas in a framed box, pointer and key input
// queued for the program, and the wait that suspends it (Asyncify) until input arrives.
//
// Module.tkHost is the element the main window goes into; message boxes open in a layer over the
// whole page. Pixels reach the canvas at a whole-number scale of device pixels per window pixel. A
// window wider or taller than the page's room (a phone) is shown smaller to fit, its aspect kept, and
// fitted again when the page's size changes; input is mapped back to the window's own pixels. A finger
// or a pen plays as the mouse does, its reports marked as touch (kTouch) for the programs' taps; the
// canvas takes every touch (page.css: touch-action), so the page neither scrolls nor zooms while a
// finger plays on a window, a second finger beside it too (the gesture's first touch decides).
//
// For screen readers each window carries, beside its canvas and hidden from sight, HTML that says what
// the canvas shows: the description the toolkit sends (buttons as real buttons, texts, a picture's grid
// of named cells), kept in step as it changes; what the windows announce goes to one polite live region.
// A message box is an alert dialog described by its text, with the focus on its OK button while it is
// open, and back on the canvas of the window beneath once it closes.

mergeInto(LibraryManager.library, {
  $TkWeb: {
    // Event types, keys, buttons and shift bits go to the program as toolkit/src/ui/backend.h and
    // the key table (ui/keys.h) number them, and each event as the record web_event_record.h lays
    // out: TkNumbers, written from those headers when the page is built.
    // A second press of the same button this soon and this near is a double click.
    DOUBLE_MS: 500, DOUBLE_PX: 4,

    state: function() { return Module['tkweb']; },

    // Device pixels per window pixel: the largest whole number the screen's density allows.
    scale: function() { return Math.max(1, Math.floor(window.devicePixelRatio || 1)); },

    modifiers: function(ev) {
      var bits = TkNumbers.ShiftBits;
      return (ev.shiftKey ? bits.kShift : 0) | (ev.altKey ? bits.kAlt : 0) | (ev.ctrlKey ? bits.kCtrl : 0);
    },

    // The touch bit of a pointer report: a finger or a pen, as against a mouse.
    touchBit: function(ev) {
      return ev.pointerType === 'touch' || ev.pointerType === 'pen' ? TkNumbers.ShiftBits.kTouch : 0;
    },

    // The held-button bits from a DOM button mask (1 left, 2 right, 4 middle).
    heldBits: function(buttons) {
      var bits = TkNumbers.ShiftBits;
      return (buttons & 1 ? bits.kLeftHeld : 0) | (buttons & 2 ? bits.kRightHeld : 0) |
             (buttons & 4 ? bits.kMiddleHeld : 0);
    },

    push: function(s, events) {
      if (s.closed) return;
      s.newInput = true;  // what is announced from now on answers this input
      for (var i = 0; i < events.length; i++) s.queue.push(events[i]);
      if (s.wake) {
        var wake = s.wake;
        s.wake = null;
        wake();
      }
    },

    // An event by the names of tk::Event's fields (the record's, TkNumbers.EventRecord) and its text.
    event: function(type, win, fields) {
      var e = {type: type, window: win, x: 0, y: 0, button: TkNumbers.MouseButton.Left, shift: 0,
               key: TkNumbers.Key.Other, width: 0, height: 0, text: ''};
      for (var k in fields) e[k] = fields[k];
      return e;
    },

    // The window that takes keys: the newest shown modal box, else the main window.
    keyWindow: function(s) {
      var target = 0;
      for (var id in s.windows) {
        var w = s.windows[id];
        if (!w.shown) continue;
        if (w.modal || !target) target = w.id;
      }
      return target;
    },

    // Pointer position in window pixels, from the canvas's place on the page; may lie outside it.
    where: function(w, ev) {
      var r = w.canvas.getBoundingClientRect();
      var sx = r.width > 0 ? w.width / r.width : 1, sy = r.height > 0 ? w.height / r.height : 1;
      return {x: Math.floor((ev.clientX - r.left) * sx), y: Math.floor((ev.clientY - r.top) * sy)};
    },

    // One pointer report becomes a move (when the pointer moved) and a press or release for each
    // button whose state changed: a second button pressed during a drag reaches the page only as a
    // pointermove with a new button mask.
    pointer: function(w, ev) {
      var s = TkWeb.state();
      if (!s || s.closed) return;
      var p = TkWeb.where(w, ev);
      var mods = TkWeb.modifiers(ev) | TkWeb.touchBit(ev);
      var events = [];
      var before = w.buttons, now = ev.buttons;
      if (ev.type === 'pointerdown' && (ev.button >= 0)) now |= [1, 4, 2][ev.button] || 0;
      if (ev.type === 'pointerup' && (ev.button >= 0)) now &= ~([1, 4, 2][ev.button] || 0);
      if (ev.type === 'pointermove' && (p.x !== w.lastX || p.y !== w.lastY)) {
        events.push(TkWeb.event(TkNumbers.EventType.MouseMove, w.id,
                                {x: p.x, y: p.y, shift: mods | TkWeb.heldBits(before)}));
      }
      w.lastX = p.x;
      w.lastY = p.y;
      // DOM bits: 1 left, 2 right, 4 middle.
      var button = TkNumbers.MouseButton;
      var order = [[1, button.Left], [2, button.Right], [4, button.Middle]];
      var held = before;
      for (var i = 0; i < order.length; i++) {
        var bit = order[i][0];
        if ((before & bit) === (now & bit)) continue;
        var down = (now & bit) !== 0;
        // A press counts itself as held and a release does not.
        held = down ? (held | bit) : (held & ~bit);
        var extra = 0;
        if (down) {
          var last = w.lastPress, now_ms = ev.timeStamp;
          if (last && last.bit === bit && now_ms - last.time <= TkWeb.DOUBLE_MS &&
              Math.abs(p.x - last.x) <= TkWeb.DOUBLE_PX && Math.abs(p.y - last.y) <= TkWeb.DOUBLE_PX) {
            // A third press in the run counts as one too, as on the desktop.
            extra = TkNumbers.ShiftBits.kDouble;
          }
          w.lastPress = {bit: bit, time: now_ms, x: p.x, y: p.y};
        }
        var type = down ? TkNumbers.EventType.MouseDown : TkNumbers.EventType.MouseUp;
        events.push(TkWeb.event(type, w.id,
                                {x: p.x, y: p.y, button: order[i][1], shift: mods | TkWeb.heldBits(held) | extra}));
        // A left press keeps the pointer for this window until its release, outside the page too.
        if (bit === 1 && down) {
          try { w.canvas.setPointerCapture(ev.pointerId); } catch (err) {}
        }
      }
      w.buttons = now;
      w.pointerId = ev.pointerId;
      if (events.length) TkWeb.push(s, events);
    },

    key: function(ev) {
      var s = TkWeb.state();
      if (!s || s.closed) return;
      // Keys typed into the page's own controls (the file chooser) are theirs.
      var t = ev.target;
      if (t && t.tagName && /^(INPUT|TEXTAREA|SELECT)$/.test(t.tagName)) return;
      // The key table's key for the DOM code or name (a letter by the layout's own name for it, small
      // whatever the Shift state), else the tk::Key of that name (older browsers' Left, Up...).
      var own = function(map, name) { return Object.prototype.hasOwnProperty.call(map, name); };
      var name = /^[A-Z]$/.test(ev.key) ? ev.key.toLowerCase() : ev.key;
      var keys = TkNumbers.Key;
      var key = own(TkNumbers.KeyByDomCode, ev.code) ? TkNumbers.KeyByDomCode[ev.code]
              : own(TkNumbers.KeyByDomKey, name) ? TkNumbers.KeyByDomKey[name]
              : own(keys, ev.key) ? keys[ev.key] : keys.Other;
      var target = TkWeb.keyWindow(s);
      if (!target) return;
      if (key !== keys.Other) ev.preventDefault();
      var type = ev.type === 'keydown' ? TkNumbers.EventType.KeyDown : TkNumbers.EventType.KeyUp;
      TkWeb.push(s, [TkWeb.event(type, target, {key: key, shift: TkWeb.modifiers(ev)})]);
    },

    // Takes an element out of sight and out of the layout, leaving it to screen readers.
    unseen: function(el) {
      var st = el.style;
      st.position = 'absolute';
      st.width = st.height = '1px';
      st.margin = '-1px';
      st.padding = '0';
      st.border = '0';
      st.overflow = 'hidden';
      st.clip = 'rect(0 0 0 0)';
      st.clipPath = 'inset(50%)';
      st.whiteSpace = 'nowrap';
      return el;
    },

    makeWindow: function(s, id, title, width, height, modal) {
      var frame = document.createElement('div');
      frame.className = modal ? 'tk-window tk-box' : 'tk-window';
      frame.hidden = true;
      var caption = document.createElement('div');
      caption.className = 'tk-caption';
      var text = document.createElement('span');
      text.className = 'tk-title';
      text.id = 'tk-title-' + id;
      text.textContent = title;
      caption.appendChild(text);
      var canvas = document.createElement('canvas');
      canvas.className = 'tk-client';
      // The canvas takes the focus back when a box closes; keys reach the program wherever it is.
      canvas.tabIndex = -1;
      canvas.style.outline = 'none';
      // The canvas holds the keyboard: it owns the mirror, whose cell or piece the keys work on is its
      // active descendant.
      canvas.setAttribute('role', 'application');
      canvas.setAttribute('aria-labelledby', text.id);
      var mirror = TkWeb.unseen(document.createElement('div'));
      mirror.className = 'tk-mirror';
      mirror.id = 'tk-mirror-' + id;
      canvas.setAttribute('aria-owns', mirror.id);
      var boxText = null;
      if (modal) {
        frame.setAttribute('role', 'alertdialog');
        frame.setAttribute('aria-modal', 'true');
        // A box is described by its text.
        boxText = document.createElement('div');
        boxText.hidden = true;
        boxText.id = 'tk-box-text-' + id;
        frame.setAttribute('aria-describedby', boxText.id);
      } else {
        frame.setAttribute('role', 'region');
      }
      frame.setAttribute('aria-labelledby', text.id);
      var w = {id: id, frame: frame, canvas: canvas, width: width, height: height, modal: modal,
               shown: false, buttons: 0, lastX: NaN, lastY: NaN, pointerId: 1, lastPress: null,
               mirror: mirror, parts: {}, boxText: boxText, focus: null};
      if (modal) {
        var close = document.createElement('button');
        close.className = 'tk-close';
        close.title = 'Close';
        close.textContent = '\u00d7';
        close.addEventListener('click', function() {
          TkWeb.push(s, [TkWeb.event(TkNumbers.EventType.CloseRequest, id, {})]);
        });
        caption.appendChild(close);
      }
      frame.appendChild(caption);
      frame.appendChild(canvas);
      frame.appendChild(mirror);
      if (boxText) frame.appendChild(boxText);
      ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function(type) {
        canvas.addEventListener(type, function(ev) {
          if (type === 'pointerdown' && ev.button === 1) ev.preventDefault();  // no autoscroll
          TkWeb.pointer(w, ev);
        });
      });
      canvas.addEventListener('contextmenu', function(ev) { ev.preventDefault(); });
      TkWeb.size(w);
      return w;
    },

    // The canvas holds scale x scale device pixels per window pixel and takes the CSS size that
    // makes them whole device pixels (fit then makes it smaller where the page has no room for it).
    size: function(w) {
      var k = TkWeb.scale();
      w.scale = k;
      w.canvas.width = w.width * k;
      w.canvas.height = w.height * k;
      w.context = w.canvas.getContext('2d', {alpha: false});
      w.context.imageSmoothingEnabled = false;
      w.staging = null;
      TkWeb.fit(w);
    },

    // The CSS pixels a window's canvas may take: the page's width and height less what stands around
    // the window (for the main window the page's side margins, what lies above it and the frame; for a
    // box the frame and a margin all round). Measured from the styles, so a hidden window is measured too.
    room: function(w) {
      var px = function(el, names) {
        var st = getComputedStyle(el), sum = 0;
        for (var i = 0; i < names.length; i++) sum += parseFloat(st[names[i]]) || 0;
        return sum;
      };
      var frameX = px(w.frame, ['paddingLeft', 'paddingRight', 'borderLeftWidth', 'borderRightWidth']);
      var caption = w.frame.querySelector('.tk-caption');
      var frameY = px(w.frame, ['paddingTop', 'paddingBottom', 'borderTopWidth', 'borderBottomWidth']) +
                   (caption ? px(caption, ['height', 'marginTop', 'marginBottom']) : 0);
      var page = document.documentElement;
      var viewW = page.clientWidth || window.innerWidth, viewH = page.clientHeight || window.innerHeight;
      if (w.modal) return {width: viewW - frameX - 16, height: viewH - frameY - 16};
      var box = w.frame.parentElement && w.frame.parentElement.parentElement;
      var sideX = box ? px(box, ['paddingLeft', 'paddingRight']) : 0;
      var top = w.frame.parentElement ? w.frame.parentElement.getBoundingClientRect().top + window.scrollY : 0;
      return {width: viewW - sideX - frameX, height: viewH - top - frameY};
    },

    // Shows the canvas at its natural size (a device pixel a canvas pixel) where that fits the page's
    // room, else as large as fits with its aspect kept. The canvas keeps its pixels either way.
    fit: function(w) {
      var dpr = window.devicePixelRatio || 1;
      var width = w.width * w.scale / dpr, height = w.height * w.scale / dpr;
      var room = w.frame.parentElement ? TkWeb.room(w) : {width: width, height: height};
      var f = Math.min(1, room.width / width, room.height / height);
      if (!(f > 0.05)) f = f > 0 ? 0.05 : 1;  // a page too small to measure keeps a visible window
      w.fitted = f < 1;
      if (f < 1) {
        // Whole CSS pixels, so that the frame's edges stay sharp.
        width = Math.max(1, Math.floor(width * f));
        height = Math.max(1, Math.floor(height * f));
      } else {
        // Layout keeps sizes in fractions of a CSS pixel (64ths in Chromium and WebKit, 60ths in
        // Firefox). Where the natural size is no such size (a fractional density: 367 device pixels at
        // 1.5 are 244.67 CSS px), the canvas takes a third of a device pixel more: a browser that snaps
        // the size down then still gives it every row and column, and one that rounds it adds none.
        var whole = function(css, pixels) {
          return Math.round(css * 64) === css * 64 ? css : Math.round((pixels + 0.3) / dpr * 64) / 64;
        };
        width = whole(width, w.width * w.scale);
        height = whole(height, w.height * w.scale);
      }
      w.canvas.style.width = width + 'px';
      w.canvas.style.height = height + 'px';
      // At its natural size each canvas pixel is a device pixel; at a fractional density the CSS size
      // can be a hair over the device pixels (above), and only the nearest pixel keeps each one whole.
      // Shown smaller, the picture is smoothed.
      w.canvas.style.imageRendering = w.fitted ? 'auto' : 'pixelated';
      w.canvas.classList.toggle('tk-fitted', w.fitted);
    },

    // The page's size changed (a phone turned, the browser window resized, the zoom changed): each
    // window is fitted again; at a new density the canvas is made anew and the program draws it again.
    refit: function(s) {
      for (var id in s.windows) {
        var w = s.windows[id];
        if (w.scale !== TkWeb.scale()) {
          TkWeb.size(w);
          TkWeb.push(s, [TkWeb.event(TkNumbers.EventType.Expose, w.id, {})]);
        }
      }
      TkWeb.fitAll(s);
    },

    // Fits every window; once more when that made the page's scroll bar come or go (the room changed
    // with it, and no resize tells of that).
    fitAll: function(s) {
      var page = document.documentElement;
      for (var pass = 0; pass < 2; pass++) {
        var before = page.clientWidth + 'x' + page.clientHeight;
        for (var id in s.windows) TkWeb.fit(s.windows[id]);
        if (page.clientWidth + 'x' + page.clientHeight === before) break;
      }
    },

    layer: function(s) {
      if (!s.layer) {
        s.layer = document.createElement('div');
        s.layer.className = 'tk-modal-layer';
        s.layer.hidden = true;
        // A press beside the box, on the page beneath, leaves the focus where it is.
        s.layer.addEventListener('mousedown', function(ev) {
          if (ev.target === s.layer) ev.preventDefault();
        });
        document.body.appendChild(s.layer);
      }
      return s.layer;
    },

    // One part's HTML, made from the screen-reader model's part: a real button, a grid of cells, a
    // listbox of options (things the keys pick one at a time) or a group of lines.
    makePart: function(s, w, p) {
      var part = p.part, m = {id: p.id, role: part.role, control: part.control, items: []};
      var itemRole = null;
      if (part.role === 'button') {
        m.el = document.createElement('button');
        m.el.type = 'button';
        m.el.tabIndex = -1;
        m.el.addEventListener('click', function() {
          TkWeb.push(s, [TkWeb.event(TkNumbers.EventType.Activate, w.id, {text: part.control})]);
        });
      } else if (part.role === 'grid') {
        m.el = document.createElement('div');
        m.el.setAttribute('role', 'grid');
        var columns = Math.max(1, part.columns), row = null;
        for (var i = 0; i < part.items.length; i++) {
          if (i % columns === 0) {
            row = document.createElement('div');
            row.setAttribute('role', 'row');
            m.el.appendChild(row);
          }
          var cell = document.createElement('div');
          cell.setAttribute('role', 'gridcell');
          row.appendChild(cell);
          m.items.push(cell);
        }
      } else {
        m.el = document.createElement('div');
        if (part.role === 'list') {
          m.el.setAttribute('role', 'listbox');
          itemRole = 'option';
        }
        for (var j = 0; j < part.items.length; j++) {
          var line = document.createElement(itemRole ? 'div' : 'p');
          if (itemRole) line.setAttribute('role', itemRole);
          m.el.appendChild(line);
          m.items.push(line);
        }
      }
      m.el.id = 'tk-part-' + w.id + '-' + p.id;
      for (var k = 0; k < m.items.length; k++) m.items[k].id = m.el.id + '-' + k;
      return m;
    },

    // Puts a part's words in place: all of them for a part just made, else what the model says changed.
    namePart: function(m, p) {
      var part = p.part;
      if (part.role === 'button') {
        m.el.textContent = part.name;
        return;
      }
      if (p.made || p.renamed) {
        if (part.name) {
          if (part.role === 'text') m.el.setAttribute('role', 'group');
          m.el.setAttribute('aria-label', part.name);
        } else {
          m.el.removeAttribute('aria-label');
        }
        if (part.description) m.el.setAttribute('aria-description', part.description);
        else m.el.removeAttribute('aria-description');
      }
      var changed = p.made ? part.items.map(function(_, i) { return i; }) : p.changedItems;
      for (var i = 0; i < changed.length; i++) m.items[changed[i]].textContent = part.items[changed[i]];
    },

    // What changed for screen readers, as the toolkit's screen-reader model worked it out
    // (ui/reader_update.h; web_backend.cpp writes it): parts gone, made and renamed, the box's text,
    // the focus (the element the keyboard works on, as the canvas's active descendant) and what to
    // announce.
    tell: function(s, w, u) {
      u.gone.forEach(function(id) {
        if (w.parts[id]) w.parts[id].el.remove();
        delete w.parts[id];
      });
      for (var i = 0; i < u.parts.length; i++) {
        var p = u.parts[i];
        // A part the page does not hold (made before the page listened) is made whole all the same.
        var whole = p.made || !w.parts[p.id];
        var m = whole ? TkWeb.makePart(s, w, p) : w.parts[p.id];
        w.parts[p.id] = m;
        TkWeb.namePart(m, whole ? Object.assign({}, p, {made: true}) : p);
        if (w.mirror.children[i] !== m.el) w.mirror.insertBefore(m.el, w.mirror.children[i] || null);
      }
      if (w.modal && u.boxTextChanged) w.boxText.textContent = u.boxText;
      w.focus = u.focus;
      // A cell or piece is the canvas's active descendant (the canvas keeps the keyboard); a button
      // takes the focus itself.
      var target = TkWeb.focusElement(w);
      if (target && target.tagName !== 'BUTTON') w.canvas.setAttribute('aria-activedescendant', target.id);
      else w.canvas.removeAttribute('aria-activedescendant');
      var holds = w.frame.contains(document.activeElement);
      if (w.shown && ((w.modal && !holds) || (u.focusMoved && holds))) TkWeb.focusWindow(w);
      u.announcements.forEach(function(text) { TkWeb.announce(s, text); });
    },

    // The element that has the window's focus in the model: an item of a part, or the part itself
    // (a button); null when nothing has it.
    focusElement: function(w) {
      var m = w.focus && w.parts[w.focus.part];
      if (!m) return null;
      return w.focus.item >= 0 && m.items[w.focus.item] ? m.items[w.focus.item] : m.el;
    },

    // Gives the focus to a window: the button that has its focus (a box's OK), else the window's
    // canvas, which holds the keyboard and names the cell or piece the keys work on.
    focusWindow: function(w) {
      var target = TkWeb.focusElement(w);
      if (!target || target.tagName !== 'BUTTON') target = w.canvas;
      if (w.modal && target === w.canvas) {
        for (var id in w.parts) if (w.parts[id].role === 'button') { target = w.parts[id].el; break; }
      }
      try { target.focus({preventScroll: true}); } catch (err) {}
    },

    // The live region: what the windows announce since the last input, one paragraph each.
    announce: function(s, text) {
      if (!s.announcer) return;
      if (s.newInput) {
        s.newInput = false;
        s.announcer.textContent = '';
      }
      var p = document.createElement('p');
      p.textContent = text;
      s.announcer.appendChild(p);
    },

    // The newest shown message box, or null.
    openBox: function(s) {
      var w = s.windows[TkWeb.keyWindow(s)];
      return w && w.modal ? w : null;
    },

    // An open box is an alert dialog: it holds the focus until it closes, whatever is pressed beneath it.
    holdFocus: function(s) {
      var box = TkWeb.openBox(s);
      if (box && !box.frame.contains(document.activeElement)) TkWeb.focusWindow(box);
    },

    // What the program did with a file handed to it (tkwebDrop), told once it asks for the next event:
    // 'ignored' when a box was open as it took the drop (a window under a box takes no input),
    // 'refused' when a box opened meanwhile (the error box), else 'used'.
    settleDrop: function(s) {
      var d = s.dropInHand;
      if (!d) return;
      s.dropInHand = null;
      d.done(d.ignored ? 'ignored' : s.boxesMade > d.boxesMade ? 'refused' : 'used');
    },

    updateLayer: function(s) {
      if (!s.layer) return;
      var any = false;
      for (var id in s.windows) any = any || (s.windows[id].modal && s.windows[id].shown);
      s.layer.hidden = !any;
    },
  },

  $TkWeb__deps: ['$TkNumbers'],

  tkweb_open__deps: ['$TkWeb'],
  tkweb_open: function() {
    if (typeof document === 'undefined') return 0;
    var host = Module['tkHost'] || document.body;
    var s = {host: host, windows: {}, queue: [], wake: null, closed: false, layer: null, listeners: [],
             announcer: null, newInput: false, boxesMade: 0, dropInHand: null};
    Module['tkweb'] = s;
    s.announcer = TkWeb.unseen(document.createElement('div'));
    s.announcer.className = 'tk-announcer';
    s.announcer.setAttribute('role', 'status');
    s.announcer.setAttribute('aria-live', 'polite');
    document.body.appendChild(s.announcer);
    var listen = function(target, type, fn) {
      target.addEventListener(type, fn);
      s.listeners.push([target, type, fn]);
    };
    listen(document, 'keydown', TkWeb.key);
    listen(document, 'keyup', TkWeb.key);
    listen(window, 'resize', function() { TkWeb.refit(s); });
    // The focus going anywhere outside an open box comes back to it: at once when it lands on another
    // element, and after the press when it lands on none (a press on the box's caption).
    listen(document, 'focusin', function() { TkWeb.holdFocus(s); });
    listen(document, 'focusout', function(ev) {
      if (!ev.relatedTarget) setTimeout(function() { TkWeb.holdFocus(s); }, 0);
    });
    // Firefox takes the focus from a press on what cannot hold it (the box's caption) without a focusout.
    listen(document, 'mouseup', function() { setTimeout(function() { TkWeb.holdFocus(s); }, 0); });
    listen(window, 'blur', function() {
      var events = [];
      for (var id in s.windows) events.push(TkWeb.event(TkNumbers.EventType.FocusLost, s.windows[id].id, {}));
      TkWeb.push(s, events);
    });
    // The page hands over a file dropped on it (or chosen), already written at `path` in the
    // program's file system: the main window hears of it as a drop. `done`, when given, hears what the
    // program did with it (settleDrop).
    Module['tkwebDrop'] = function(path, done) {
      var main = 0;
      for (var id in s.windows) {
        if (!s.windows[id].modal && (!main || s.windows[id].id < main)) main = s.windows[id].id;
      }
      if (main) TkWeb.push(s, [TkWeb.event(TkNumbers.EventType.Drop, main, {text: path, done: done})]);
      return main !== 0;
    };
    // The page stops this program (to start it afresh): its windows go, and it waits for ever.
    Module['tkwebStop'] = function() {
      s.closed = true;
      s.wake = null;
      s.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2]); });
      for (var id in s.windows) s.windows[id].frame.remove();
      s.windows = {};
      if (s.layer) s.layer.remove();
      if (s.announcer) s.announcer.remove();
      s.announcer = null;
    };
    return 1;
  },

  tkweb_close__deps: ['$TkWeb'],
  tkweb_close: function() {
    var s = TkWeb.state();
    if (s) Module['tkwebStop']();
  },

  tkweb_create_window__deps: ['$TkWeb'],
  tkweb_create_window: function(id, title, width, height, modal, owner, background) {
    var s = TkWeb.state();
    if (modal) s.boxesMade++;
    var w = TkWeb.makeWindow(s, id, UTF8ToString(title), width, height, !!modal);
    // What the window shows until its first picture: the colour the toolkit asks for (0x00RRGGBB).
    background >>>= 0;
    w.context.fillStyle = 'rgb(' + ((background >> 16) & 255) + ',' + ((background >> 8) & 255) + ',' +
                          (background & 255) + ')';
    w.context.fillRect(0, 0, w.canvas.width, w.canvas.height);
    s.windows[id] = w;
    (modal ? TkWeb.layer(s) : s.host).appendChild(w.frame);
    TkWeb.fitAll(s);  // now that the window has its place on the page
  },

  tkweb_destroy_window__deps: ['$TkWeb'],
  tkweb_destroy_window: function(id) {
    var s = TkWeb.state();
    var w = s.windows[id];
    if (!w) return;
    w.frame.remove();
    delete s.windows[id];
    TkWeb.updateLayer(s);
    // A box closed: the focus goes back to the window that takes the keys now.
    var next = s.windows[TkWeb.keyWindow(s)];
    if (w.modal && next) TkWeb.focusWindow(next);
  },

  tkweb_show_window__deps: ['$TkWeb'],
  tkweb_show_window: function(id) {
    var s = TkWeb.state();
    var w = s.windows[id];
    if (!w || w.shown) return;
    w.shown = true;
    w.frame.hidden = false;
    TkWeb.updateLayer(s);
    if (w.modal) {
      var close = w.frame.querySelector('.tk-close');
      if (close) close.tabIndex = -1;
      TkWeb.focusWindow(w);
    } else if (s.host.dataset) {
      s.host.dataset.shown = 'yes';
    }
  },

  // Copies the dirty rectangle of a 0x00RRGGBB surface onto the window's canvas.
  tkweb_present__deps: ['$TkWeb'],
  tkweb_present: function(id, pixels, stride, left, top, right, bottom) {
    var s = TkWeb.state();
    var w = s.windows[id];
    if (!w) return;
    var width = right - left, height = bottom - top;
    var image = new ImageData(width, height);
    var out = image.data;
    var src = HEAPU8;
    var o = 0;
    for (var y = top; y < bottom; y++) {
      var p = pixels + (y * stride + left) * 4;
      for (var x = 0; x < width; x++, p += 4, o += 4) {
        out[o] = src[p + 2];
        out[o + 1] = src[p + 1];
        out[o + 2] = src[p];
        out[o + 3] = 255;
      }
    }
    if (w.scale === 1) {
      w.context.putImageData(image, left, top);
    } else {
      if (!w.staging) {
        w.staging = document.createElement('canvas');
        w.staging.width = w.width;
        w.staging.height = w.height;
      }
      w.staging.getContext('2d').putImageData(image, left, top);
      w.context.drawImage(w.staging, left, top, width, height, left * w.scale, top * w.scale,
                          width * w.scale, height * w.scale);
    }
    if (Module['onPicture']) Module['onPicture'](id);
  },

  tkweb_next_event__deps: ['$TkWeb'],
  tkweb_next_event: function(out) {
    var s = TkWeb.state();
    if (!s) return 0;
    // The program asks for more: it has done with the drop it took last.
    TkWeb.settleDrop(s);
    if (!s.queue.length) return 0;
    var e = s.queue.shift();
    if (e.done) s.dropInHand = {done: e.done, boxesMade: s.boxesMade, ignored: !!TkWeb.openBox(s)};
    var fields = TkNumbers.EventRecord;
    for (var i = 0; i < fields.length; i++) HEAP32[(out >> 2) + i] = e[fields[i]];
    s.text = e.text;
    return 1;
  },

  // The text of the event last taken (a dropped file's path), as UTF-8; its length in bytes.
  tkweb_event_text__deps: ['$TkWeb'],
  tkweb_event_text: function(buffer, size) {
    var s = TkWeb.state();
    var text = (s && s.text) || '';
    if (size > 0) stringToUTF8(text, buffer, size);
    return lengthBytesUTF8(text);
  },

  // Suspends the program until the page queues an event. A stopped program never wakes.
  tkweb_wait__deps: ['$TkWeb'],
  tkweb_wait: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      var s = TkWeb.state();
      if (s.closed) return;
      if (s.queue.length) {
        setTimeout(wakeUp, 0);
        return;
      }
      s.wake = wakeUp;
    });
  },

  tkweb_screen_size__deps: ['$TkWeb'],
  tkweb_screen_size: function(out) {
    var k = TkWeb.scale(), dpr = window.devicePixelRatio || 1;
    HEAP32[out >> 2] = Math.floor(window.innerWidth * dpr / k);
    HEAP32[(out >> 2) + 1] = Math.floor(window.innerHeight * dpr / k);
  },

  tkweb_set_capture__deps: ['$TkWeb'],
  tkweb_set_capture: function(id, on) {
    var s = TkWeb.state();
    var w = s.windows[id];
    if (!w) return;
    try {
      if (on) {
        if (w.buttons) w.canvas.setPointerCapture(w.pointerId);
      } else if (w.canvas.hasPointerCapture(w.pointerId)) {
        w.canvas.releasePointerCapture(w.pointerId);
      }
    } catch (err) {
      // The pointer is no longer down: there is nothing to hold.
    }
  },

  // What changed for the window's screen readers, as JSON (web_backend.cpp writes it).
  tkweb_tell__deps: ['$TkWeb'],
  tkweb_tell: function(id, json) {
    var s = TkWeb.state();
    var w = s && s.windows[id];
    if (w) TkWeb.tell(s, w, JSON.parse(UTF8ToString(json)));
  },

  tkweb_program_name: function(buffer, size) {
    var name = Module['thisProgram'] || '';
    name = name.replace(/^.*[\/\\]/, '');
    if (!name || name === 'this.program') return 0;
    stringToUTF8(name, buffer, size);
    return lengthBytesUTF8(name);
  },
});
