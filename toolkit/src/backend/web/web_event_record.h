// The event record the page half (web_window.js) fills for the program: one int a field of tk::Event,
// in this order. web_backend.cpp reads the record by this list, and web/backend_numbers.cmake writes the
// same list into the page's script when the site is built (TkNumbers.EventRecord, the names of the
// page's event fields, which are tk::Event's), so the two halves lay it out alike; a field is added here.
// backend_numbers.cmake reads the list as text: FIELD(name) entries of the #define below only.
#pragma once
#include <array>
#include <cstddef>

#include "ui/backend.h"

#define TK_WEB_EVENT_RECORD(FIELD) \
  FIELD(type) FIELD(window) FIELD(x) FIELD(y) FIELD(button) FIELD(shift) FIELD(key) FIELD(width) FIELD(height)

namespace tk::web {

#define TK_WEB_COUNT_FIELD(name) +1
using EventRecord = std::array<int, 0 TK_WEB_EVENT_RECORD(TK_WEB_COUNT_FIELD)>;
#undef TK_WEB_COUNT_FIELD

// The event a record holds (a drop's or an activation's text comes apart).
inline Event EventOf(const EventRecord& record) {
  Event e;
  std::size_t i = 0;
#define TK_WEB_READ_FIELD(name) e.name = static_cast<decltype(e.name)>(record[i++]);
  TK_WEB_EVENT_RECORD(TK_WEB_READ_FIELD)
#undef TK_WEB_READ_FIELD
  return e;
}

}  // namespace tk::web
