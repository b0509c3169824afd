// The C runtime's linear congruential generator, bit for bit: the flake positions of every preview
// and every movie follow from its sequence, so builds of one picture come out identical.
#ifndef VM_SNOW_RANDOM_H
#define VM_SNOW_RANDOM_H

#include <cstdint>

namespace vm::snow {

constexpr int32_t kRandomMax = 32767;

class Lcg {
   public:
    explicit Lcg(uint32_t seed = 1) : state_(seed) {}
    // state = state * 214013 + 2531011 (mod 2^32); the result is bits 16..30 of the new state.
    int32_t Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int32_t>((state_ >> 16) & 0x7FFF);
    }
    uint32_t state() const { return state_; }

   private:
    uint32_t state_;
};

// The calling thread's generator. Like the runtime's, every thread has its own, starting from seed
// 1, so a build on a fresh thread always draws the same numbers.
Lcg& ThreadLcg();

// A value between lo and hi: lo + r * (hi - lo) / 32767 in double precision, kept as a float.
float DrawBetween(Lcg& random, double lo, double hi);

}  // namespace vm::snow

#endif
