/*
 * Wraps a coroutine handle in a move-only owner and gives its body a way to sleep for a number of
 * frames. The body starts suspended, so the scene can take the handle with release(), set the
 * promise's clock and only then resume it. Each Wait stores a due tick in the promise, which the
 * scene compares with its clock every frame.
 */
#pragma once
// Delayed routines: C++20 coroutines resumed by the scene's frame clock.
#include "platform/coroutines.h"
#include <cstdint>
#include <utility>

namespace promessas {

class FrameClock;

class Routine {
public:
    struct promise_type {
        const FrameClock* clock = nullptr;
        std::int64_t resumeAt = 0;
        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the frame alive, so done() can still be asked;
        // whoever holds the handle must destroy it.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // Gives up ownership: the destructor no longer frees the coroutine, and the caller must.
    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Ticks of 1/60 s: whole frames, so that 60 frames are exactly one second.
class FrameClock {
public:
    static constexpr int kTicksPerSecond = 60;
    std::int64_t ticks() const { return ticks_; }
    void advance(std::int64_t n) { ticks_ += n; }
    static std::int64_t toTicks(double seconds);

private:
    std::int64_t ticks_ = 0;
};

// co_await Wait{1.0}: resume in the first frame at which that much time has passed.
struct Wait {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        // At tick 100, Wait{1.0} gives 100 + 60 = 160. A zero or negative wait is due at once but
        // still suspends until the scene next resumes routines.
        p.resumeAt = (p.clock ? p.clock->ticks() : 0) + FrameClock::toTicks(seconds);
    }
    void await_resume() const noexcept {}
};

}  // namespace promessas
