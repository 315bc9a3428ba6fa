#pragma once
// The single-instance lock of one user's program: held from start-up to shut-down; the lock
// answers whether another instance of the same user already holds it. GUI thread.
#include <memory>
#include <string>

namespace platform {
class InstanceLock;
}

class SingleAppInstance {
public:
    // The lock named name followed by ".Mutex.AppInst", in the user's runtime folder (or the
    // application-data folder, created if need be, when there is none). Throws AppError
    // "invalid parameter" for an empty name.
    explicit SingleAppInstance(const std::string& name);
    ~SingleAppInstance();
    SingleAppInstance(const SingleAppInstance&) = delete;
    SingleAppInstance& operator=(const SingleAppInstance&) = delete;

    bool IsAnotherRunning() const;

private:
    std::unique_ptr<platform::InstanceLock> lock_;
};
