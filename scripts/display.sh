# Sourced by the test script: starts a private virtual display (Xvfb) and points DISPLAY at it;
# stop_virtual_display ends it (call it from the caller's exit trap).
virtual_display_pid=""

stop_virtual_display() {
  [ -n "$virtual_display_pid" ] && kill "$virtual_display_pid" 2>/dev/null
  virtual_display_pid=""
}

start_virtual_display() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  virtual_display_pid=$!
  local number
  read -r -t 30 number <"$fifo" || number=""
  rm -f "$fifo"
  [ -n "$number" ] || { echo "could not start a virtual display (Xvfb)" >&2; return 1; }
  export DISPLAY=":$number"
}
