#pragma once
// Windows of the program made for one test into their global pointers and
// taken down again in the reverse order, each pointer reset, so that no
// window outlives its test and none is deleted twice.
#include <functional>
#include <vector>

class OwnedWindows {
public:
    OwnedWindows() = default;
    OwnedWindows(const OwnedWindows&) = delete;
    OwnedWindows& operator=(const OwnedWindows&) = delete;
    ~OwnedWindows() { clear(); }

    // Makes each window, in the order given.
    template <class... T>
    void make(T*&... globals) {
        (add(globals), ...);
    }
    // Deletes the windows, the last made first.
    void clear() {
        while (!undo_.empty()) {
            const std::function<void()> f = std::move(undo_.back());
            undo_.pop_back();
            f();
        }
    }

private:
    template <class T>
    void add(T*& global) {
        global = new T();
        undo_.push_back([&global] {
            delete global;
            global = nullptr;
        });
    }
    std::vector<std::function<void()>> undo_;
};
