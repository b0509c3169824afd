/*
 * Gives each thread its own generator, seeded with 1, and scales one draw onto lo..hi inclusive.
 */
#include "snow/random.h"

namespace vm::snow {

Lcg& ThreadLcg() {
    thread_local Lcg random(1);
    return random;
}

float DrawBetween(Lcg& random, double lo, double hi) {
    const double r = random.Next();
    return static_cast<float>(lo + r * (hi - lo) / kRandomMax);
}

}  // namespace vm::snow
