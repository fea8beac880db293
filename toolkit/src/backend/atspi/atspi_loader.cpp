// Whether a screen reader may listen, asked of the session bus without loading the bridge, and the
// bridge's module loaded only when one may.
#include <dbus/dbus.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "backend/atspi/atspi_bridge.h"
#include "core/whole_file.h"

#ifndef TK_INSTALLED_MODULES
#define TK_INSTALLED_MODULES "lib/desktop-trio"
#endif

namespace tk::atspi {
namespace {

namespace fs = std::filesystem;

// libdbus, opened for the one question below: the programs do not link it (SDL opens it the same way).
struct DBusLibrary {
  void (*errorInit)(DBusError*);
  void (*errorFree)(DBusError*);
  DBusConnection* (*openPrivate)(const char*, DBusError*);
  dbus_bool_t (*registerOnBus)(DBusConnection*, DBusError*);
  void (*close)(DBusConnection*);
  void (*unrefConnection)(DBusConnection*);
  DBusMessage* (*newCall)(const char*, const char*, const char*, const char*);
  dbus_bool_t (*appendArgs)(DBusMessage*, int, ...);
  void (*setAutoStart)(DBusMessage*, dbus_bool_t);
  DBusMessage* (*call)(DBusConnection*, DBusMessage*, int, DBusError*);
  void (*unrefMessage)(DBusMessage*);
  dbus_bool_t (*iterInit)(DBusMessage*, DBusMessageIter*);
  int (*argType)(DBusMessageIter*);
  void (*recurse)(DBusMessageIter*, DBusMessageIter*);
  void (*basic)(DBusMessageIter*, void*);
  dbus_bool_t (*next)(DBusMessageIter*);
  void (*addMatch)(DBusConnection*, const char*, DBusError*);
  dbus_bool_t (*unixFd)(DBusConnection*, int*);
  dbus_bool_t (*readWrite)(DBusConnection*, int);
  DBusMessage* (*pop)(DBusConnection*);
  dbus_bool_t (*isSignal)(DBusMessage*, const char*, const char*);
  dbus_bool_t (*connected)(DBusConnection*);
  dbus_bool_t (*errorIsSet)(const DBusError*);

  bool open() {
    void* lib = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return false;
    bool all = true;
    auto get = [&](auto& f, const char* name) {
      f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(lib, name));
      all = all && f != nullptr;
    };
    get(errorInit, "dbus_error_init");
    get(errorFree, "dbus_error_free");
    get(openPrivate, "dbus_connection_open_private");
    get(registerOnBus, "dbus_bus_register");
    get(close, "dbus_connection_close");
    get(unrefConnection, "dbus_connection_unref");
    get(newCall, "dbus_message_new_method_call");
    get(appendArgs, "dbus_message_append_args");
    get(setAutoStart, "dbus_message_set_auto_start");
    get(call, "dbus_connection_send_with_reply_and_block");
    get(unrefMessage, "dbus_message_unref");
    get(iterInit, "dbus_message_iter_init");
    get(argType, "dbus_message_iter_get_arg_type");
    get(recurse, "dbus_message_iter_recurse");
    get(basic, "dbus_message_iter_get_basic");
    get(next, "dbus_message_iter_next");
    get(addMatch, "dbus_bus_add_match");
    get(unixFd, "dbus_connection_get_unix_fd");
    get(readWrite, "dbus_connection_read_write");
    get(pop, "dbus_connection_pop_message");
    get(isSignal, "dbus_message_is_signal");
    get(connected, "dbus_connection_get_is_connected");
    get(errorIsSet, "dbus_error_is_set");
    return all;  // the library stays open: SDL may hold it as well
  }
};

// The session bus's address, without starting one: its variable, or the user's bus socket.
std::string SessionBusAddress() {
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a != nullptr && *a != '\0') return a;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return {};
  const fs::path socket = fs::path(runtime) / "bus";
  std::error_code ec;
  return fs::is_socket(socket, ec) ? "unix:path=" + socket.string() : std::string();
}

// Whether a dictionary of org.a11y.Status's properties (at `dict`, an array of dict entries) says that
// assistive technology is on: IsEnabled (the desktop's setting) or ScreenReaderEnabled (a screen reader
// runs).
bool SaysEnabled(DBusLibrary& d, DBusMessageIter* array) {
  DBusMessageIter dict, entry, value;
  bool enabled = false;
  for (d.recurse(array, &dict); d.argType(&dict) == DBUS_TYPE_DICT_ENTRY; d.next(&dict)) {
    d.recurse(&dict, &entry);
    const char* key = nullptr;
    if (d.argType(&entry) != DBUS_TYPE_STRING) continue;
    d.basic(&entry, &key);
    d.next(&entry);
    if (d.argType(&entry) != DBUS_TYPE_VARIANT) continue;
    d.recurse(&entry, &value);
    dbus_bool_t on = FALSE;
    if (d.argType(&value) == DBUS_TYPE_BOOLEAN) d.basic(&value, &on);
    const std::string_view name(key ? key : "");
    if (on && (name == "IsEnabled" || name == "ScreenReaderEnabled")) enabled = true;
  }
  return enabled;
}

// A private connection to the session bus, registered on it; null when there is none.
DBusConnection* OpenSessionBus(DBusLibrary& d, DBusError& error) {
  const std::string address = SessionBusAddress();
  if (address.empty()) return nullptr;
  DBusConnection* bus = d.openPrivate(address.c_str(), &error);
  if (bus != nullptr && !d.registerOnBus(bus, &error)) {
    d.close(bus);
    d.unrefConnection(bus);
    return nullptr;
  }
  return bus;
}

void CloseSessionBus(DBusLibrary& d, DBusConnection* bus) {
  if (bus == nullptr) return;
  d.close(bus);
  d.unrefConnection(bus);
}

// Whether the session's accessibility bus says that assistive technology is on. The bus launcher is
// not started for the question: none running, no screen reader either.
bool AccessibilityEnabled() {
  DBusLibrary d{};
  if (!d.open()) return false;
  DBusError error;
  d.errorInit(&error);
  DBusConnection* bus = OpenSessionBus(d, error);
  bool enabled = false;
  if (bus != nullptr) {
    DBusMessage* ask =
        d.newCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "GetAll");
    const char* iface = "org.a11y.Status";
    if (ask != nullptr && d.appendArgs(ask, DBUS_TYPE_STRING, &iface, DBUS_TYPE_INVALID)) {
      d.setAutoStart(ask, FALSE);
      if (DBusMessage* reply = d.call(bus, ask, 1000, &error)) {
        DBusMessageIter top;
        if (d.iterInit(reply, &top) && d.argType(&top) == DBUS_TYPE_ARRAY) enabled = SaysEnabled(d, &top);
        d.unrefMessage(reply);
      }
    }
    if (ask != nullptr) d.unrefMessage(ask);
  }
  CloseSessionBus(d, bus);
  d.errorFree(&error);
  return enabled;
}

// Whether a screen reader may be started for this program at all (NO_AT_BRIDGE=1 or TK_ATSPI=0 say
// never).
bool Refused() {
  if (const char* off = std::getenv("NO_AT_BRIDGE"); off != nullptr && std::atoi(off) == 1) return true;
  const char* chosen = std::getenv("TK_ATSPI");
  return chosen != nullptr && std::string_view(chosen) == "0";
}

// The watch for a screen reader that starts after the program: a thread asleep on its own session-bus
// connection (and a descriptor that stops it) until org.a11y.Status's properties change to say one
// may listen. An idle program wakes no more for it.
class StatusWatch final : public ReaderWatch {
 public:
  StatusWatch(DBusLibrary d, DBusConnection* bus, std::function<void()> wanted)
      : d_(d), bus_(bus), wanted_(std::move(wanted)), stop_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    thread_ = std::thread([this] { run(); });
  }
  ~StatusWatch() override {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(stop_, &one, sizeof one);
    thread_.join();
    close(stop_);
    CloseSessionBus(d_, bus_);
  }

 private:
  void run() {
    int fd = -1;
    if (!d_.unixFd(bus_, &fd)) return;
    for (;;) {
      pollfd p[2] = {{fd, POLLIN, 0}, {stop_, POLLIN, 0}};
      if (poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (p[1].revents != 0) return;
      if (!d_.readWrite(bus_, 0) || !d_.connected(bus_)) return;  // the session has gone
      while (DBusMessage* m = d_.pop(bus_)) {
        DBusMessageIter top;
        const char* iface = nullptr;
        bool on = false;
        if (d_.isSignal(m, "org.freedesktop.DBus.Properties", "PropertiesChanged") && d_.iterInit(m, &top) &&
            d_.argType(&top) == DBUS_TYPE_STRING) {
          d_.basic(&top, &iface);
          if (iface != nullptr && std::string_view(iface) == "org.a11y.Status" && d_.next(&top) &&
              d_.argType(&top) == DBUS_TYPE_ARRAY)
            on = SaysEnabled(d_, &top);
        }
        d_.unrefMessage(m);
        if (on) {
          wanted_();
          return;
        }
      }
    }
  }

  DBusLibrary d_;
  DBusConnection* bus_;
  std::function<void()> wanted_;
  int stop_;
  std::thread thread_;
};

// Where the module lies: beside the program (a build, or a test's copy of one), or in the program's
// own folder of the installed modules (lib/desktop-trio/tileslide).
std::vector<fs::path> ModulePlaces() {
  std::vector<fs::path> places;
  const fs::path exe = ExecutableFile();
  if (exe.empty()) return places;
  places.push_back(exe.parent_path() / kModuleFile);
  places.push_back(exe.parent_path().parent_path() / TK_INSTALLED_MODULES / exe.filename() / kModuleFile);
  return places;
}

}  // namespace

std::unique_ptr<ReaderWatch> ReaderWatch::Start(std::function<void()> wanted) {
  if (Refused()) return nullptr;
  DBusLibrary d{};
  if (!d.open()) return nullptr;
  DBusError error;
  d.errorInit(&error);
  DBusConnection* bus = OpenSessionBus(d, error);
  if (bus != nullptr)
    d.addMatch(bus,
               "type='signal',sender='org.a11y.Bus',path='/org/a11y/bus',"
               "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',arg0='org.a11y.Status'",
               &error);
  const bool matched = bus != nullptr && !d.errorIsSet(&error);
  d.errorFree(&error);
  if (!matched) {
    CloseSessionBus(d, bus);
    return nullptr;
  }
  return std::make_unique<StatusWatch>(d, bus, std::move(wanted));
}

std::unique_ptr<Bridge> Bridge::Open(BridgeHost& host, const std::string& program) {
  if (Refused()) return nullptr;
  const char* chosen = std::getenv("TK_ATSPI");
  const std::string_view choice = chosen ? chosen : "";
  if (choice != "1" && !AccessibilityEnabled()) return nullptr;
  for (const fs::path& place : ModulePlaces()) {
    std::error_code ec;
    if (!fs::exists(place, ec)) continue;
    // Never unloaded: the types it registers with GLib stay registered.
    void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr) {
      // A screen reader listens and will hear nothing: say why.
      std::fprintf(stderr, "Screen readers: %s\n", dlerror());
      continue;
    }
    auto create = reinterpret_cast<CreateBridgeFunction>(dlsym(module, kCreateBridgeSymbol));
    if (create == nullptr) continue;
    return std::unique_ptr<Bridge>(create(host, program.c_str()));
  }
  return nullptr;
}

}  // namespace tk::atspi
