#!/usr/bin/env bash
# The update tests' web server: Debian's nginx on 127.0.0.1:PORT, serving DIR/www, with its own
# configuration, logs and pid file in DIR, run by whoever runs the tests. Never a system service: it
# runs only between "start DIR PORT" and "stop DIR".
set -euo pipefail
command=$1
dir=$2
port=${3:-}

stop() {
  [ -f "$dir/nginx.pid" ] || return 0
  local pid
  pid=$(cat "$dir/nginx.pid")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  rm -f "$dir/nginx.pid"
}

start() {
  stop  # a server this script left behind in an interrupted run
  rm -rf "$dir"
  mkdir -p "$dir/www" "$dir/logs" "$dir/temp"
  [[ $port =~ ^[0-9]+$ ]] && ((port > 1024 && port < 65536)) || { echo "update server: no port above 1024" >&2; exit 2; }
  cat >"$dir/nginx.conf" <<CONF
daemon on;
master_process off;
pid $dir/nginx.pid;
error_log $dir/logs/error.log;
events { worker_connections 64; }
http {
  access_log $dir/logs/access.log;
  client_body_temp_path $dir/temp/body;
  proxy_temp_path $dir/temp/proxy;
  fastcgi_temp_path $dir/temp/fastcgi;
  uwsgi_temp_path $dir/temp/uwsgi;
  scgi_temp_path $dir/temp/scgi;
  default_type application/octet-stream;
  server {
    listen 127.0.0.1:$port;
    root $dir/www;
  }
}
CONF
  if ! nginx -p "$dir" -c "$dir/nginx.conf" -e "$dir/logs/error.log"; then
    echo "update server: nginx did not start on 127.0.0.1:$port; if another program holds that port," \
      "configure the build again with -DVM_TEST_UPDATE_PORT= to choose a free one" >&2
    exit 1
  fi
  for _ in $(seq 50); do
    (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null && exit 0
    sleep 0.1
  done
  echo "update server: nginx does not answer on 127.0.0.1:$port" >&2
  exit 1
}

case "$command" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start DIR PORT | stop DIR" >&2; exit 2 ;;
esac
