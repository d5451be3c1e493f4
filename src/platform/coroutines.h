#pragma once
// The C++20 coroutine names the routines use. The standard header where the library has it;
// older libc++ (the WebAssembly toolchain's) ships only the experimental one, whose types are
// the same under another namespace, so they are brought into std here.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#if defined(__clang__)
// clang 14 warns at every coroutine that it looks the types up in std::experimental; that is
// this header's purpose, so the warning stays off for the files that include it.
#pragma clang diagnostic ignored "-Wunknown-warning-option"
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
