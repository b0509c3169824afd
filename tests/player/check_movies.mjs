// Makes the test movies with the encoder, plays them in the emulator and checks the pixels.
// Usage: node check_movies.mjs <player_movies program> <folder for movies and screenshots>
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { openMovie } from './player.mjs';

const [generator, outDir] = process.argv.slice(2);
if (!generator || !outDir) {
  console.error('usage: node check_movies.mjs <player_movies> <output folder>');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
execFileSync(generator, [outDir], { stdio: 'inherit' });

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

const near = (pixel, want, tolerance = 40) => pixel.every((v, i) => Math.abs(v - want[i]) <= tolerance);
const show = (p) => `rgb(${p.join(',')})`;

function count(shot, x0, y0, x1, y1, test) {
  let n = 0;
  for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) if (test(shot.at(x, y))) n++;
  return n;
}

const grey = ([r, g, b]) => r > 100 && Math.abs(r - g) < 30 && Math.abs(r - b) < 30;
const cyan = ([r, g, b]) => g > 150 && b > 150 && g - r > 60;

// Mean row of a flake's pixels in a column band, or null when none is there.
function flakeRow(shot, x0, x1, isFlake) {
  let sum = 0, n = 0;
  for (let y = 0; y < shot.height; y++)
    for (let x = x0; x < x1; x++)
      if (isFlake(shot.at(x, y))) { sum += y; n++; }
  return n ? sum / n : null;
}

const yellowish = ([r, g, b]) => r > 150 && g > 150 && b < 110;

async function scene() {
  const player = await openMovie(path.join(outDir, 'scene.swf'));
  try {
    await player.wait(1.5);
    const first = await player.screenshot(path.join(outDir, 'scene-1.png'));
    await player.wait(1.0);
    const second = await player.screenshot(path.join(outDir, 'scene-2.png'));

    // The 200 × 150 JPEG shape at the origin, one bitmap pixel per movie pixel. The samples sit
    // low in the picture, where the flake that restarts at the top cannot be for seconds.
    // Its halves meet at x = 100 only when the bitmap is drawn at its own size.
    check(near(first.at(4, 130), [0, 90, 200]), `JPEG left edge is blue at (4,130): ${show(first.at(4, 130))}`);
    check(near(first.at(94, 130), [0, 90, 200]), `JPEG left half is blue at (94,130): ${show(first.at(94, 130))}`);
    check(near(first.at(106, 130), [0, 160, 60]), `JPEG right half is green at (106,130): ${show(first.at(106, 130))}`);
    check(near(first.at(197, 147), [0, 160, 60]), `JPEG reaches (197,147): ${show(first.at(197, 147))}`);
    check(near(first.at(203, 130), [0, 0, 0], 12), `black right of the JPEG at (203,130): ${show(first.at(203, 130))}`);
    check(near(first.at(100, 153), [0, 0, 0], 12), `black below the JPEG at (100,153): ${show(first.at(100, 153))}`);

    // The link text in the bottom-right corner, yellow at rest.
    const text = count(first, 268, 284, 400, 300, yellowish);
    check(text > 20, `link text drawn in the button's corner: ${text} yellow pixels`);
    check(count(first, 0, 0, 260, 280, yellowish) === 0, 'no yellow outside the button');

    // Under the pointer the link turns red.
    await player.hover(330, 292);
    await player.wait(0.3);
    const hovered = await player.screenshot(path.join(outDir, 'scene-hover.png'));
    const red = count(hovered, 268, 284, 400, 300, ([r, g, b]) => r > 150 && g < 90 && b < 90);
    check(red > 20 && count(hovered, 268, 284, 400, 300, yellowish) === 0,
          `link text is red under the pointer: ${red} red pixels`);

    // Flakes 1 and 2 fall in the bands x 300..316 and 340..356.
    const y1 = flakeRow(first, 300, 317, grey), y2 = flakeRow(second, 300, 317, grey);
    check(y1 !== null && y2 !== null && y2 - y1 >= 10,
          `flake 1 is further down a second later (rows ${y1}, ${y2})`);
    const z1 = flakeRow(first, 340, 357, grey), z2 = flakeRow(second, 340, 357, grey);
    check(z1 !== null && z2 !== null && z2 - z1 >= 5, `flake 2 is further down a second later (rows ${z1}, ${z2})`);
    // Flake 3 started at row 250 and drifted off the left edge: the program sent it to the top.
    const w2 = flakeRow(second, 0, 400, cyan);
    check(w2 !== null && w2 < 150, `flake 3 restarted near the top (row ${w2})`);
  } finally {
    await player.close();
  }
}

async function loop() {
  const colours = { red: [220, 30, 30], green: [30, 200, 30], blue: [30, 30, 220],
                    yellow: [230, 230, 30], magenta: [220, 30, 220] };
  const player = await openMovie(path.join(outDir, 'loop.swf'));
  try {
    await player.wait(0.5);  // the first frame is drawn a moment after the movie loads
    const seen = [];
    for (let i = 0; i < 10; i++) {
      const shot = await player.screenshot(i === 0 ? path.join(outDir, 'loop-1.png') : undefined);
      const pixel = shot.at(100, 100);
      const name = Object.keys(colours).find((c) => near(pixel, colours[c]));
      seen.push(name || show(pixel));
      if (i === 0) {
        const text = count(shot, 268, 284, 400, 300, yellowish);
        check(text > 20, `loop: link text drawn over the frames: ${text} yellow pixels`);
      }
      await player.wait(0.15);
    }
    const distinct = new Set(seen.filter((s) => s in colours));
    check(seen.every((s) => s in colours), `loop: every screenshot shows one of the frames (${seen.join(' ')})`);
    check(distinct.size >= 3, `loop: different frames at different times (${distinct.size} seen)`);
  } finally {
    await player.close();
  }
}

// The 4000 x 3000 photo, shown whole in the 400 x 300 player: its halves meet in the middle and
// it fills the player to every edge, which it does only when each outline side is complete.
async function large() {
  const player = await openMovie(path.join(outDir, 'large.swf'));
  try {
    await player.wait(1.0);
    const shot = await player.screenshot(path.join(outDir, 'large.png'));
    const blue = [0, 90, 200], green = [0, 160, 60];
    for (const [x, y, want] of [[3, 3, blue], [190, 150, blue], [3, 296, blue], [210, 150, green],
                                [396, 3, green], [396, 296, green]])
      check(near(shot.at(x, y), want), `large photo at (${x},${y}): ${show(shot.at(x, y))}`);
  } finally {
    await player.close();
  }
}

try {
  await scene();
  await loop();
  await large();
} catch (e) {
  console.log(`FAIL ${e.message}`);
  failures++;
}
console.log(failures ? `${failures} check(s) failed` : 'all player checks passed');
process.exit(failures ? 1 : 0);
