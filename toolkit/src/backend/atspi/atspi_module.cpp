// The AT-SPI bridge module: each window an ATK object tree the AT-SPI bridge (libatk-bridge) puts on
// the accessibility bus, and the bus served from the back end's event wait through a GLib main
// context iterated by hand.
//
// The tree: the application (named after the program) holds one frame per window (an alert for a
// modal box, described by its text), and each frame the parts of its description: a push button
// whose action presses it, a panel of labels for lines of text, a table of cells for a grid.
//
// The wait: the back end's thread owns GLib's default context. Before the back end sleeps, beforeWait
// dispatches what is ready, prepares the next iteration and hands its descriptors and time-out to a
// watch thread, which sleeps in poll() and only wakes the back end (BridgeHost::wake) when one of them
// is readable or the time-out passes. dispatch() then completes the iteration on the back end's thread.
// The watch thread never touches GLib, ATK or the tree.
#include <atk-bridge.h>
#include <atk/atk.h>
#include <atspi/atspi.h>
#include <dbus/dbus.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "backend/atspi/atspi_bridge.h"
#include "backend/atspi/bus_watch.h"

namespace tk::atspi {
namespace {

// ---------------------------------------------------------------------------------------------------
// The ATK objects. One instance type for every node; the kinds differ by the interfaces their types
// implement (the bridge tells a screen reader which interfaces an object has from its type).

enum class Kind { Application, Frame, Button, Panel, Label, Table, Cell, List, ListItem };

struct Node;
class AtspiBridge;

struct TkAccessible {
  AtkObject parent;
  Node* node;
};
struct TkAccessibleClass {
  AtkObjectClass parent;
};

// What a node says, kept beside its ATK object.
struct Node {
  Kind kind = Kind::Label;
  AtspiBridge* bridge = nullptr;
  AtkObject* object = nullptr;  // its TkAccessible, owned by the node's parent
  Node* parent = nullptr;
  std::vector<Node*> children;
  WindowId window = 0;
  Rect bounds;  // logical pixels within the window's client area (the frame: the whole client area)
  std::string control;  // a button's control, as Activate names it
  std::string text;     // a label's text
  int columns = 0;      // a table's
  int row = 0, column = 0;  // a cell's
  int part = 0;             // a part's id in the screen-reader model
  bool focused = false;     // has the window's focus (shown while the window has the keyboard)
  bool active = false;      // a frame: its window has the keyboard
  Node* focus = nullptr;    // a frame: the node that has its focus
  bool closing = false;     // a frame whose window has gone
  Node* spoken = nullptr;   // a frame: the node whose description says what was last announced
};

AtkObjectClass* g_parentClass = nullptr;

Node* NodeOf(gpointer object) { return reinterpret_cast<TkAccessible*>(object)->node; }

gint GetChildCount(AtkObject* object) {
  Node* n = NodeOf(object);
  return n ? static_cast<gint>(n->children.size()) : 0;
}

AtkObject* RefChild(AtkObject* object, gint i) {
  Node* n = NodeOf(object);
  if (!n || i < 0 || i >= static_cast<gint>(n->children.size())) return nullptr;
  return ATK_OBJECT(g_object_ref(n->children[static_cast<size_t>(i)]->object));
}

gint IndexInParent(AtkObject* object) {
  Node* n = NodeOf(object);
  if (!n || !n->parent) return -1;
  const auto& siblings = n->parent->children;
  return static_cast<gint>(std::find(siblings.begin(), siblings.end(), n) - siblings.begin());
}

bool WindowActive(const Node* n) {
  while (n && n->kind != Kind::Frame) n = n->parent;
  return n && n->active;
}

AtkStateSet* RefStateSet(AtkObject* object) {
  AtkStateSet* set = g_parentClass->ref_state_set(object);
  Node* n = NodeOf(object);
  if (!n) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  for (AtkStateType s : {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE}) atk_state_set_add_state(set, s);
  const Node* frame = n;
  while (frame && frame->kind != Kind::Frame) frame = frame->parent;
  if (!frame || !frame->closing) {
    atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    atk_state_set_add_state(set, ATK_STATE_SHOWING);
  }
  switch (n->kind) {
    case Kind::Frame:
      if (n->active) atk_state_set_add_state(set, ATK_STATE_ACTIVE);
      if (atk_object_get_role(object) == ATK_ROLE_ALERT) atk_state_set_add_state(set, ATK_STATE_MODAL);
      break;
    case Kind::Button:
    case Kind::Cell:
    case Kind::ListItem:
      atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
      if (n->focused && WindowActive(n)) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
      break;
    case Kind::Table:
    case Kind::List:
      atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
      atk_state_set_add_state(set, ATK_STATE_MANAGES_DESCENDANTS);
      break;
    case Kind::Label:
      atk_state_set_add_state(set, ATK_STATE_MULTI_LINE);
      break;
    default:
      break;
  }
  return set;
}

void ClassInit(gpointer klass, gpointer) {
  g_parentClass = ATK_OBJECT_CLASS(g_type_class_peek_parent(klass));
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_n_children = GetChildCount;
  atk->ref_child = RefChild;
  atk->get_index_in_parent = IndexInParent;
  atk->ref_state_set = RefStateSet;
}

// Component: where a node lies on the screen.
Rect ScreenRect(const Node* n, AtkCoordType coords);

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords) {
  Node* n = NodeOf(component);
  const Rect r = n ? ScreenRect(n, coords) : Rect{};
  if (x) *x = r.left;
  if (y) *y = r.top;
  if (width) *width = r.width();
  if (height) *height = r.height();
}

AtkLayer GetLayer(AtkComponent* component) {
  Node* n = NodeOf(component);
  return n && n->kind == Kind::Frame ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

void ComponentInit(gpointer iface, gpointer) {
  auto* c = static_cast<AtkComponentIface*>(iface);
  c->get_extents = GetExtents;
  c->get_layer = GetLayer;
}

// Action: a button's one action, "click", which presses it.
gint ActionCount(AtkAction*) { return 1; }
gboolean DoAction(AtkAction* action, gint i);
const gchar* ActionName(AtkAction*, gint i) { return i == 0 ? "click" : nullptr; }
const gchar* ActionDescription(AtkAction*, gint i) { return i == 0 ? "Presses the button" : nullptr; }

void ActionInit(gpointer iface, gpointer) {
  auto* a = static_cast<AtkActionIface*>(iface);
  a->get_n_actions = ActionCount;
  a->do_action = DoAction;
  a->get_name = ActionName;
  a->get_description = ActionDescription;
}

// Text: a label's characters.
gchar* GetText(AtkText* t, gint start, gint end) {
  Node* n = NodeOf(t);
  if (!n) return g_strdup("");
  const glong length = g_utf8_strlen(n->text.c_str(), -1);
  if (end < 0 || end > length) end = static_cast<gint>(length);
  start = std::clamp<gint>(start, 0, end);
  return g_utf8_substring(n->text.c_str(), start, end);
}
gint CharacterCount(AtkText* t) {
  Node* n = NodeOf(t);
  return n ? static_cast<gint>(g_utf8_strlen(n->text.c_str(), -1)) : 0;
}
gunichar CharacterAt(AtkText* t, gint offset) {
  Node* n = NodeOf(t);
  if (!n || offset < 0 || offset >= CharacterCount(t)) return 0;
  return g_utf8_get_char(g_utf8_offset_to_pointer(n->text.c_str(), offset));
}
gint CaretOffset(AtkText*) { return -1; }

void TextInit(gpointer iface, gpointer) {
  auto* t = static_cast<AtkTextIface*>(iface);
  t->get_text = GetText;
  t->get_character_count = CharacterCount;
  t->get_character_at_offset = CharacterAt;
  t->get_caret_offset = CaretOffset;
}

// Table: a grid's cells, `columns` to a row.
gint TableColumns(AtkTable* t) {
  Node* n = NodeOf(t);
  return n ? std::max(1, n->columns) : 0;
}
gint TableRows(AtkTable* t) {
  Node* n = NodeOf(t);
  if (!n) return 0;
  const int c = std::max(1, n->columns);
  return static_cast<gint>((n->children.size() + static_cast<size_t>(c) - 1) / static_cast<size_t>(c));
}
gint TableIndexAt(AtkTable* t, gint row, gint column) {
  Node* n = NodeOf(t);
  if (!n || row < 0 || column < 0 || column >= TableColumns(t)) return -1;
  const size_t i = static_cast<size_t>(row) * static_cast<size_t>(TableColumns(t)) + static_cast<size_t>(column);
  return i < n->children.size() ? static_cast<gint>(i) : -1;
}
AtkObject* TableRefAt(AtkTable* t, gint row, gint column) {
  const gint i = TableIndexAt(t, row, column);
  return i < 0 ? nullptr : RefChild(ATK_OBJECT(t), i);
}
gint TableRowAt(AtkTable* t, gint index) { return index < 0 ? -1 : index / TableColumns(t); }
gint TableColumnAt(AtkTable* t, gint index) { return index < 0 ? -1 : index % TableColumns(t); }

void TableInit(gpointer iface, gpointer) {
  auto* t = static_cast<AtkTableIface*>(iface);
  t->ref_at = TableRefAt;
  t->get_index_at = TableIndexAt;
  t->get_row_at_index = TableRowAt;
  t->get_column_at_index = TableColumnAt;
  t->get_n_columns = TableColumns;
  t->get_n_rows = TableRows;
}

// TableCell: where a cell lies in its table.
gboolean CellPosition(AtkTableCell* cell, gint* row, gint* column) {
  Node* n = NodeOf(cell);
  if (!n) return FALSE;
  if (row) *row = n->row;
  if (column) *column = n->column;
  return TRUE;
}
gint CellSpan(AtkTableCell*) { return 1; }
AtkObject* CellTable(AtkTableCell* cell) {
  Node* n = NodeOf(cell);
  return n && n->parent ? ATK_OBJECT(g_object_ref(n->parent->object)) : nullptr;
}
gboolean CellRowColumnSpan(AtkTableCell* cell, gint* row, gint* column, gint* rowSpan, gint* columnSpan) {
  if (rowSpan) *rowSpan = 1;
  if (columnSpan) *columnSpan = 1;
  return CellPosition(cell, row, column);
}

void CellInit(gpointer iface, gpointer) {
  auto* c = static_cast<AtkTableCellIface*>(iface);
  c->get_position = CellPosition;
  c->get_column_span = CellSpan;
  c->get_row_span = CellSpan;
  c->get_table = CellTable;
  c->get_row_column_span = CellRowColumnSpan;
}

void WindowInit(gpointer, gpointer) {}  // AtkWindow has signals only

// The GType of each kind, registered once: one instance type with the interfaces the kind needs.
GType TypeOf(Kind kind) {
  static std::map<Kind, GType>& types = *new std::map<Kind, GType>;  // never destroyed, as g_hooks below
  if (auto it = types.find(kind); it != types.end()) return it->second;
  static const char* const names[] = {"TkAtspiApplication", "TkAtspiFrame", "TkAtspiButton",
                                      "TkAtspiPanel",       "TkAtspiLabel", "TkAtspiTable",
                                      "TkAtspiCell",        "TkAtspiList",  "TkAtspiListItem"};
  const GType type = g_type_register_static_simple(ATK_TYPE_OBJECT, names[static_cast<int>(kind)],
                                                   sizeof(TkAccessibleClass), ClassInit, sizeof(TkAccessible),
                                                   nullptr, GTypeFlags(0));
  auto add = [type](GType iface, GInterfaceInitFunc init) {
    const GInterfaceInfo info{init, nullptr, nullptr};
    g_type_add_interface_static(type, iface, &info);
  };
  if (kind != Kind::Application) add(ATK_TYPE_COMPONENT, ComponentInit);
  if (kind == Kind::Frame) add(ATK_TYPE_WINDOW, WindowInit);
  if (kind == Kind::Button) add(ATK_TYPE_ACTION, ActionInit);
  if (kind == Kind::Label) add(ATK_TYPE_TEXT, TextInit);
  if (kind == Kind::Table) add(ATK_TYPE_TABLE, TableInit);
  if (kind == Kind::Cell) add(ATK_TYPE_TABLE_CELL, CellInit);
  types[kind] = type;
  return type;
}

AtkRole RoleOf(Kind kind) {
  switch (kind) {
    case Kind::Application:
      return ATK_ROLE_APPLICATION;
    case Kind::Frame:
      return ATK_ROLE_FRAME;
    case Kind::Button:
      return ATK_ROLE_PUSH_BUTTON;
    case Kind::Panel:
      return ATK_ROLE_PANEL;
    case Kind::Label:
      return ATK_ROLE_LABEL;
    case Kind::Table:
      return ATK_ROLE_TABLE;
    case Kind::Cell:
      return ATK_ROLE_TABLE_CELL;
    case Kind::List:
      return ATK_ROLE_LIST;
    case Kind::ListItem:
      return ATK_ROLE_LIST_ITEM;
  }
  return ATK_ROLE_UNKNOWN;
}

// ---------------------------------------------------------------------------------------------------
// The tree's upkeep: nodes made, named, added to and taken from their parents, with the events a
// screen reader follows (the bridge sends them only while one listens).

Node* MakeNode(AtspiBridge* bridge, Kind kind, Node* parent, WindowId window) {
  auto* n = new Node;
  n->kind = kind;
  n->bridge = bridge;
  n->window = window;
  n->parent = parent;
  n->object = ATK_OBJECT(g_object_new(TypeOf(kind), nullptr));
  reinterpret_cast<TkAccessible*>(n->object)->node = n;
  atk_object_initialize(n->object, nullptr);
  atk_object_set_role(n->object, RoleOf(kind));
  // ATK tells nobody of a name or description set for the first time: set now, each later one is told.
  atk_object_set_name(n->object, "");
  atk_object_set_description(n->object, "");
  if (parent) atk_object_set_parent(n->object, parent->object);
  return n;
}

void SetName(Node* n, const std::string& name) {
  const gchar* now = atk_object_get_name(n->object);
  if (now == nullptr ? name.empty() : name == now) return;
  atk_object_set_name(n->object, name.c_str());
}

void SetDescription(Node* n, const std::string& text) {
  const gchar* now = atk_object_get_description(n->object);
  if (now == nullptr ? text.empty() : text == now) return;
  atk_object_set_description(n->object, text.c_str());
}

// Gives or takes a node's focus. A cell or item that takes it is also its container's active
// descendant, as a view that manages its descendants says.
void SetFocused(Node* n, bool focused) {
  const bool before = n->focused && WindowActive(n);
  n->focused = focused;
  const bool after = n->focused && WindowActive(n);
  if (before == after) return;
  if (after && (n->kind == Kind::Cell || n->kind == Kind::ListItem) && n->parent)
    g_signal_emit_by_name(n->parent->object, "active-descendant-changed", n->object);
  atk_object_notify_state_change(n->object, ATK_STATE_FOCUSED, after);
}

// Frees a node and what it holds; its object goes once the bridge has let go of it too.
void Release(Node* n) {
  for (Node* c : n->children) Release(c);
  n->children.clear();
  reinterpret_cast<TkAccessible*>(n->object)->node = nullptr;
  atk_object_notify_state_change(n->object, ATK_STATE_DEFUNCT, TRUE);
  g_object_unref(n->object);
  delete n;
}

void AddChild(Node* parent, Node* child, size_t at) {
  parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(at), child);
  g_signal_emit_by_name(parent->object, "children-changed::add", static_cast<guint>(at), child->object);
}

void RemoveChild(Node* parent, size_t at) {
  Node* child = parent->children[at];
  parent->children.erase(parent->children.begin() + static_cast<std::ptrdiff_t>(at));
  g_signal_emit_by_name(parent->object, "children-changed::remove", static_cast<guint>(at), child->object);
  Release(child);
}

// ---------------------------------------------------------------------------------------------------
// Which events the screen readers listening have asked the registry for, kept up to date from the
// registry's signals on the bridge's own bus connection: whether any hears announcements, and when one
// starts listening for the focus (what stands is then sent again).

class RegistryListeners {
 public:
  // Made before ATK's bridge starts on the same connection (libatspi's one accessibility bus
  // connection): the bridge's own filter takes the registry's signals as handled, so this one goes first.
  RegistryListeners(std::function<void()> readerArrived, std::function<void()> busLost)
      : readerArrived_(std::move(readerArrived)), busLost_(std::move(busLost)) {
    bus_ = atspi_get_a11y_bus();
    if (bus_ == nullptr) return;
    dbus_bus_add_match(bus_, "type='signal',interface='org.a11y.atspi.Registry',path='/org/a11y/atspi/registry'",
                       nullptr);
    dbus_connection_add_filter(bus_, Filter, this, nullptr);
  }

  // Asks the registry who listens for what already.
  void askRegistry() {
    if (bus_ == nullptr) return;
    DBusMessage* ask = dbus_message_new_method_call("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                                    "org.a11y.atspi.Registry", "GetRegisteredEvents");
    if (ask == nullptr) return;
    DBusError error;
    dbus_error_init(&error);
    if (DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus_, ask, 1000, &error)) {
      DBusMessageIter top, list, pair;
      if (dbus_message_iter_init(reply, &top) && dbus_message_iter_get_arg_type(&top) == DBUS_TYPE_ARRAY) {
        for (dbus_message_iter_recurse(&top, &list); dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRUCT;
             dbus_message_iter_next(&list)) {
          dbus_message_iter_recurse(&list, &pair);
          std::string name, event;
          if (Strings(&pair, name, event)) events_.emplace(name, Plain(event));
        }
      }
      dbus_message_unref(reply);
    }
    dbus_error_free(&error);
    dbus_message_unref(ask);
  }
  ~RegistryListeners() {
    if (bus_ != nullptr) dbus_connection_remove_filter(bus_, Filter, this);
  }
  RegistryListeners(const RegistryListeners&) = delete;
  RegistryListeners& operator=(const RegistryListeners&) = delete;

  // Whether a listener hears announcements (object:announcement, or all of object:).
  bool hearAnnouncements() const {
    for (const auto& [name, event] : events_)
      if (event.rfind("object:announcement", 0) == 0 || event == "object:" || event == "object" || event.empty())
        return true;
    return false;
  }

 private:
  // An event's name as the registry may spell it ("Object:StateChanged:Focused") or as a listener
  // asked for it ("object:state-changed:focused"): small letters, no dashes.
  static std::string Plain(std::string event) {
    std::string out;
    for (char c : event)
      if (c != '-') out += static_cast<char>(g_ascii_tolower(c));
    return out;
  }

  // The first two strings the iterator holds: a listener's bus name and its event.
  static bool Strings(DBusMessageIter* it, std::string& name, std::string& event) {
    const char* a = nullptr;
    const char* b = nullptr;
    if (dbus_message_iter_get_arg_type(it) != DBUS_TYPE_STRING) return false;
    dbus_message_iter_get_basic(it, &a);
    if (!dbus_message_iter_next(it) || dbus_message_iter_get_arg_type(it) != DBUS_TYPE_STRING) return false;
    dbus_message_iter_get_basic(it, &b);
    name = a;
    event = b;
    return true;
  }

  static DBusHandlerResult Filter(DBusConnection*, DBusMessage* message, void* data) {
    auto* self = static_cast<RegistryListeners*>(data);
    if (dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected")) {
      self->busLost_();
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    const bool added = dbus_message_is_signal(message, "org.a11y.atspi.Registry", "EventListenerRegistered");
    const bool removed = dbus_message_is_signal(message, "org.a11y.atspi.Registry", "EventListenerDeregistered");
    DBusMessageIter it;
    std::string name, event;
    if ((added || removed) && dbus_message_iter_init(message, &it) && Strings(&it, name, event)) {
      event = Plain(event);
      if (added) {
        self->events_.emplace(name, event);
        if (event.rfind("object:statechanged", 0) == 0 || event.rfind("window:", 0) == 0 ||
            event.rfind("focus:", 0) == 0 || event == "object:" || event.empty())
          self->readerArrived_();
      } else if (auto at = self->events_.find({name, event}); at != self->events_.end()) {
        self->events_.erase(at);
      }
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;  // the bridge hears them too
  }

  std::function<void()> readerArrived_;
  std::function<void()> busLost_;
  DBusConnection* bus_ = nullptr;
  std::multiset<std::pair<std::string, std::string>> events_;
};

// ---------------------------------------------------------------------------------------------------
// The root ATK asks for, through the AtkUtil class: the bridge's application object.

AtkObject* g_root = nullptr;
AtspiBridge* g_bridge = nullptr;  // the one bridge, while it lives
bool g_busLost = false;           // a bridge of this process lost its bus

AtkObject* GetRoot() { return g_root; }
const gchar* ToolkitName() { return "tk"; }
const gchar* ToolkitVersion() { return "1.0"; }

// Global event listeners ("Gtk:AtkObject:state-change", "Atk:AtkWindow:activate"): an emission hook
// on the signal named after the type named. Event types of other forms have nothing to hook.
struct Hook {
  guint signal;
  gulong hook;
};
// Never destroyed: the bridge goes with the back end, which can outlive this module's static objects
// (the application is a static object made before the module was loaded).
std::map<guint, Hook>& g_hooks = *new std::map<guint, Hook>;
guint g_nextListener = 1;

void ListenersHooked();

guint AddListener(GSignalEmissionHook listener, const gchar* eventType) {
  ListenersHooked();
  gchar** parts = g_strsplit(eventType, ":", 3);
  guint id = 0;
  if (g_strv_length(parts) == 3) {
    const GType type = g_type_from_name(parts[1]);
    const guint signal = type ? g_signal_lookup(parts[2], type) : 0;
    if (signal != 0) {
      const gulong hook = g_signal_add_emission_hook(signal, 0, listener, g_strdup(eventType), g_free);
      id = g_nextListener++;
      g_hooks[id] = {signal, hook};
    }
  }
  g_strfreev(parts);
  return id;
}

void RemoveListener(guint id) {
  auto it = g_hooks.find(id);
  if (it == g_hooks.end()) return;
  g_signal_remove_emission_hook(it->second.signal, it->second.hook);
  g_hooks.erase(it);
}

// Key listeners (the bridge's, which passes each key to the registry and so to screen readers).
struct KeyListener {
  AtkKeySnoopFunc listener;
  gpointer data;
};
std::map<guint, KeyListener>& g_keyListeners = *new std::map<guint, KeyListener>;  // never destroyed, as g_hooks

guint AddKeyListener(AtkKeySnoopFunc listener, gpointer data) {
  const guint id = g_nextListener++;
  g_keyListeners[id] = {listener, data};
  return id;
}

void RemoveKeyListener(guint id) { g_keyListeners.erase(id); }

void InstallUtil() {
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = GetRoot;
  util->get_toolkit_name = ToolkitName;
  util->get_toolkit_version = ToolkitVersion;
  util->add_global_event_listener = AddListener;
  util->remove_global_event_listener = RemoveListener;
  util->add_key_event_listener = AddKeyListener;
  util->remove_key_event_listener = RemoveKeyListener;
}

// ---------------------------------------------------------------------------------------------------

class AtspiBridge final : public Bridge {
 public:
  AtspiBridge(BridgeHost& host, const char* program) : host_(host) {
    InstallUtil();
    root_ = MakeNode(this, Kind::Application, nullptr, 0);
    atk_object_set_name(root_->object, program);
    g_root = root_->object;
    g_bridge = this;
    context_ = g_main_context_default();
    g_main_context_acquire(context_);
  }

  bool start() {
    // The bridge reads no options of ours; it only looks through argv for its own.
    int argc = 0;
    char** argv = nullptr;
    listeners_ = std::make_unique<RegistryListeners>([this] { scheduleResend(); },
                                                     [this] {
                                                       lost_ = true;
                                                       g_busLost = true;
                                                     });
    // A bridge whose bus was lost earlier in this process is let go first, so that this one connects
    // to the bus there is now.
    if (g_busLost) atk_bridge_adaptor_cleanup();
    g_busLost = false;
    if (atk_bridge_adaptor_init(&argc, &argv) != 0) return false;
    listeners_->askRegistry();
    watch_ = std::make_unique<BusWatch>([this] { host_.wake(); });
    return true;
  }

  // The bridge goes with the back end, as the program ends. Only its watch thread is stopped: the tree
  // and ATK's bridge are left to the process's end, and a screen reader sees the application go as its
  // bus connection closes. atk_bridge_adaptor_cleanup of AT-SPI 2.56 (Debian 13) unrefs weak
  // references to objects it no longer holds and crashes the program on its way out (a box closed
  // earlier is enough); 2.46's did not.
  ~AtspiBridge() override {
    watch_.reset();
    listeners_.reset();
    if (resendSource_ != 0) g_source_remove(resendSource_);
    if (lingerSource_ != 0) g_source_remove(lingerSource_);
    if (pendingActivation_ != 0) g_source_remove(pendingActivation_);
    if (refocusSource_ != 0) g_source_remove(refocusSource_);
    g_bridge = nullptr;
  }

  void windowCreated(WindowId id, const std::string& title, bool modal) override {
    dirty_ = true;
    Node* frame = MakeNode(this, Kind::Frame, root_, id);
    if (modal) atk_object_set_role(frame->object, ATK_ROLE_ALERT);
    SetName(frame, title);
    frames_[id] = frame;
    AddChild(root_, frame, root_->children.size());
    g_signal_emit_by_name(frame->object, "create");
  }

  void windowDestroyed(WindowId id) override {
    auto it = frames_.find(id);
    if (it == frames_.end()) return;
    dirty_ = true;
    Node* frame = it->second;
    frames_.erase(it);
    if (frame->active) {
      frame->active = false;
      atk_object_notify_state_change(frame->object, ATK_STATE_ACTIVE, FALSE);
      g_signal_emit_by_name(frame->object, "deactivate");
    }
    frame->closing = true;
    atk_object_notify_state_change(frame->object, ATK_STATE_SHOWING, FALSE);
    atk_object_notify_state_change(frame->object, ATK_STATE_VISIBLE, FALSE);
    g_signal_emit_by_name(frame->object, "destroy");
    // A box's frame stays on the bus a moment after the box has gone, hidden: a screen reader still
    // busy with the key that closed it finds the box it was in, and then hears the window beneath
    // take the focus back, rather than finding its place gone and the focus moved on without a word.
    if (atk_object_get_role(frame->object) == ATK_ROLE_ALERT) {
      closing_.push_back(frame);
      if (lingerSource_ == 0)
        lingerSource_ = g_timeout_add(
            kBoxLingerMs,
            [](gpointer self) -> gboolean {
              auto* bridge = static_cast<AtspiBridge*>(self);
              bridge->lingerSource_ = 0;
              for (Node* f : std::exchange(bridge->closing_, {})) bridge->removeFrame(f);
              bridge->dirty_ = true;
              return G_SOURCE_REMOVE;
            },
            this);
      return;
    }
    removeFrame(frame);
  }

  void windowFocused(WindowId id, bool focused) override {
    Node* frame = find(id);
    if (!frame) return;
    // A window that takes the keyboard back as a box closes is told active a moment later: a screen
    // reader still busy with the key that closed the box then finds no other window active, and hears
    // the window's coming back with its focus rather than moving there without a word.
    if (pendingActivation_ != 0) {
      g_source_remove(pendingActivation_);
      pendingActivation_ = 0;
    }
    if (focused && !frame->active && lingerSource_ != 0) {
      pendingWindow_ = id;
      pendingActivation_ = g_timeout_add(
          kReturnDelayMs,
          [](gpointer self) -> gboolean {
            auto* bridge = static_cast<AtspiBridge*>(self);
            bridge->pendingActivation_ = 0;
            bridge->activate(bridge->pendingWindow_, true);
            return G_SOURCE_REMOVE;
          },
          this);
      dirty_ = true;
      return;
    }
    activate(id, focused);
  }

  void activate(WindowId id, bool focused) {
    Node* frame = find(id);
    if (!frame || frame->active == focused) return;
    dirty_ = true;
    frame->active = focused;
    atk_object_notify_state_change(frame->object, ATK_STATE_ACTIVE, focused);
    g_signal_emit_by_name(frame->object, focused ? "activate" : "deactivate");
    if (Node* n = frame->focus) {
      if (focused && (n->kind == Kind::Cell || n->kind == Kind::ListItem))
        g_signal_emit_by_name(n->parent->object, "active-descendant-changed", n->object);
      atk_object_notify_state_change(n->object, ATK_STATE_FOCUSED, focused);
    }
  }

  void tell(WindowId id, const ReaderUpdate& u) override {
    Node* frame = find(id);
    if (!frame) return;
    dirty_ = true;
    for (int gone : u.gone) {
      auto& kids = frame->children;
      const auto at = std::find_if(kids.begin(), kids.end(), [gone](const Node* n) { return n->part == gone; });
      if (at == kids.end()) continue;
      if (frame->focus && (frame->focus == *at || frame->focus->parent == *at)) frame->focus = nullptr;
      if (frame->spoken && (frame->spoken == *at || frame->spoken->parent == *at)) frame->spoken = nullptr;
      RemoveChild(frame, static_cast<size_t>(at - kids.begin()));
    }
    for (size_t i = 0; i < u.parts.size(); ++i) {
      const ReaderUpdate::Part& p = u.parts[i];
      auto& kids = frame->children;
      const auto at = std::find_if(kids.begin(), kids.end(), [&p](const Node* n) { return n->part == p.id; });
      if (at == kids.end()) {
        Node* n = make(frame, p);
        name(n, p.part, nullptr);
        AddChild(frame, n, i);
      } else {
        Node* n = *at;
        if (static_cast<size_t>(at - kids.begin()) != i) {
          kids.erase(at);
          kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(i), n);
        }
        if (p.renamed || !p.changedItems.empty()) name(n, p.part, &p.changedItems);
      }
      place(frame->children[i], p.part);
    }
    if (u.boxTextChanged) SetDescription(frame, u.boxText);

    // The node the keys work on: an item of a part, or the part itself.
    Node* target = nullptr;
    for (Node* n : frame->children)
      if (n->part == u.focus.part)
        target = u.focus.item >= 0 && static_cast<size_t>(u.focus.item) < n->children.size()
                     ? n->children[static_cast<size_t>(u.focus.item)]
                     : n;
    if (target && target->kind != Kind::Button && target->kind != Kind::Cell && target->kind != Kind::ListItem)
      target = nullptr;  // a text takes no focus

    // What happened is announced where a screen reader hears announcements. One that does not hears
    // it as the description of what has the focus, set before the focus moves there, so that it is
    // said with the focus, or, where the focus stays, as that description changing.
    std::string words;
    for (const std::string& text : u.announcements) words += (words.empty() ? "" : " ") + text;
    const bool hearsAnnouncements = listeners_ && listeners_->hearAnnouncements();
    const bool announced = !words.empty() && hearsAnnouncements;
    // A reader without announcements does not hear an item's new name either (it goes by role): the
    // focused item's new words, when nothing is announced, are said as its description.
    if (words.empty() && !hearsAnnouncements && target && target == frame->focus && target->parent) {
      for (const ReaderUpdate::Part& p : u.parts)
        if (p.id == target->parent->part &&
            std::find(p.changedItems.begin(), p.changedItems.end(), u.focus.item) != p.changedItems.end())
          words = p.part.items[static_cast<size_t>(u.focus.item)];
    }
    if (!words.empty() && !announced && target) {
      if (frame->spoken && frame->spoken != target) SetDescription(frame->spoken, "");
      const gchar* now = atk_object_get_description(target->object);
      if (now != nullptr && words == now) SetDescription(target, "");  // the same words again are heard again
      SetDescription(target, words);
      frame->spoken = target;
    }
    if (target != frame->focus) {
      if (frame->focus) SetFocused(frame->focus, false);
      frame->focus = target;
      if (target) SetFocused(target, true);
    }
    if (announced) {
      for (const std::string& text : u.announcements) {
        // ATK 2.50 and later say it as a notification with its politeness (1: polite); 2.46 knows only
        // the announcement. The bridge sends either as the bus's announcement event.
        if (g_signal_lookup("notification", ATK_TYPE_OBJECT) != 0)
          g_signal_emit_by_name(frame->object, "notification", text.c_str(), 1);
        else
          g_signal_emit_by_name(frame->object, "announcement", text.c_str());
      }
    }
  }

  bool key(const KeyReport& key) override {
    if (g_keyListeners.empty()) return false;
    // The bridge asks the registry and waits for its answer in a main loop of its own on this
    // thread's context: the iteration the watch holds is finished first.
    settle();
    AtkKeyEventStruct event{};
    event.type = key.press ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    event.state = key.modifiers;
    event.keyval = key.keysym;
    event.string = const_cast<gchar*>(key.text.c_str());
    event.length = static_cast<gint>(key.text.size());
    event.keycode = static_cast<guint16>(key.keycode);
    event.timestamp = key.time;
    bool taken = false;
    const auto listeners = g_keyListeners;  // a listener may add or remove one
    for (const auto& [id, l] : listeners) taken = l.listener(&event, l.data) != 0 || taken;
    dirty_ = true;
    return taken;
  }

  void beforeWait() override {
    if (watching_ && !dirty_) return;
    serve();
  }

  void dispatch() override { serve(); }

  bool lost() const override { return lost_; }

  Rect screenRect(const Node* n, AtkCoordType coords) {
    const Node* frame = n;
    while (frame && frame->kind != Kind::Frame) frame = frame->parent;
    if (!frame) return {};
    const Rect client = host_.clientOnScreen(frame->window);
    const int k = host_.pixelScale();
    Rect r = n->kind == Kind::Frame
                 ? MakeRect(0, 0, client.width(), client.height())
                 : MakeRect(n->bounds.left * k, n->bounds.top * k, n->bounds.width() * k, n->bounds.height() * k);
    if (coords == ATK_XY_SCREEN) r = MakeRect(r.left + client.left, r.top + client.top, r.width(), r.height());
    return r;
  }

  BridgeHost& host() { return host_; }

  // What stands is sent again a moment after ATK's bridge hooks its listeners in (the registry has
  // answered the program's registration: what was sent before that was dropped), and after a screen
  // reader starts listening for the focus: once for a burst of either.
  void scheduleResend() {
    if (resendSource_ != 0) return;
    resendSource_ = g_timeout_add(
        kResendDelayMs,
        [](gpointer self) -> gboolean {
          auto* bridge = static_cast<AtspiBridge*>(self);
          bridge->resendSource_ = 0;
          bridge->resendStanding();
          return G_SOURCE_REMOVE;
        },
        this);
    dirty_ = true;
  }

 private:
  Node* find(WindowId id) {
    auto it = frames_.find(id);
    return it == frames_.end() ? nullptr : it->second;
  }

  static Kind KindOf(const AccessiblePart& part) {
    switch (part.role) {
      case AccessiblePart::Role::Button:
        return Kind::Button;
      case AccessiblePart::Role::Grid:
        return Kind::Table;
      case AccessiblePart::Role::List:
        return Kind::List;
      case AccessiblePart::Role::Text:
        break;
    }
    return Kind::Panel;
  }

  static Kind ItemKind(Kind kind) {
    return kind == Kind::Table ? Kind::Cell : kind == Kind::List ? Kind::ListItem : Kind::Label;
  }

  Node* make(Node* frame, const ReaderUpdate::Part& p) {
    Node* n = MakeNode(this, KindOf(p.part), frame, frame->window);
    n->part = p.id;
    n->control = p.part.control;
    n->columns = std::max(1, p.part.columns);
    for (size_t i = 0; i < (n->kind == Kind::Button ? 0 : p.part.items.size()); ++i) {
      Node* item = MakeNode(this, ItemKind(n->kind), n, frame->window);
      item->row = static_cast<int>(i) / n->columns;
      item->column = static_cast<int>(i) % n->columns;
      n->children.push_back(item);
    }
    return n;
  }

  // Puts a part's words in place: all of them (`changed` null), or the items named.
  static void name(Node* n, const AccessiblePart& part, const std::vector<int>* changed) {
    SetName(n, part.name);
    SetDescription(n, part.description);
    const auto item = [&](size_t i) {
      Node* node = n->children[i];
      const std::string& text = part.items[i];
      if (node->kind == Kind::Label && node->text != text) {
        const std::string before = std::exchange(node->text, text);
        g_signal_emit_by_name(node->object, "text-remove", 0, static_cast<gint>(g_utf8_strlen(before.c_str(), -1)),
                              before.c_str());
        g_signal_emit_by_name(node->object, "text-insert", 0, static_cast<gint>(g_utf8_strlen(text.c_str(), -1)),
                              text.c_str());
      }
      SetName(node, text);
    };
    if (changed == nullptr) {
      for (size_t i = 0; i < n->children.size(); ++i) item(i);
    } else {
      for (int i : *changed)
        if (i >= 0 && static_cast<size_t>(i) < n->children.size()) item(static_cast<size_t>(i));
    }
  }

  void removeFrame(Node* frame) {
    auto& siblings = root_->children;
    const auto at = std::find(siblings.begin(), siblings.end(), frame);
    if (at != siblings.end()) RemoveChild(root_, static_cast<size_t>(at - siblings.begin()));
  }

  // Where a part and its items lie: a table's cells each their share of it.
  static void place(Node* n, const AccessiblePart& part) {
    n->bounds = part.bounds;
    const int rows = n->kind == Kind::Table ? TableRows(ATK_TABLE(n->object)) : 1;
    for (Node* item : n->children) {
      const Rect b = part.bounds;
      item->bounds = n->kind != Kind::Table ? b
                                            : MakeRect(b.left + b.width() * item->column / n->columns,
                                                       b.top + b.height() * item->row / std::max(1, rows),
                                                       b.width() / n->columns, b.height() / std::max(1, rows));
    }
  }

  // What stands, sent again for a screen reader that may have missed it: each active frame's
  // activation and what has its focus.
  void resendStanding() {
    for (auto& [id, frame] : frames_) {
      if (!frame->active) continue;
      // The frame is said to have come as well: a screen reader that took a new object for one it knew
      // had gone (Orca 48 keeps such a list by its own objects' addresses, and lets it go when the tree
      // changes) looks at it afresh.
      const auto& siblings = root_->children;
      const auto at = std::find(siblings.begin(), siblings.end(), frame);
      g_signal_emit_by_name(root_->object, "children-changed::add", static_cast<guint>(at - siblings.begin()),
                            frame->object);
      atk_object_notify_state_change(frame->object, ATK_STATE_ACTIVE, TRUE);
      g_signal_emit_by_name(frame->object, "activate");
      if (Node* n = frame->focus) {
        if (n->kind == Kind::Cell || n->kind == Kind::ListItem)
          g_signal_emit_by_name(n->parent->object, "active-descendant-changed", n->object);
        atk_object_notify_state_change(n->object, ATK_STATE_FOCUSED, TRUE);
      }
    }
    // The focus once more a little later, once a reader has looked at the tree afresh: one that already
    // holds it takes this as nothing new; one that had taken it for gone hears it now.
    if (refocusSource_ == 0)
      refocusSource_ = g_timeout_add(
          kRefocusDelayMs,
          [](gpointer self) -> gboolean {
            auto* bridge = static_cast<AtspiBridge*>(self);
            bridge->refocusSource_ = 0;
            for (auto& [id, frame] : bridge->frames_)
              if (Node* n = frame->focus; n && frame->active) {
                atk_object_notify_state_change(n->object, ATK_STATE_FOCUSED, TRUE);
                bridge->dirty_ = true;
              }
            return G_SOURCE_REMOVE;
          },
          this);
  }

  // Completes the iteration the watch was serving, dispatches whatever is ready, then opens the next
  // iteration and hands its descriptors and time-out to the watch. It stays open until the next serve.
  // Completes the iteration the watch holds, if one is open, dispatching what it found ready.
  void settle() {
    if (!watching_) return;
    watch_->disarm();
    watching_ = false;
    if (g_main_context_check(context_, priority_, fds_.data(), count_)) g_main_context_dispatch(context_);
  }

  void serve() {
    dirty_ = false;
    settle();
    for (int round = 0;; ++round) {
      const bool ready = g_main_context_prepare(context_, &priority_);
      gint timeout = -1;
      while ((count_ = g_main_context_query(context_, priority_, &timeout, fds_.data(),
                                            static_cast<gint>(fds_.size()))) > static_cast<gint>(fds_.size()))
        fds_.resize(static_cast<size_t>(count_));
      // What is ready now is dispatched now; something that keeps being ready is left to the watch,
      // which then wakes the back end at once, so that the window's own events are not starved.
      if ((ready || timeout == 0) && round < 64) {
        g_poll(fds_.data(), static_cast<guint>(count_), 0);
        if (g_main_context_check(context_, priority_, fds_.data(), count_)) g_main_context_dispatch(context_);
        continue;
      }
      watch_->arm(reinterpret_cast<pollfd*>(fds_.data()), count_, ready ? 0 : timeout);
      watching_ = true;
      return;
    }
  }

  BridgeHost& host_;
  Node* root_ = nullptr;
  std::map<WindowId, Node*> frames_;
  GMainContext* context_ = nullptr;
  std::unique_ptr<BusWatch> watch_;
  // GLib's poll records are poll()'s own on this system (g_poll is poll), so the watch takes them as they are.
  static_assert(sizeof(GPollFD) == sizeof(pollfd) && offsetof(GPollFD, revents) == offsetof(pollfd, revents));
  std::vector<GPollFD> fds_ = std::vector<GPollFD>(8);
  gint count_ = 0;
  gint priority_ = 0;
  bool watching_ = false;  // an iteration is open, its descriptors with the watch
  bool dirty_ = true;      // the tree changed since: sources may have been added on this thread
  std::unique_ptr<RegistryListeners> listeners_;
  guint resendSource_ = 0;
  bool lost_ = false;  // the accessibility bus went away
  std::vector<Node*> closing_;  // boxes gone, their frames still on the bus a moment
  guint lingerSource_ = 0;
  static constexpr guint kBoxLingerMs = 1000;
  guint pendingActivation_ = 0;  // a window's activation held back as a box closed
  WindowId pendingWindow_ = 0;
  static constexpr guint kReturnDelayMs = 300;
  guint refocusSource_ = 0;
  static constexpr guint kRefocusDelayMs = 700;
  static constexpr guint kResendDelayMs = 100;
};

Rect ScreenRect(const Node* n, AtkCoordType coords) { return n->bridge->screenRect(n, coords); }

void ListenersHooked() {
  if (g_bridge) g_bridge->scheduleResend();
}

gboolean DoAction(AtkAction* action, gint i) {
  Node* n = NodeOf(action);
  if (!n || i != 0) return FALSE;
  n->bridge->host().activate(n->window, n->control);
  return TRUE;
}

}  // namespace
}  // namespace tk::atspi

extern "C" __attribute__((visibility("default"))) tk::atspi::Bridge* tk_atspi_create_bridge(
    tk::atspi::BridgeHost& host, const char* program) {
  auto bridge = std::make_unique<tk::atspi::AtspiBridge>(host, program);
  if (!bridge->start()) return nullptr;
  return bridge.release();
}
