# Reading a client's WAYLAND_DEBUG=1 log, in either of libwayland's forms: up to 1.22 an object is
# "interface@id" ("wl_display@1.get_registry(...)"), from 1.23 "interface#id", with the queue's name in
# braces before the message ("{Default Queue}  -> wl_display#1.get_registry(...)"). Source it.

# The separator between an interface's name and its object id, as an extended regular expression.
WL_ID='[@#]'

# Succeeds when the log at $1 holds a message of interface $2 named $3 whose arguments match the
# extended regular expression $4 (default: any), as in wl_log_has LOG wl_subcompositor get_subsurface.
wl_log_has() {
  grep -Eq "(^|[ }>])$2$WL_ID[0-9]+\.$3\(${4:-.*}\)" "$1"
}

# Prints why the log at $1 shows a broken conversation with the compositor, or nothing when it does
# not: no debug log at all (a log that says nothing proves nothing), or a protocol error, which the
# compositor sends as wl_display's error event just before it closes the connection.
wl_log_problem() {
  if ! wl_log_has "$1" wl_display get_registry; then
    echo "no Wayland debug log in $1 (WAYLAND_DEBUG=1 unset, or a form of it not known here)"
  elif wl_log_has "$1" wl_display error; then
    echo "a protocol error: $(grep -Em 1 "wl_display$WL_ID"'1\.error\(' "$1")"
  fi
}
