// The pages' own texts in the reader's language. messages.js (made from po/ at build time) holds a
// catalogue per language; the first of navigator.languages that has one is used, unless English comes
// first (the texts are written in English). Marked elements (data-tr) have their content looked up as
// written, whitespace runs taken as one space; data-tr-attr names an attribute looked up instead.
(function () {
  'use strict';
  var catalogues = window.tkMessages || {};
  var languages = navigator.languages && navigator.languages.length ? navigator.languages
                                                                   : [navigator.language || 'en'];
  var chosen = null;  // the language code in use ('sk'), or null for the texts as written
  var wanted = [];    // the reader's languages before the first English one, for the programs
  for (var i = 0; i < languages.length; i++) {
    var base = String(languages[i]).toLowerCase().split('-')[0];
    if (base === 'en') break;
    wanted.push(String(languages[i]).replace('-', '_'));
    if (!chosen && catalogues[base]) chosen = base;
  }
  var catalogue = chosen ? catalogues[chosen] : {};

  function tr(text) {
    return Object.prototype.hasOwnProperty.call(catalogue, text) ? catalogue[text] : text;
  }
  function normalised(text) { return text.replace(/\s+/g, ' ').trim(); }

  if (chosen) {
    document.documentElement.lang = chosen;
    Array.prototype.forEach.call(document.querySelectorAll('[data-tr]'), function (el) {
      var text = normalised(el.innerHTML);
      if (el.tagName === 'TITLE') document.title = tr(text);
      else if (tr(text) !== text) el.innerHTML = tr(text);
    });
    Array.prototype.forEach.call(document.querySelectorAll('[data-tr-attr]'), function (el) {
      var name = el.getAttribute('data-tr-attr');
      el.setAttribute(name, tr(normalised(el.getAttribute(name))));
    });
  }

  // tr: the page script's texts; language: what the programs' environment says (LANG, LANGUAGE), or
  // null for the texts as written.
  window.tkL10n = {
    tr: tr,
    language: chosen,
    languages: wanted.join(':'),
  };
})();
