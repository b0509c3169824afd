// Plays a ring-wave postcard in the Flash emulator and checks what it draws: the picture, frames
// that change, no more different pictures than the movie has frames, and a return to a picture
// shown before, so the loop starts again.
// Usage: node check_ripple.mjs <ripple_player_movie program | movie.swf> <folder for the movie and screenshots>
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { openMovie } from '../../../player/player.mjs';

const [generator, outDir] = process.argv.slice(2);
if (!generator || !outDir) {
  console.error('usage: node check_ripple.mjs <ripple_player_movie | movie.swf> <output folder>');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const moviePath = path.join(outDir, 'ripple.swf');
if (generator.endsWith('.swf')) fs.copyFileSync(generator, moviePath);
else execFileSync(generator, [moviePath], { stdio: 'inherit' });

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// Size, frames per second and frame count from the uncompressed header.
function header(file) {
  const bytes = fs.readFileSync(file);
  if (bytes.toString('latin1', 0, 3) !== 'FWS') throw new Error('not an uncompressed movie');
  const bits = bytes[8] >> 3;
  let value = 0n;
  for (let i = 0; i < Math.ceil((5 + 4 * bits) / 8); i++) value = (value << 8n) | BigInt(bytes[8 + i]);
  const total = BigInt(Math.ceil((5 + 4 * bits) / 8) * 8);
  const field = (n) => Number((value >> (total - 5n - BigInt(bits) * BigInt(n + 1))) & ((1n << BigInt(bits)) - 1n));
  const at = 8 + Math.ceil((5 + 4 * bits) / 8);
  return { width: (field(1) - field(0)) / 20, height: (field(3) - field(2)) / 20,
           rate: bytes.readUInt16LE(at) / 256, frames: bytes.readUInt16LE(at + 2) };
}

// A coarse view of the picture above the link button's strip, to tell frames apart.
function signature(shot) {
  const samples = [];
  for (let y = 4; y < shot.height * 0.85; y += 6)
    for (let x = 4; x < shot.width - 4; x += 6) samples.push(...shot.at(x, y));
  return samples;
}
const differ = (a, b) => a.reduce((sum, v, i) => sum + Math.abs(v - b[i]), 0) / a.length > 3;

try {
  const movie = header(moviePath);
  const loopSeconds = movie.frames / movie.rate;
  const player = await openMovie(moviePath, { width: movie.width, height: movie.height });
  try {
    await player.wait(1.0);
    const seen = [];      // distinct pictures, in the order first shown
    const order = [];     // which picture each screenshot showed
    const started = Date.now();
    while (Date.now() - started < 2.5 * loopSeconds * 1000) {
      const shot = await player.screenshot(order.length === 0 ? path.join(outDir, 'ripple-1.png') : null);
      const sig = signature(shot);
      let which = seen.findIndex((s) => !differ(s, sig));
      if (which < 0) {
        which = seen.length;
        seen.push(sig);
      }
      order.push(which);
      if (order.length === 1) {
        const grey = sig.filter((v) => Math.abs(v - 128) < 6).length / sig.length;
        check(grey < 0.2, `the picture is drawn (${(grey * 100).toFixed(1)} % of the samples are the page's grey)`);
      }
      await player.wait(Math.min(0.1, 0.4 / movie.rate));
    }
    // With an odd frame count no two frames of the loop are alike.
    check(seen.length === movie.frames,
          `every frame shows: ${seen.length} different pictures of ${movie.frames} in ${order.length} screenshots`);
    const first = order[0];
    const back = order.findIndex((w, i) => i > 0 && w === first && order.slice(1, i).some((o) => o !== first));
    check(back > 0, `after ${movie.frames} frames at ${movie.rate} per second the first picture comes back`);
  } finally {
    await player.close();
  }
} catch (e) {
  console.log(`FAIL ${e.message}`);
  failures++;
}
console.log(failures ? `${failures} check(s) failed` : 'all ring-wave player checks passed');
process.exit(failures ? 1 : 0);
