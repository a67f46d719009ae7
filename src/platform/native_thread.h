#ifndef REFORGE_PLATFORM_NATIVE_THREAD_H_
#define REFORGE_PLATFORM_NATIVE_THREAD_H_

#include <cstdint>
#include <memory>

namespace platform {

// One operating-system thread. Destroying the object closes the handle; it
// does not end the thread.
class NativeThread {
 public:
  using Procedure = uint32_t (*)(void* argument);

  // The exit code read while the thread still runs.
  static constexpr uint32_t kStillActive = 259;

  // Starts procedure(argument) at once, with the default stack size.
  // Null when no thread could be created.
  static std::unique_ptr<NativeThread> Create(Procedure procedure, void* argument);

  NativeThread() = default;
  NativeThread(const NativeThread&) = delete;
  NativeThread& operator=(const NativeThread&) = delete;
  virtual ~NativeThread() = default;

  // The procedure's result once it has returned, kStillActive before.
  virtual bool GetExitCode(uint32_t* code) = 0;
  // Waits until the thread has ended, dispatching the window messages of the
  // calling thread meanwhile where the platform has them. False on time-out.
  virtual bool WaitWithMessages(uint32_t timeout_ms) = 0;
  // Ends a thread that does not end by itself. Where the platform cannot
  // kill a thread (posix), the thread is abandoned: it keeps running but is
  // no longer joined, and its exit code reads `code` from then on.
  virtual void Terminate(uint32_t code) = 0;
};

}  // namespace platform

#endif  // REFORGE_PLATFORM_NATIVE_THREAD_H_
