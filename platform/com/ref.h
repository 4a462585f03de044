// One counted reference to an object, released when its holder goes.
#pragma once

#include <utility>

// T is an interface with Release. The holder is not copyable; it may be moved out with Detach.
template <class T>
class com_Ref {
public:
    com_Ref() = default;
    com_Ref(const com_Ref&) = delete;
    com_Ref& operator=(const com_Ref&) = delete;
    ~com_Ref() { Reset(); }

    void Reset() {
        if (m_object != nullptr)
            std::exchange(m_object, nullptr)->Release();
    }
    // Releases what is held and hands out the slot for a call that fills it.
    T** Out() {
        Reset();
        return &m_object;
    }
    void** VoidOut() { return reinterpret_cast<void**>(Out()); }
    // Hands the reference to the caller; the holder is left empty.
    T* Detach() { return std::exchange(m_object, nullptr); }
    void Attach(T* object) {
        Reset();
        m_object = object;
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
