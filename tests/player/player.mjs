// Plays an SWF file in the Ruffle Flash emulator inside headless Debian Chromium, served from
// 127.0.0.1 (the emulator cannot play pages opened from file://), and takes screenshots of it.
//
// As a command: node player.mjs <movie.swf> <shot.png> [seconds to wait, default 1.5]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const ruffleDir = path.join(here, 'node_modules', '@ruffle-rs', 'ruffle');
const chromiumPath = process.env.VM_CHROMIUM || '/usr/bin/chromium';

const types = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html',
                '.swf': 'application/x-shockwave-flash', '.map': 'application/json' };

function page(width, height) {
  return `<!doctype html><html><head><style>
  html, body { margin: 0; background: #808080; }
  #stage { width: ${width}px; height: ${height}px; }
  ruffle-player, ruffle-object, ruffle-embed { display: block; width: ${width}px; height: ${height}px; }
  </style></head><body><div id="stage"></div>
  <script>
  window.RufflePlayer = window.RufflePlayer || {};
  window.RufflePlayer.config = { autoplay: "on", unmuteOverlay: "hidden", splashScreen: false,
    letterbox: "off", contextMenu: "off", warnOnUnsupportedContent: false, logLevel: "warn",
    openUrlMode: "deny",
    // The WebGL renderer: the wgpu one asks for hardware acceleration once the pointer arrives.
    preferredRenderer: "webgl" };
  window.addEventListener("DOMContentLoaded", () => {
    const player = window.RufflePlayer.newest().createPlayer();
    player.id = "player";
    document.getElementById("stage").appendChild(player);
    player.ruffle().load({ url: "/movie.swf" }).then(() => { window.movieLoaded = true; },
                                                    (e) => { window.movieError = String(e); });
  });
  </script><script src="/ruffle/ruffle.js"></script></body></html>`;
}

function serve(moviePath, width, height) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let file = null;
    if (url.pathname === '/' ) {
      res.writeHead(200, { 'Content-Type': 'text/html' });
      res.end(page(width, height));
      return;
    }
    if (url.pathname === '/movie.swf') file = moviePath;
    else if (url.pathname.startsWith('/ruffle/')) {
      const name = path.basename(url.pathname);
      file = path.join(ruffleDir, name);
    }
    if (!file || !fs.existsSync(file)) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// RGBA pixels of a PNG as Chromium writes it: 8-bit RGB or RGBA, not interlaced.
export function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('latin1', pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('unexpected PNG format');
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error('unexpected PNG colour type');
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? rows[y * stride + i - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? rows[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + i] = v & 0xff;
    }
  }
  return {
    width, height,
    at(x, y) {
      const o = (y * width + x) * channels;
      return [rows[o], rows[o + 1], rows[o + 2]];
    },
  };
}

// Opens the movie; the returned object takes screenshots of the player's area and closes it all.
export async function openMovie(moviePath, { width = 400, height = 300 } = {}) {
  if (!fs.existsSync(path.join(ruffleDir, 'ruffle.js')))
    throw new Error(`the Flash emulator is not installed in ${here}: run scripts/setup.sh`);
  const { chromium } = await import('playwright-core');
  const server = await serve(path.resolve(moviePath), width, height);
  const browser = await chromium.launch({
    executablePath: chromiumPath, headless: true,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--use-angle=swiftshader',
           '--enable-unsafe-swiftshader'],
  });
  try {
    const tab = await browser.newPage({ viewport: { width: width + 40, height: height + 40 },
                                        deviceScaleFactor: 1 });
    const messages = [];
    tab.on('console', (m) => messages.push(`${m.type()}: ${m.text()}`));
    tab.on('pageerror', (e) => messages.push(`page error: ${e.message}`));
    await tab.goto(`http://127.0.0.1:${server.address().port}/`);
    await tab.waitForFunction(() => window.movieLoaded || window.movieError, null, { timeout: 30000 })
      .catch(() => {});
    const error = await tab.evaluate(() => window.movieError || (window.movieLoaded ? null : 'not loaded'));
    if (error) throw new Error(`the movie did not load: ${error}\n${messages.join('\n')}`);
    const stage = tab.locator('#stage');
    return {
      messages,
      async hover(x, y) { await tab.mouse.move(x, y); },
      async wait(seconds) { await tab.waitForTimeout(seconds * 1000); },
      async screenshot(file) {
        const png = await stage.screenshot({ type: 'png' });
        if (file) fs.writeFileSync(file, png);
        return decodePng(png);
      },
      async close() { await browser.close(); server.close(); },
    };
  } catch (e) {
    await browser.close();
    server.close();
    throw e;
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [movie, shot, seconds = '1.5'] = process.argv.slice(2);
  if (!movie || !shot) {
    console.error('usage: node player.mjs <movie.swf> <shot.png> [seconds]');
    process.exit(2);
  }
  const player = await openMovie(movie);
  await player.wait(Number(seconds));
  await player.screenshot(shot);
  await player.close();
}
