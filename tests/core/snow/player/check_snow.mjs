// Plays a snow postcard in the Flash emulator and checks what it draws: the picture under the
// flakes, flakes elsewhere a second later, and still as many flakes after several seconds, since
// the flake programs bring every flake that leaves back to the top.
// Usage: node check_snow.mjs <snow_player_movie program | movie.swf> <folder for the movie and screenshots>
// Given a .swf, it checks that movie: a 400 x 300 postcard over a flat rgb(30,60,120) picture.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { openMovie } from '../../../player/player.mjs';

const [generator, outDir] = process.argv.slice(2);
if (!generator || !outDir) {
  console.error('usage: node check_snow.mjs <snow_player_movie> <output folder>');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const moviePath = path.join(outDir, 'snow.swf');
if (generator.endsWith('.swf')) fs.copyFileSync(generator, moviePath);
else execFileSync(generator, [moviePath], { stdio: 'inherit' });

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// The picture is rgb(30,60,120); a flake is white at alpha 180 over it, rgb(187,196,215) at its
// heart. The link text sits in the bottom-right corner and is left out.
const inButton = (x, y) => x >= 260 && y >= 280;
const isPicture = ([r, g, b]) => Math.abs(r - 30) < 25 && Math.abs(g - 60) < 25 && Math.abs(b - 120) < 25;
const isFlake = ([r, g, b]) => r > 110 && g > 120 && b > 150 && Math.abs(r - g) < 50;

function survey(shot) {
  const flakes = new Set();
  let picture = 0, total = 0;
  for (let y = 0; y < shot.height; y++)
    for (let x = 0; x < shot.width; x++) {
      if (inButton(x, y)) continue;
      total++;
      const p = shot.at(x, y);
      if (isPicture(p)) picture++;
      else if (isFlake(p)) flakes.add(y * shot.width + x);
    }
  return { flakes, pictureShare: picture / total };
}

try {
  const player = await openMovie(moviePath);
  try {
    await player.wait(1.5);
    const first = survey(await player.screenshot(path.join(outDir, 'snow-1.png')));
    await player.wait(1.0);
    const second = survey(await player.screenshot(path.join(outDir, 'snow-2.png')));
    await player.wait(6.0);
    const later = survey(await player.screenshot(path.join(outDir, 'snow-3.png')));

    check(first.pictureShare > 0.9, `the picture shows under the flakes (${(first.pictureShare * 100).toFixed(1)} %)`);
    check(first.flakes.size >= 40, `flakes are drawn: ${first.flakes.size} flake pixels`);
    let kept = 0;
    for (const p of second.flakes) if (first.flakes.has(p)) kept++;
    check(second.flakes.size >= 40 && kept < second.flakes.size / 2,
          `a second later the flakes are elsewhere (${kept} of ${second.flakes.size} pixels unchanged)`);
    // A flake keeps its size when it restarts, so the flakes cover about the same area throughout.
    check(later.flakes.size >= 0.8 * first.flakes.size,
          `flakes that leave come back: ${later.flakes.size} flake pixels after 8.5 s, ${first.flakes.size} at 1.5 s`);
    check(later.pictureShare > 0.9, `the picture still shows after 8.5 s (${(later.pictureShare * 100).toFixed(1)} %)`);
  } finally {
    await player.close();
  }
} catch (e) {
  console.log(`FAIL ${e.message}`);
  failures++;
}
console.log(failures ? `${failures} check(s) failed` : 'all snow player checks passed');
process.exit(failures ? 1 : 0);
