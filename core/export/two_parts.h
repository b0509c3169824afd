// Work split into two fixed parts, the second on its own thread when two threads are allowed.
// The parts never depend on the number of threads, so neither does the result.
#ifndef VELLUMORA_CORE_EXPORT_TWO_PARTS_H
#define VELLUMORA_CORE_EXPORT_TWO_PARTS_H

#include <cstdint>
#include <future>
#include <system_error>

namespace vm::exporter {

// Calls part(0) and part(1), together when threads > 1; returns once both are done. An exception
// of either part reaches the caller after both have ended.
template <typename Part>
void RunTwoParts(int32_t threads, const Part& part) {
    if (threads < 2) {
        part(0);
        part(1);
        return;
    }
    std::future<void> second;
    try {
        second = std::async(std::launch::async, [&part] { part(1); });
    } catch (const std::system_error&) {  // no thread to be had: one after the other
        part(0);
        part(1);
        return;
    }
    try {
        part(0);
    } catch (...) {
        second.wait();
        throw;
    }
    second.get();
}

}  // namespace vm::exporter

#endif
